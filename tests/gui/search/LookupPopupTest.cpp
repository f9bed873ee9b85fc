// The popup that looks a word up beside the pointer, on the main window's service client: the
// entries of every dictionary whose headword is the word, under their dictionaries' names; ten at
// most and a link to the rest; the main window's first answer for a word that no headword is;
// closing by Esc, a press outside and the pointer leaving, unless pinned; its links looking up in
// it. The main window's list stays as it was.
#include "search/CBesedkoView.h"
#include "search/CInfiniteListView.h"
#include "search/CLookupPopup.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"
#include "tests/gui/search/SearchWindow.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using PortalFixtures::Hit;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A lexicon in the portal's order: what a search finds are the rows one of whose words begins
// with the query, and entry-index the first of them that begins with it.
struct Row {
    std::string headword;
    int dictionary;
};

class LookupPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<SearchWindow>(50);
        ASSERT_TRUE(window->created);
        lexicon = {{"miz", 7},    {"miza", 70},    {"Miza", 58},       {"miza", 7},
                   {"mizar", 58}, {"mizarka", 70}, {"pisalna miza", 7}};
        for (int i = 0; i < 12; ++i)
            lexicon.push_back({"run", i % 2 ? 58 : 70});
        lexicon.push_back({"runner", 58});
        for (int i = 0; i < 10; ++i)
            lexicon.push_back({"set", 7});
        lexicon.push_back({"setter", 7});
        TestServer& server = window->server;
        server.Route("/1.0/search", [this](const TestServer::Request& r) {
            const std::vector<int> found = Found(r.Param("query"));
            const int start = std::stoi(r.Param("start"));
            std::vector<Hit> hits;
            for (int i = start; i < int(found.size()) && i < start + std::stoi(r.Param("rows")); ++i)
                hits.push_back({lexicon[size_t(found[size_t(i)])].headword,
                                lexicon[size_t(found[size_t(i)])].dictionary, found[size_t(i)],
                                100 + found[size_t(i)]});
            return TestServer::Reply{200, PortalFixtures::SearchXml(int(found.size()), hits)};
        });
        server.Route("/1.0/search/entry-index", [this](const TestServer::Request& r) {
            const std::string word = Lower(r.Param("query"));
            const std::vector<int> found = Found(word);
            for (size_t i = 0; i < found.size(); ++i)
                if (Lower(lexicon[size_t(found[i])].headword).rfind(word, 0) == 0)
                    return TestServer::Reply{200, PortalFixtures::EntryIndexXml(100 + found[i], int(i))};
            return TestServer::Reply{200, PortalFixtures::EntryIndexXml(0, -1)};
        });
        server.Route("/1.0/search/get-entry", [this](const TestServer::Request& r) {
            const int id = std::stoi(r.Param("entryId"));
            const std::string& headword = lexicon[size_t(id)].headword;
            // Each entry names its row, and links the next row's headword.
            const std::string next = lexicon[size_t(id + 1) % lexicon.size()].headword;
            return TestServer::Reply{200,
                                     PortalFixtures::EntryXml("<div class=\"entry\"><p class=\"headword\"><b>" +
                                                              headword + "</b></p><p>razlaga " + std::to_string(id) +
                                                              ", glej <a href=\"/Search.aspx/" + next + "\">" + next +
                                                              "</a></p></div>")};
        });
        popup = &window->frame->LookupPopup();
        popup->View()->SetWebSearchPrefix(server.BaseUrl() + QStringLiteral("/Search.aspx/"));
        popup->resize(460, 340);
    }

    std::vector<int> Found(const std::string& query) const {
        std::vector<int> found;
        const std::string q = Lower(query);
        for (size_t i = 0; i < lexicon.size(); ++i) {
            const std::string h = Lower(lexicon[i].headword);
            if (h.rfind(q, 0) == 0 || h.find(" " + q) != std::string::npos)
                found.push_back(int(i));
        }
        return found;
    }

    QString Name(int id) const {
        for (const auto& d : window->portal.Catalogue())
            if (d.id == id)
                return QString::fromStdString(d.name);
        return {};
    }

    QString PopupText() const { return popup->View()->TextMap().Text(); }

    void ShowAt(const QString& word) {
        window->ClearRequests();
        popup->ShowAt(word, QPoint(200, 200));
        QApplication::processEvents();
    }

    std::unique_ptr<SearchWindow> window;
    std::vector<Row> lexicon;
    CLookupPopup* popup = nullptr;
};

