// What a search shows first in the window: a word form shows its headword's entry with a line
// above it that says so and links the form's own result; the word is looked up without the
// punctuation around it; the way back keeps the headword with its line; a search inside entries
// never offers "Ste mislili" and, without hits, links the same word in the headwords.
#include "search/CBesedkoView.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"
#include "shell/MyCMFCCaptionBar.h"
#include "shell/MyToolbar.h"
#include "tests/gui/search/SearchWindow.h"
#include "tests/support/WordPortal.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Keeps what follows the first '?' of a request target, parses it as a URL query and returns the
// value of "query"; e.g. "/1.0/search?query=delam&start=0" gives "delam". With no '?', indexOf
// gives -1 and the whole target is parsed.
QString QueryOf(const std::string& target) {
    const QString text = QString::fromStdString(target);
    // FullyDecoded turns percent-encoded letters such as š back into the text that was searched.
    return QUrlQuery(text.mid(text.indexOf(QLatin1Char('?')) + 1))
        .queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded);
}

// Each test gets a new window and portal whose canned answers make "delam" a form of "delati",
// while "miza" and "stol" are headwords of their own.
class FirstAnswerView : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<SearchWindow>(50);
        // A fatal failure in SetUp keeps gtest from running the test body, so no test runs without
        // a window.
        ASSERT_TRUE(window->created);
        portal = std::make_unique<WordPortal>(window->server);
        // None of the rows for "delam" is "delam" itself, so the suggestions below decide which
        // headword is shown; the tests expect "delati", the first of the two forms.
        portal->SetResult("delam", {{"Delamination", 58}, {"delamirati", 70}}, 0);
        portal->SetSuggestions("delam", {{"delati", 70, "form", "0.4"}, {"delo", 70, "form", "0.9"}});
        // More rows after the headword than the list shows, so that it can stand at the top.
        std::vector<WordPortal::Row> delati{{"delatelj", 70}, {"Delati", 58}, {"delati", 70}, {"delati se", 70}};
        // 4 rows plus 40 gives 44, the result count the first test expects, with "delati" at row
        // 2.
        for (int i = 0; i < 40; ++i)
            delati.push_back({"delavec " + std::to_string(i), 70});
        portal->SetResult("delati", delati, 1);
        portal->SetResult("miza", {{"miza", 70}, {"mizar", 70}}, 0);
        // "miza" has its own row, so the tests expect this suggestion never to be asked for.
        portal->SetSuggestions("miza", {{"mize", 70, "form"}});
        portal->SetResult("stol", {{"stol", 70}}, 0);
        view = window->frame->FindEntryView();
        // Links on the page are built on this prefix, so they point back at the test server.
        view->SetWebSearchPrefix(window->server.BaseUrl() + QStringLiteral("/Search.aspx/"));
        // Requests made while the window started are dropped, so each test counts only its own.
        window->ClearRequests();
    }
    // Without this, members die in reverse order of declaration and the portal would be destroyed
    // before the window.
    void TearDown() override {
        // The window goes first: nothing may ask the portal once it is gone.
        window.reset();
    }

    // The plain text of the page the entry view shows; tests check it with startsWith and
    // contains.
    QString Text() const { return view->TextMap().Text(); }
    // Where a text of the page lies in the view's viewport; (-1, -1) when the page lacks it.
    QPoint InView(const QString& text) const {
        // Only the first occurrence of the text is looked for.
        const qsizetype at = Text().indexOf(text);
        if (at < 0)
            return {-1, -1};
        // The run that covers that character gives a box in document coordinates; its centre is
        // mapped to the viewport, where QTest::mouseClick expects it.
        for (const HtmlTextMap::Run& run : view->TextMap().Runs())
            if (run.start <= at && at < run.start + run.length)
                return view->DocumentToViewport(run.box.center());
        return {-1, -1};
    }
    // The decoded query of each request to the path, in the order the server got them.
    std::vector<QString> Asked(const char* path) const {
        std::vector<QString> words;
        for (const std::string& target : window->server.RequestsTo(path))
            words.push_back(QueryOf(target));
        return words;
    }
    // Only targets with "&start=0&" count, so requests for rows further into a result are left out
    // of the new searches.
    std::vector<QString> NewSearches() const {
        std::vector<QString> words;
        for (const std::string& target : window->server.RequestsTo("/1.0/search"))
            if (target.find("&start=0&") != std::string::npos)
                words.push_back(QueryOf(target));
        return words;
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyPress(focus, Qt::Key(key), modifiers);
        // The release goes to the widget that has focus after the press, or to the first one when
        // none does, because a key such as Alt+Left may move focus.
        QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : focus, Qt::Key(key), modifiers);
        // Lets the work queued by the key finish before the test checks the window.
        QApplication::processEvents();
    }
    // The current row's headword and dictionary.
    std::pair<QString, int> Current() const {
        const int row = window->list->currentIndex().row();
        // The dictionary id is asked of the frame's API for that row and the pane's current search
        // text, so the pair compares to values such as ("delati", 70).
        return {window->frame->GetRowText(row),
                window->frame->m_api.GetHitDictionaryId(row, window->pane->GetSearchText())};
    }

    std::unique_ptr<SearchWindow> window;
    std::unique_ptr<WordPortal> portal;
    // Points into the window's frame and is not owned; it is valid only while window lives.
    CBesedkoView* view = nullptr;
};

