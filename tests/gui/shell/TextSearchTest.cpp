// The toolbar's toggle that makes searches look in the text inside entries: the requests it
// changes, the count label, the searched words found in the entry shown, and the way back.
#include "search/CBesedkoView.h"
#include "search/CFindBar.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/StaticSteviloRezultatov.h"
#include "search/VnosnoOknoIztocnica.h"
#include "shell/CEntryCommands.h"
#include "shell/MyToolbar.h"
#include "tests/gui/shell/ShownWindow.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace ShellTestSupport;

namespace {

class TextSearchTest : public ShownWindow {
protected:
    QAction* Toggle() const { return frame->ToolBar()->Action(MyToolbar::TextSearch); }
    QString Label() const { return frame->SearchPane()->m_pCountLabel->Text(); }
    CFindBar* FindBar() const { return frame->EntryCommands()->FindBar(); }
    // The requests of the three search kinds since the requests were last cleared.
    std::vector<std::string> PagedRequests() const {
        std::vector<std::string> all;
        for (const char* path : {"/1.0/search", "/1.0/search/entries-after", "/1.0/search/entry-index"})
            for (const std::string& target : start.server.RequestsTo(path))
                all.push_back(target);
        return all;
    }
    static bool InText(const std::string& target) { return target.find("&mode=text") != std::string::npos; }
};

} // namespace