TEST_F(LookupPopupTest, StacksTheEntryOfEveryDictionaryWhoseHeadwordIsTheWordUnderItsName) {
    window->SearchFor(QStringLiteral("set"));
    const std::vector<CZadetek> listHits = window->frame->m_api.m_hits;
    ShowAt(QStringLiteral("MIZA"));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->EntryCount(), 3);
    EXPECT_FALSE(popup->HasRest());
    const QString text = PopupText();
    // Rows 1 to 3, in the portal's order, each under its dictionary; not "miz" or "mizar".
    const qsizetype first = text.indexOf(Name(70)), second = text.indexOf(Name(58)), third = text.lastIndexOf(Name(7));
    ASSERT_GE(first, 0) << text.toStdString();
    EXPECT_LT(first, text.indexOf(QStringLiteral("razlaga 1")));
    EXPECT_LT(text.indexOf(QStringLiteral("razlaga 1")), second);
    EXPECT_LT(second, text.indexOf(QStringLiteral("razlaga 2")));
    EXPECT_LT(text.indexOf(QStringLiteral("razlaga 2")), third);
    EXPECT_LT(third, text.indexOf(QStringLiteral("razlaga 3")));
    EXPECT_FALSE(text.contains(QStringLiteral("razlaga 0")));
    EXPECT_FALSE(text.contains(QStringLiteral("razlaga 4")));
    EXPECT_FALSE(text.contains(QStringLiteral("Odpri ostale")));
    EXPECT_EQ(window->server.RequestsTo("/1.0/search/get-entry").size(), 3u);
    // The main window's list keeps its word and rows.
    EXPECT_EQ(window->input->text(), QStringLiteral("set"));
    ASSERT_EQ(window->frame->m_api.m_hits.size(), listHits.size());
    EXPECT_EQ(window->frame->m_api.m_hits.front().m_strHeadword, listHits.front().m_strHeadword);
}

