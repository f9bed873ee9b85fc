// Searching the text inside entries in the real program: Ctrl+Shift+F, a word, Enter, and the hit
// whose entry holds the word, shown with the word selected.
#include "tests/scenario/BesedkoScenario.h"

#include <QApplication>
#include <QPalette>

namespace {

// What the portal finds for "table" inside entries, best first; row r has entry id 900 + r.
struct TextHit {
    const char* headword;
    int dictionaryId;
    const char* html;
};
const TextHit kTextHits[] = {
    {"tabla", 58, "<p class=\"headword\"><b>tabla</b></p><p>board, table</p>"},
    {"miza", 70, "<p class=\"headword\"><b>miza</b> /mˈiːza/</p><p>desk, table</p>"},
    {"tabela", 70, "<p class=\"headword\"><b>tabela</b></p><p>chart, table</p>"},
};
constexpr int kTextRows = int(std::size(kTextHits));
constexpr int kFirstTextEntry = 900;

class TextSearchScenarioTest : public BesedkoScenario {
protected:
    void SetUp() override {
        RouteText();
        ASSERT_TRUE(StartProgram());
    }

    // The three search requests answer from kTextHits when they carry mode=text; the rest is the
    // fake portal's.
    void RouteText() {
        using PortalFixtures::Hit;
        const auto page = [](int first, int rows) {
            std::vector<Hit> hits;
            for (int row = std::max(0, first); row < std::min(kTextRows, first + rows); ++row)
                hits.push_back({kTextHits[row].headword, kTextHits[row].dictionaryId, kFirstTextEntry + row, row});
            return PortalFixtures::SearchXml(kTextRows, hits);
        };
        server.Route("/1.0/search", [this, page](const TestServer::Request& r) {
            if (r.Param("mode") == "text")
                return TestServer::Reply{200,
                                         page(std::atoi(r.Param("start").c_str()), std::atoi(r.Param("rows").c_str()))};
            return portal.Answer("/1.0/search", r);
        });
        server.Route("/1.0/search/entries-after", [this, page](const TestServer::Request& r) {
            if (r.Param("mode") == "text")
                return TestServer::Reply{
                    200, page(std::atoi(r.Param("start").c_str()) + 1, std::atoi(r.Param("rows").c_str()))};
            return portal.Answer("/1.0/search/entries-after", r);
        });
        server.Route("/1.0/search/entry-index", [this](const TestServer::Request& r) {
            if (r.Param("mode") == "text")
                return TestServer::Reply{200, PortalFixtures::EntryIndexXml(0, 0)};
            return portal.Answer("/1.0/search/entry-index", r);
        });
        server.Route("/1.0/search/get-entry", [this](const TestServer::Request& r) {
            const int row = std::atoi(r.Param("entryId").c_str()) - kFirstTextEntry;
            if (row >= 0 && row < kTextRows)
                return TestServer::Reply{200, PortalFixtures::EntryXml(std::string("<div class=\"entry\">") +
                                                                       kTextHits[row].html + "</div>")};
            return portal.Answer("/1.0/search/get-entry", r);
        });
    }

    // The entry's page, below the caption bar and left of where the find bar stands.
    QRect EntryTextPart() const {
        const QRect inside = WindowRect();
        return QRect(262, 80, std::min(260, inside.width() - 290), 120);
    }
    // The entry's text part once it has stayed the same for a few grabs in a row and differs
    // from `previous`; a null picture when it never got there.
    QImage SettledEntry(const QImage& previous) const {
        QImage last;
        int same = 0;
        const bool settled = WaitFor([&] {
            const QImage now = Grab(EntryTextPart());
            same = now == last ? same + 1 : 0;
            last = now;
            return same >= 5 && now != previous;
        });
        return settled ? last : QImage();
    }
    bool TextSearched(const std::string& word) const {
        for (const std::string& target : server.RequestsTo("/1.0/search"))
            if (target.find("mode=text") != std::string::npos &&
                target.find("query=" + word + "&") != std::string::npos)
                return true;
        return false;
    }
};

} // namespace

TEST_F(TextSearchScenarioTest, CtrlShiftFThenTableFindsMizaAndItsEntryShowsTableSelected) {
    const QImage startUp = SettledEntry({});
    ASSERT_FALSE(startUp.isNull()) << "the start-up entry was never painted";
    server.ClearRequests();
    ASSERT_TRUE(xdo.Key(QStringLiteral("ctrl+shift+f")));
    ASSERT_TRUE(xdo.Type(QStringLiteral("table")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([this] { return TextSearched("table"); })) << "the portal got no search inside entries";
    ASSERT_TRUE(WaitFor([this] { return EntryShown(kFirstTextEntry); })) << "the best hit's entry was not shown";
    const QImage first = SettledEntry(startUp);
    ASSERT_FALSE(first.isNull()) << "the best hit's entry was never painted";

    // Into the list and one row down: the second hit is "miza".
    ASSERT_TRUE(xdo.Key(QStringList{QStringLiteral("Tab"), QStringLiteral("Down")}));
    ASSERT_TRUE(WaitFor([this] { return EntryShown(kFirstTextEntry + 1); })) << "miza's entry was not asked for";
    const QImage miza = SettledEntry(first);
    ASSERT_FALSE(miza.isNull()) << "miza's entry was never painted";
    const QColor selected = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_TRUE(HasColour(miza, selected)) << "no word of miza's entry is selected";
    EXPECT_FALSE(HasColour(startUp, selected)) << "the start-up entry had the selection's colour already";
    // Every request of the search was one inside entries; no headword search came between.
    for (const std::string& target : server.RequestsTo("/1.0/search"))
        EXPECT_NE(target.find("mode=text"), std::string::npos) << target;
}
