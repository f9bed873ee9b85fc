// Searching the text inside entries in the real program: Ctrl+Shift+F, a word, Enter, and the hit
// whose entry holds the word, shown with the word selected.
#include "tests/scenario/BesedkoScenario.h"

#include <algorithm>
#include <map>

namespace {

// What the portal finds for "table" inside entries, best first; row r has entry id 900 + r.
struct TextHit {
    const char* headword;
    int dictionaryId;
    const char* html;
};
const TextHit kTextHits[] = {
    {"tabla", 58, "<p class=\"headword\"><b>tabla</b></p><p>board, table</p>"},
    // The searched word alone on the third line, between two others.
    {"miza", 70, "<p class=\"headword\"><b>miza</b> /mˈiːza/</p><p>desk<br/>table<br/>board</p>"},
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
        return QRect(262, 80, std::min(260, inside.width() - 290), std::min(220, inside.height() - 90));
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
    // The lines of text of a picture of the page, top to bottom: runs of rows that hold anything
    // other than the paper, taller than a rule between paragraphs.
    static std::vector<std::pair<int, int>> Lines(const QImage& picture, const QColor& paper) {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        std::vector<std::pair<int, int>> lines;
        for (int y = 0; y < rgb.height(); ++y) {
            bool marked = false;
            for (int x = 0; x < rgb.width() && !marked; ++x)
                marked = (rgb.pixel(x, y) & 0xffffff) != (paper.rgb() & 0xffffff);
            if (!marked)
                continue;
            if (!lines.empty() && lines.back().second == y - 1)
                lines.back().second = y;
            else
                lines.emplace_back(y, y);
        }
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::pair<int, int>& line) { return line.second - line.first < 4; }),
                    lines.end());
        return lines;
    }
    // The smallest rectangle holding every pixel of `colour`.
    static QRect Bounds(const QImage& picture, const QColor& colour) {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        QRect bounds;
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
                if ((rgb.pixel(x, y) & 0xffffff) == (colour.rgb() & 0xffffff))
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    }
    // The colour of the selection: the one, other than the paper, whose pixels fill most of the
    // box around them (a selection is a filled box with its text on it; ink is scattered over
    // lines). Invalid when no colour fills half of its box.
    static QColor SelectionColour(const QImage& picture, const QColor& paper) {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        std::map<QRgb, std::pair<int, QRect>> colours;
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) {
                const QRgb pixel = rgb.pixel(x, y) & 0xffffff;
                if (pixel == (paper.rgb() & 0xffffff))
                    continue;
                auto& [count, bounds] = colours[pixel];
                ++count;
                bounds |= QRect(x, y, 1, 1);
            }
        QColor best;
        double bestFill = 0.5;
        for (const auto& [pixel, counted] : colours) {
            const double fill = double(counted.first) / (counted.second.width() * counted.second.height());
            // A rule is a filled box too, but no taller than a line of its own.
            if (counted.first >= 100 && counted.second.height() >= 6 && fill > bestFill) {
                bestFill = fill;
                best = QColor(pixel);
            }
        }
        return best;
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
    // The selection is the colour that fills the largest box of one colour that is not the
    // paper: found, not assumed, as the desktop's highlight may be made darker to carry text.
    const QColor paper = miza.pixelColor(miza.width() - 1, miza.height() - 1);
    const QColor selected = SelectionColour(miza, paper);
    ASSERT_TRUE(selected.isValid()) << "no word of miza's entry is selected";
    EXPECT_FALSE(HasColour(startUp, selected)) << "the start-up entry had the selection's colour already";
    // It is "table": on the third line (the headword's, "desk", "table", "board"), and it covers
    // all of that line's text and nothing else.
    const std::vector<std::pair<int, int>> lines = Lines(miza, paper);
    ASSERT_GE(lines.size(), 4u) << "the entry's four lines are not all in view";
    const QRect selection = Bounds(miza, selected);
    const int middle = selection.center().y();
    ASSERT_TRUE(middle >= lines[2].first && middle <= lines[2].second)
        << "the selection is at y " << middle << ", not on the line of \"table\"";
    int left = miza.width(), right = -1;
    for (int y = lines[2].first; y <= lines[2].second; ++y)
        for (int x = 0; x < miza.width(); ++x)
            if (miza.pixelColor(x, y) != paper) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_LE(std::abs(left - selection.left()), 1) << "the selection does not begin where the word does";
    EXPECT_LE(std::abs(right - selection.right()), 1) << "the selection does not end where the word does";
    for (const size_t other : {size_t(0), size_t(1), size_t(3)})
        for (int y = lines[other].first; y <= lines[other].second; ++y)
            EXPECT_FALSE(HasColour(miza.copy(0, y, miza.width(), 1), selected)) << "line " << other << " is selected";
    // Every request of the search was one inside entries; no headword search came between.
    for (const std::string& target : server.RequestsTo("/1.0/search"))
        EXPECT_NE(target.find("mode=text"), std::string::npos) << target;
}