TEST_F(LookupPopupTest, TenEntriesAtMostAndALinkOpensTheRestInTheMainWindow) {
    ShowAt(QStringLiteral("run"));
    EXPECT_EQ(popup->EntryCount(), CLookupPopup::MaxEntries);
    EXPECT_TRUE(popup->HasRest());
    EXPECT_EQ(window->server.RequestsTo("/1.0/search/get-entry").size(), size_t(CLookupPopup::MaxEntries));
    EXPECT_TRUE(PopupText().contains(QStringLiteral("Odpri ostale v glavnem oknu")));

    // Exactly ten: all shown, no link.
    ShowAt(QStringLiteral("set"));
    EXPECT_EQ(popup->EntryCount(), 10);
    EXPECT_FALSE(popup->HasRest());
    EXPECT_FALSE(PopupText().contains(QStringLiteral("Odpri ostale")));

    // The link is the last one of the page; Enter on it shows the word in the main window.
    ShowAt(QStringLiteral("run"));
    const int links = int(popup->View()->Links().Links().size());
    ASSERT_GT(links, 0);
    ASSERT_TRUE(popup->View()->FocusLink(links - 1));
    window->ClearRequests();
    ASSERT_TRUE(popup->View()->ActivateFocusedLink());
    QApplication::processEvents();
    EXPECT_EQ(window->input->text(), QStringLiteral("run"));
    EXPECT_FALSE(window->SearchRequests().empty());
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(LookupPopupTest, AWordThatNoHeadwordIsGetsTheMainWindowsFirstAnswer) {
    // The popup names the dictionary above each entry; the rest is what the window shows.
    const auto withoutNames = [this](QString text) {
        for (const auto& d : window->portal.Catalogue())
            text.remove(QString::fromStdString(d.name + " " + d.author));
        return text.simplified();
    };
    // Misspellings with no clear winner: "mizo" finds nothing, the page of suggestions; "mi" has
    // rows, none of them the word, the entry of the nearest with the suggestions above it.
    window->portal.SetSuggestions({{"miza", 70, "spelling"}, {"mize", 58, "spelling"}});
    for (const QString& word : {QStringLiteral("mizo"), QStringLiteral("mi")}) {
        window->frame->LookUp(word);
        const QString main = window->frame->FindEntryView()->TextMap().Text();
        ShowAt(word);
        const QString text = PopupText();
        EXPECT_EQ(popup->EntryCount(), 0) << word.toStdString();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Ste mislili")) || text.startsWith(QStringLiteral("Besede")))
            << text.toStdString();
        EXPECT_TRUE(main.contains(QStringLiteral("Ste mislili: miza"))) << main.toStdString();
        EXPECT_EQ(withoutNames(text), main.simplified())
            << word.toStdString() << "\npopup: " << text.toStdString() << "\nwindow: " << main.toStdString();
    }

    // A form of a headword shows the headword's entries under the line that says so, as the
    // window does; the line's link shows the form's own answer.
    window->portal.SetSuggestions({{"miza", 70, "form"}, {"mize", 58, "form"}});
    window->frame->LookUp(QStringLiteral("mizo"));
    const QString main = window->frame->FindEntryView()->TextMap().Text();
    ASSERT_TRUE(main.startsWith(QStringLiteral("Prikazano za »miza«. Išči samo »mizo«"))) << main.toStdString();
    ShowAt(QStringLiteral("mizo"));
    const QString text = PopupText();
    EXPECT_GT(popup->EntryCount(), 0);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Prikazano za »miza«. Išči samo »mizo«"))) << text.toStdString();
    // The window shows the first of the headword's rows, the popup every one of them.
    EXPECT_TRUE(withoutNames(text).startsWith(main.simplified()))
        << "popup: " << text.toStdString() << "\nwindow: " << main.toStdString();
    ASSERT_TRUE(popup->View()->FocusLink(0));
    ASSERT_TRUE(popup->View()->ActivateFocusedLink());
    QApplication::processEvents();
    EXPECT_EQ(popup->EntryCount(), 0);
    EXPECT_TRUE(PopupText().startsWith(QStringLiteral("Besede »mizo«"))) << PopupText().toStdString();
}

TEST_F(LookupPopupTest, EscAPressOutsideAndLeavingCloseItUnlessPinned) {
    ShowAt(QStringLiteral("miza"));
    ASSERT_TRUE(popup->isVisible());
    QTest::keyClick(popup->View(), Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());

    ShowAt(QStringLiteral("miza"));
    popup->OnPressAnywhere(popup->geometry().center());
    EXPECT_TRUE(popup->isVisible()) << "a press inside closed it";
    popup->OnPressAnywhere(popup->geometry().bottomRight() + QPoint(30, 30));
    EXPECT_FALSE(popup->isVisible());

    ShowAt(QStringLiteral("miza"));
    QCursor::setPos(popup->geometry().bottomRight() + QPoint(200, 200));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(popup, &leave);
    EXPECT_TRUE(popup->isVisible()) << "it closed without a grace";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }, 5000)) << "leaving did not close it";

    ShowAt(QStringLiteral("miza"));
    popup->PinButton()->click();
    ASSERT_TRUE(popup->Pinned());
    QApplication::sendEvent(popup, &leave);
    popup->OnPressAnywhere(popup->geometry().bottomRight() + QPoint(30, 30));
    QTest::qWait(CLookupPopup::LeaveGraceMs * 2);
    EXPECT_TRUE(popup->isVisible()) << "a pinned popup closed";
    // A pinned popup stays where it is for the next word, and Esc still closes it.
    const QPoint place = popup->pos();
    popup->ShowAt(QStringLiteral("run"), QPoint(600, 500));
    EXPECT_EQ(popup->pos(), place);
    EXPECT_EQ(popup->Word(), QStringLiteral("run"));
    QTest::keyClick(popup->View(), Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(LookupPopupTest, ItsLinksLookUpInItAndItsButtonInTheMainWindow) {
    window->SearchFor(QStringLiteral("set"));
    ShowAt(QStringLiteral("pisalna miza"));
    ASSERT_EQ(popup->EntryCount(), 1);
    ASSERT_FALSE(popup->View()->Links().Links().empty());
    // The entry links the next row's headword, "run".
    ASSERT_TRUE(popup->View()->FocusLink(0));
    window->ClearRequests();
    ASSERT_TRUE(popup->View()->ActivateFocusedLink());
    QApplication::processEvents();
    EXPECT_EQ(popup->Word(), QStringLiteral("run"));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(PopupText().contains(QStringLiteral("razlaga 7")));
    EXPECT_EQ(window->input->text(), QStringLiteral("set")) << "the link looked up in the main window";

    QSignalSpy asked(popup, &CLookupPopup::mainWindowRequested);
    popup->MainWindowButton()->click();
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.front().front().toString(), QStringLiteral("run"));
    EXPECT_EQ(window->input->text(), QStringLiteral("run"));
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(LookupPopupTest, ItAppearsBesideThePointerAndStaysOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    popup->ShowAt(QStringLiteral("miza"), screen.topLeft() + QPoint(50, 60));
    EXPECT_EQ(popup->pos(), screen.topLeft() + QPoint(50 + CLookupPopup::PointerGap, 60 + CLookupPopup::PointerGap));
    popup->hide();
    // Near the bottom right corner it opens above and to the left of the pointer.
    const QPoint corner = screen.bottomRight() - QPoint(20, 20);
    popup->ShowAt(QStringLiteral("miza"), corner);
    EXPECT_TRUE(screen.contains(popup->frameGeometry()))
        << popup->frameGeometry().x() << "," << popup->frameGeometry().y();
    EXPECT_LT(popup->geometry().bottom(), corner.y());
    EXPECT_LT(popup->geometry().right(), corner.x());
}

} // namespace