// The line expected at the top of the page when "delam" is shown as "delati".
const QString Line = QStringLiteral("Prikazano za »delati«. Išči samo »delam«");

TEST_F(FirstAnswerView, AFormShowsItsHeadwordsEntryWithTheLineAbove) {
    window->SearchFor(QStringLiteral("delam"));
    EXPECT_EQ(window->input->text(), QStringLiteral("delati"));
    EXPECT_EQ(window->input->selectedText(), QStringLiteral("delati")) << "the next letter replaces it";
    EXPECT_EQ(Current(), std::make_pair(QStringLiteral("delati"), 70));
    // The 40 rows after "delati" let the list scroll it from row 2 to the top.
    EXPECT_EQ(window->list->TopRow(), 2);
    // 44 is the row count of "delati", not of "delam".
    EXPECT_EQ(window->pane->m_nResultCount, 44);
    EXPECT_TRUE(Text().startsWith(Line)) << Text().toStdString();
    EXPECT_TRUE(Text().contains(QStringLiteral("delati slovar 70"))) << Text().toStdString();
    EXPECT_FALSE(Text().contains(QStringLiteral("Ste mislili")));
    EXPECT_EQ(window->frame->CaptionBar()->Text(), QStringLiteral("Slovensko-angleški slovar - FreeDict"));
    // One entry fetched: the headword's, not first the nearest row of the form.
    EXPECT_EQ(window->server.RequestsTo("/1.0/search/get-entry").size(), 1u);
    // The form is searched first, then its headword.
    EXPECT_EQ(NewSearches(), (std::vector<QString>{QStringLiteral("delam"), QStringLiteral("delati")}));
    // The only link is "Išči samo".
    ASSERT_EQ(view->Links().Links().size(), 1u);

    // The line stays with the result of the headword, row after row.
    window->list->setFocus();
    // Down moves from "delati" (row 2) to "delati se" (row 3).
    Key(Qt::Key_Down);
    EXPECT_EQ(Current().first, QStringLiteral("delati se"));
    EXPECT_TRUE(Text().startsWith(Line)) << Text().toStdString();
}

TEST_F(FirstAnswerView, TheLinkShowsTheFormsOwnResultAsBefore) {
    window->SearchFor(QStringLiteral("delam"));
    const QPoint link = InView(QStringLiteral("Išči samo"));
    // InView gives (-1, -1) when the page lacks the text.
    ASSERT_GE(link.x(), 0) << Text().toStdString();
    window->ClearRequests();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, link);
    QApplication::processEvents();
    EXPECT_EQ(NewSearches(), std::vector<QString>{QStringLiteral("delam")});
    EXPECT_EQ(window->input->text(), QStringLiteral("delam"));
    // The nearest row, with what the reader may have meant above it.
    EXPECT_EQ(Current(), std::make_pair(QStringLiteral("Delamination"), 58));
    EXPECT_TRUE(Text().startsWith(QStringLiteral("Ste mislili: delati"))) << Text().toStdString();
    EXPECT_FALSE(Text().contains(QStringLiteral("Prikazano")));

    // The keys reach the link as well: Tab marks it, Enter follows it.
    window->SearchFor(QStringLiteral("delam"));
    view->setFocus(Qt::ShortcutFocusReason);
    QTest::keyClick(view, Qt::Key_Tab);
    // The first Tab marks link 0, the only link on the page.
    ASSERT_EQ(view->FocusedLink(), 0);
    window->ClearRequests();
    QTest::keyClick(view, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(NewSearches(), std::vector<QString>{QStringLiteral("delam")});
    EXPECT_EQ(window->input->text(), QStringLiteral("delam"));
}