TEST_F(TextSearchTest, TheToggleAfterTheHistoryButtonsAndCtrlShiftFSwitchTheNextSearchesAndTheLabel) {
    ASSERT_NE(Toggle(), nullptr);
    EXPECT_TRUE(Toggle()->isCheckable());
    EXPECT_EQ(Toggle()->text(), QStringLiteral("Išči po besedilu gesel"));
    const QList<QAction*> actions = frame->ToolBar()->actions();
    EXPECT_EQ(actions.indexOf(Toggle()), actions.indexOf(frame->ToolBar()->Action(MyToolbar::History)) + 1);
    EXPECT_FALSE(Toggle()->isChecked());

    Search(QStringLiteral("miza"));
    EXPECT_TRUE(Label().startsWith(QStringLiteral("Najdenih: 5000 ("))) << Label().toStdString();
    for (const std::string& target : PagedRequests())
        EXPECT_FALSE(InText(target)) << target;

    // The key switches the next searches, not the result shown.
    Stroke(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Toggle()->isChecked());
    EXPECT_FALSE(FindBar()->isVisible()) << "Ctrl+Shift+F opened the find bar";
    EXPECT_TRUE(Label().startsWith(QStringLiteral("Najdenih: 5000 ("))) << Label().toStdString();
    start.server.ClearRequests();
    Search(QStringLiteral("table"));
    EXPECT_TRUE(Label().startsWith(QStringLiteral("V besedilu: 5000 ("))) << Label().toStdString();
    // Every page of the result, however it is reached, is of the same search.
    list->SelectRow(4321);
    list->SelectRow(4322);
    const std::vector<std::string> paged = PagedRequests();
    EXPECT_GE(paged.size(), 3u);
    for (const std::string& target : paged)
        EXPECT_TRUE(InText(target)) << target;
    // Switched off while the result of text is shown: its pages stay of text until the next search.
    Toggle()->trigger();
    EXPECT_FALSE(Toggle()->isChecked());
    start.server.ClearRequests();
    list->SelectRow(100);
    for (const std::string& target : PagedRequests())
        EXPECT_TRUE(InText(target)) << target;
    EXPECT_TRUE(Label().startsWith(QStringLiteral("V besedilu:"))) << Label().toStdString();

    start.server.ClearRequests();
    Search(QStringLiteral("stol"));
    EXPECT_TRUE(Label().startsWith(QStringLiteral("Najdenih: 5000 ("))) << Label().toStdString();
    ASSERT_FALSE(PagedRequests().empty());
    for (const std::string& target : PagedRequests())
        EXPECT_FALSE(InText(target)) << target;

    // Ctrl+F alone is still the find bar's, and leaves the toggle alone.
    Stroke(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(FindBar()->isVisible());
    EXPECT_FALSE(Toggle()->isChecked());
}

TEST_F(TextSearchTest, AHitOfTextShowsItsEntryWithTheSearchedWordSelectedAndTheFocusLeftInTheList) {
    // The fake portal's entries read "besedaNNNNNNN slovar DD, besedaNNNNNNN".
    Stroke(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    Search(QStringLiteral("\"ni tu\" SLOVAR"));
    ASSERT_TRUE(FindBar()->isVisible()) << "no find bar over the hit's entry";
    // The first searched text that the entry holds, its first place selected, one of one.
    EXPECT_EQ(FindBar()->Field()->text(), QStringLiteral("SLOVAR"));
    EXPECT_EQ(view->SelectedText(), QStringLiteral("slovar"));
    EXPECT_EQ(FindBar()->CountText(), QStringLiteral("1/1"));
    EXPECT_FALSE(FindBar()->Field()->hasFocus());

    // The next hit, chosen with the keys in the list, finds the word in its own entry.
    list->setFocus();
    const QString before = EntryText();
    Stroke(Qt::Key_Down);
    ASSERT_NE(EntryText(), before);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(view->SelectedText(), QStringLiteral("slovar"));
    const int at = view->SelectionStart();
    EXPECT_EQ(EntryText().mid(at, 6), QStringLiteral("slovar"));

    // A search of the headwords takes the places away; a find bar the user opened stays.
    Stroke(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    Search(QStringLiteral("miza"));
    EXPECT_FALSE(FindBar()->isVisible());
    Stroke(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(FindBar()->isVisible());
    Search(QStringLiteral("stol"));
    EXPECT_TRUE(FindBar()->isVisible());
}

TEST(TextSearchTexts, PhrasesStayWholeAndWordsSplitWhereThePortalSplitsThem) {
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("table"), {QStringLiteral("table")}},
        {QStringLiteral("  desk,table; "), {QStringLiteral("desk"), QStringLiteral("table")}},
        {QStringLiteral("\"flat  surface\" board"), {QStringLiteral("flat surface"), QStringLiteral("board")}},
        {QStringLiteral("a \"unclosed phrase"),
         {QStringLiteral("a"), QStringLiteral("unclosed"), QStringLiteral("phrase")}},
        {QStringLiteral("NEAR(x* -y:z)"),
         {QStringLiteral("NEAR"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}},
        {QStringLiteral("čaša Čaša čaša"), {QStringLiteral("čaša"), QStringLiteral("Čaša")}},
        {QStringLiteral("*"), {}},
        {QStringLiteral("\"\""), {}},
        {QString(), {}},
    };
    for (const auto& [query, texts] : cases)
        EXPECT_EQ(CFindBar::SearchedTexts(query), texts) << query.toStdString();
}

TEST_F(TextSearchTest, TheWayBackSearchesEachStepInItsOwnKindAndTheToggleFollows) {
    Search(QStringLiteral("miza"));
    Stroke(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    Search(QStringLiteral("miza")); // the same word inside entries is a step of its own
    list->SelectRow(7);
    Toggle()->trigger();
    Search(QStringLiteral("stol"));
    EXPECT_EQ(frame->HistoryNavigator().History().Steps().size(), 3u);

    struct Step {
        int key;
        const char* word;
        bool inText;
        int row;
    };
    const Step steps[] = {
        {Qt::Key_Left, "miza", true, 7},
        {Qt::Key_Left, "miza", false, 0},
        {Qt::Key_Right, "miza", true, 7},
        {Qt::Key_Right, "stol", false, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.word) + (step.inText ? " in text" : " in headwords"));
        start.server.ClearRequests();
        Stroke(step.key, Qt::AltModifier);
        EXPECT_EQ(input->text(), QString::fromLatin1(step.word));
        EXPECT_EQ(Toggle()->isChecked(), step.inText);
        EXPECT_EQ(list->currentIndex().row(), step.row);
        const std::vector<std::string> searches = start.server.RequestsTo("/1.0/search");
        ASSERT_FALSE(searches.empty());
        EXPECT_EQ(InText(searches.front()), step.inText) << searches.front();
        EXPECT_TRUE(Label().startsWith(step.inText ? QStringLiteral("V besedilu:") : QStringLiteral("Najdenih:")))
            << Label().toStdString();
        EXPECT_EQ(FindBar()->isVisible(), step.inText);
    }
}

TEST_F(TextSearchTest, AHitOfTextOpensTheFindBarOnTheFirstPlaceAndOffersNoSuggestions) {
    // A portal that would suggest something for every word: a search of the headwords shows it
    // above the entry, a search inside entries never does, and the first place stays selected.
    start.portal.SetSuggestions({{"beseda", 70, "form"}});
    Stroke(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    start.server.ClearRequests();
    Search(QStringLiteral("slovar"));
    ASSERT_TRUE(FindBar()->isVisible());
    EXPECT_EQ(FindBar()->CountText(), QStringLiteral("1/1"));
    EXPECT_EQ(view->SelectedText(), QStringLiteral("slovar"));
    EXPECT_FALSE(EntryText().contains(QStringLiteral("Ste mislili"))) << EntryText().toStdString();
    EXPECT_TRUE(start.server.RequestsTo("/1.0/search/suggestions").empty());
}

TEST_F(TextSearchTest, TheFindBarCoversNoTextOfTheEntry) {
    for (const bool inText : {true, false}) {
        SCOPED_TRACE(inText ? "places of a search inside entries" : "the bar opened with Ctrl+F");
        if (inText) {
            Stroke(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
            Search(QStringLiteral("slovar"));
        } else {
            Search(QStringLiteral("miza"));
            Stroke(Qt::Key_F, Qt::ControlModifier);
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return FindBar()->isVisible(); }));
        // The bar stands beside the page, above it, and the page's first line is in sight below it.
        const QRect page = view->viewport()->geometry();
        EXPECT_FALSE(page.intersects(FindBar()->geometry()))
            << "page " << page.y() << "+" << page.height() << ", bar " << FindBar()->geometry().y() << "+"
            << FindBar()->geometry().height();
        EXPECT_TRUE(view->rect().contains(FindBar()->geometry()));
        const HtmlTextMap::Run& first = view->TextMap().Runs().front();
        EXPECT_GE(view->DocumentToViewport(first.box.topLeft()).y(), 0);
        // Closed, it gives the page its place back.
        FindBar()->Close();
        EXPECT_EQ(view->viewport()->geometry().top(), view->contentsRect().top());
        if (inText)
            Stroke(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    }
}