TEST_F(FirstAnswerView, TheWayBackKeepsTheHeadwordWithItsLineAndTheFormsOwnResult) {
    window->SearchFor(QStringLiteral("delam"));
    window->SearchFor(QStringLiteral("miza"));
    window->frame->LookUpOnly(QStringLiteral("delam"));
    window->SearchFor(QStringLiteral("stol"));
    // Steps are in the order the words were searched, so steps[0] is the first search.
    const std::vector<CHistory::Step>& steps = window->frame->HistoryNavigator().History().Steps();
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].word, QStringLiteral("delati"));
    EXPECT_EQ(steps[0].shownFor, QStringLiteral("delam"));
    EXPECT_EQ(steps[2].word, QStringLiteral("delam"));
    // A word looked up with LookUpOnly is shown for itself, with no form behind it.
    EXPECT_TRUE(steps[2].shownFor.isEmpty());

    window->input->setFocus();
    // Back from "stol" to "delam", which keeps its own result instead of turning into "delati".
    Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(window->input->text(), QStringLiteral("delam")) << "the form's own result stays its own";
    EXPECT_EQ(Current().first, QStringLiteral("Delamination"));
    EXPECT_FALSE(Text().contains(QStringLiteral("Prikazano")));
    Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(window->input->text(), QStringLiteral("miza"));
    window->ClearRequests();
    // Requests are cleared first so that only what going back to "delati" asks for is counted.
    Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(window->input->text(), QStringLiteral("delati"));
    EXPECT_EQ(Current(), std::make_pair(QStringLiteral("delati"), 70));
    EXPECT_TRUE(Text().startsWith(Line)) << Text().toStdString();
    EXPECT_EQ(NewSearches(), std::vector<QString>{QStringLiteral("delati")});
    // Going back searches the headword directly and does not ask for suggestions again.
    EXPECT_TRUE(Asked("/1.0/search/suggestions").empty());
    Key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(window->input->text(), QStringLiteral("miza"));
    EXPECT_FALSE(Text().contains(QStringLiteral("Prikazano")));
}

TEST_F(FirstAnswerView, ASearchOfTheResultAgainKeepsTheHeadwordAndItsLine) {
    window->SearchFor(QStringLiteral("delam"));
    window->ClearRequests();
    // A new height searches what is shown again; so does another filter.
    window->frame->resize(window->frame->width(), window->frame->height() + 60);
    // Polls for up to 3000 ms, since the search after a resize does not come at once.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !NewSearches().empty(); }, 3000)) << "no search after the resize";
    // The search again goes the same way: the form first, then the headword.
    EXPECT_EQ(NewSearches(), (std::vector<QString>{QStringLiteral("delam"), QStringLiteral("delati")}));
    EXPECT_EQ(window->input->text(), QStringLiteral("delati"));
    EXPECT_TRUE(Text().startsWith(Line)) << Text().toStdString();
}

TEST_F(FirstAnswerView, TheWordIsLookedUpWithoutThePunctuationAroundIt) {
    for (const QString& typed : {QStringLiteral("»miza«,"), QStringLiteral("  (miza).")}) {
        // Tells apart failures of the two inputs.
        SCOPED_TRACE(typed.toStdString());
        window->ClearRequests();
        window->SearchFor(typed);
        EXPECT_EQ(NewSearches(), std::vector<QString>{QStringLiteral("miza")});
        // The entry index is asked for the bare word as well as the search.
        EXPECT_EQ(Asked("/1.0/search/entry-index"), std::vector<QString>{QStringLiteral("miza")});
        EXPECT_EQ(window->input->text(), QStringLiteral("miza"));
        // Found: the row of the word, and nothing to suggest.
        EXPECT_TRUE(Asked("/1.0/search/suggestions").empty());
        EXPECT_EQ(Current().first, QStringLiteral("miza"));
        EXPECT_FALSE(Text().contains(QStringLiteral("Ste mislili")));
    }
    // A cross-reference or a copied word goes the same way.
    window->ClearRequests();
    // Typographic quotes and a semicolon are stripped on this path too.
    window->frame->LookUpWord(QStringLiteral("„stol“;"));
    EXPECT_EQ(NewSearches(), std::vector<QString>{QStringLiteral("stol")});
    // A form in quotes is still a form.
    window->ClearRequests();
    window->SearchFor(QStringLiteral("\"delam\""));
    // Suggestions are asked for the bare form, and the input turns into its headword.
    EXPECT_EQ(Asked("/1.0/search/suggestions"), std::vector<QString>{QStringLiteral("delam")});
    EXPECT_EQ(window->input->text(), QStringLiteral("delati"));
}

TEST_F(FirstAnswerView, ASearchInsideEntriesOffersNoSuggestionsAndWithoutHitsTheHeadwords) {
    window->frame->SetTextSearch(true);
    // In a search inside entries a form stays as typed, with neither the "Prikazano" line nor
    // suggestions.
    window->SearchFor(QStringLiteral("delam"));
    EXPECT_TRUE(Asked("/1.0/search/suggestions").empty());
    EXPECT_EQ(window->input->text(), QStringLiteral("delam"));
    EXPECT_FALSE(Text().contains(QStringLiteral("Ste mislili"))) << Text().toStdString();
    EXPECT_FALSE(Text().contains(QStringLiteral("Prikazano")));

    window->SearchFor(QStringLiteral("xqzvbnw"));
    EXPECT_TRUE(Asked("/1.0/search/suggestions").empty());
    EXPECT_TRUE(Text().contains(QStringLiteral("V besedilu gesel ni »xqzvbnw«."))) << Text().toStdString();
    const QPoint link = InView(QStringLiteral("Išči »xqzvbnw« med gesli"));
    ASSERT_GE(link.x(), 0) << Text().toStdString();
    window->ClearRequests();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, link);
    QApplication::processEvents();
    // The search that the link's click started.
    const std::vector<std::string> searches = window->SearchRequests();
    ASSERT_FALSE(searches.empty());
    EXPECT_EQ(QueryOf(searches.front()), QStringLiteral("xqzvbnw"));
    // The link searches among headwords, so the request carries no mode=text.
    EXPECT_EQ(searches.front().find("mode=text"), std::string::npos) << searches.front();
    EXPECT_FALSE(window->frame->TextSearch());
    // Both the frame's state and the toolbar button go back to a search among headwords.
    EXPECT_FALSE(window->frame->ToolBar()->Action(MyToolbar::TextSearch)->isChecked());
}

TEST_F(FirstAnswerView, BackAfterAWordWithoutHitsGoesToTheWordBefore) {
    window->SearchFor(QStringLiteral("miza"));
    window->SearchFor(QStringLiteral("stol"));
    window->SearchFor(QStringLiteral("xqzvbnw"));
    EXPECT_EQ(window->pane->m_nResultCount, 0);
    // Words() puts the newest word first, so a word without hits is still kept in the history.
    EXPECT_EQ(window->frame->HistoryNavigator().History().Words().front(), QStringLiteral("xqzvbnw"));
    Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(window->input->text(), QStringLiteral("stol"));
    Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(window->input->text(), QStringLiteral("miza"));
    // Forward again to the word without hits: its page, not an entry.
    Key(Qt::Key_Right, Qt::AltModifier);
    Key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(window->input->text(), QStringLiteral("xqzvbnw"));
    EXPECT_EQ(window->pane->m_nResultCount, 0);
    // With no hits, the page for the missing word comes back, not an entry.
    EXPECT_TRUE(Text().contains(QStringLiteral("Besede »xqzvbnw« v izbranih slovarjih ni."))) << Text().toStdString();
}

} // namespace
