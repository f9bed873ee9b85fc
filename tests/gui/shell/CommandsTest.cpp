// The toolbar's commands on a started main window: the filter selector and its keys, always on
// top, watching the clipboard, and help (in the browser, or in the window without one).
#include "search/CBesedkoView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"
#include "shell/CMainFrame.h"
#include "shell/MyCMFCCaptionBar.h"
#include "shell/MyToolbar.h"
#include "tests/gui/shell/ShellTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace ShellTestSupport;

namespace {

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(start.Start());
        frame = start.frame.get();
        combo = frame->ToolBar()->FilterCombo();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        start.server.ClearRequests();
    }

    ShellStart start;
    CMainFrame* frame = nullptr;
    QComboBox* combo = nullptr;
};

} // namespace

TEST_F(CommandsTest, ChoosingAFilterSearchesItsDictionariesAndRemembersIt) {
    ASSERT_EQ(combo->count(), 3);
    // "Vsi slovarji": every catalogue dictionary, in catalogue order.
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("TrenutniFilter"), -1), 0);
    ASSERT_EQ(frame->m_api.m_selection.size(), 3u);
    EXPECT_EQ(frame->m_api.m_selection[0].m_nId, 70);
    EXPECT_EQ(frame->m_api.m_selection[2].m_nId, 7);
    ASSERT_FALSE(start.server.RequestsTo("/1.0/search").empty());
    EXPECT_EQ(DictionaryIdsOf(start.server.RequestsTo("/1.0/search").front()), (std::vector<int>{70, 58, 7}));

    // The preset filter ",70,58,": not dictionary 7.
    start.server.ClearRequests();
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("TrenutniFilter"), -1), 2);
    ASSERT_EQ(frame->m_api.m_selection.size(), 2u);
    ASSERT_FALSE(start.server.RequestsTo("/1.0/search").empty());
    EXPECT_EQ(DictionaryIdsOf(start.server.RequestsTo("/1.0/search").front()), (std::vector<int>{70, 58}));
}

TEST_F(CommandsTest, CtrlDigitsChooseAmongTheListedFiltersOnly) {
    start.settings->WriteProfileInt(QStringLiteral("TrenutniFilter"), 0);
    frame->SearchPane()->m_pInput->setFocus();
    QTest::keyClick(frame->SearchPane()->m_pInput, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("TrenutniFilter"), -1), 2);
    EXPECT_FALSE(start.server.RequestsTo("/1.0/search").empty());
    EXPECT_EQ(frame->SearchPane()->m_pInput->text(), QString()); // the key never reached the box

    start.server.ClearRequests();
    QTest::keyClick(frame->SearchPane()->m_pInput, Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("TrenutniFilter"), -1), 2);
    EXPECT_TRUE(start.server.Requests().empty());

    QTest::keyClick(frame->SearchPane()->m_pInput, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(frame->m_api.m_selection.size(), 3u);
}

TEST_F(CommandsTest, FilterWithoutDictionariesGoesToTheEditorInstead) {
    // "Začasni filter" starts empty (",,"); choosing it must not search an empty selection by
    // the filter path, but open the editor and reset the list from the editor's closing.
    ModalAnswerer editor;
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    EXPECT_EQ(editor.Names(), std::vector<QString>{QStringLiteral("313")});
    // Closing it kept the filter in use, the first start's preset: the selector and the stored
    // position say so, so that the next start does not open the editor again.
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("TrenutniFilter"), -1), 2);
    ASSERT_EQ(frame->m_api.m_selection.size(), 2u);
    EXPECT_TRUE(start.server.RequestsTo("/1.0/search/entry-index").empty()); // no positioning at the word
}

TEST_F(CommandsTest, RefillingTheSelectorRunsNoSearch) {
    frame->FillFilterCombo(0);
    EXPECT_EQ(combo->currentIndex(), 0);
    frame->FillFilterCombo(99); // no such number: the first filter
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_TRUE(start.server.Requests().empty());
}

TEST_F(CommandsTest, AlwaysOnTopTogglesAndIsStored) {
    QAction* button = frame->ToolBar()->Action(MyToolbar::AlwaysOnTop);
    button->trigger();
    EXPECT_EQ(frame->AlwaysOnTop(), 1);
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("AlwaysOnTop"), -1), 1);

    button->trigger();
    EXPECT_EQ(frame->AlwaysOnTop(), 0);
    EXPECT_FALSE(frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("AlwaysOnTop"), -1), 0);
}

TEST(CommandsStartTest, StoredSettingsOtherThanOneCountAsOff) {
    for (int stored : {1, 2}) {
        SCOPED_TRACE(stored);
        ShellStart start;
        start.settings->WriteProfileInt(QStringLiteral("AlwaysOnTop"), stored);
        start.settings->WriteProfileInt(QStringLiteral("CheckClipboard"), stored);
        ASSERT_TRUE(start.Start());
        CMainFrame& frame = *start.frame;
        EXPECT_EQ(frame.windowFlags().testFlag(Qt::WindowStaysOnTopHint), stored == 1);
        EXPECT_EQ(frame.ToolBar()->Action(MyToolbar::AlwaysOnTop)->isChecked(), stored == 1);
        EXPECT_EQ(frame.ToolBar()->Action(MyToolbar::CheckClipboard)->isChecked(), stored == 1);
        // The first toggle stores 1 - value.
        frame.OnCheckClipboard();
        EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("CheckClipboard"), -1), 1 - stored);
    }
}

TEST_F(CommandsTest, CopiedTextIsLookedUpTrimmedOnlyWhenWatching) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    VnosnoOknoIztocnica* input = frame->SearchPane()->m_pInput;
    clipboard->setText(QStringLiteral("  prva\n"));
    QCoreApplication::processEvents();
    EXPECT_EQ(input->text(), QString()); // off: nothing changes
    EXPECT_TRUE(start.server.Requests().empty());

    frame->ToolBar()->Action(MyToolbar::CheckClipboard)->trigger();
    EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("CheckClipboard"), -1), 1);
    EXPECT_TRUE(start.server.Requests().empty()); // turning it on does not look up what is there

    clipboard->setText(QStringLiteral("  beseda  vrh \n"));
    QCoreApplication::processEvents();
    EXPECT_EQ(input->text(), QStringLiteral("beseda  vrh"));
    EXPECT_EQ(input->selectedText(), QStringLiteral("beseda  vrh"));
    EXPECT_FALSE(start.server.RequestsTo("/1.0/search").empty());

    // A word copied from a sentence comes without the punctuation around it.
    start.server.ClearRequests();
    clipboard->setText(QStringLiteral("(»miza«), \n"));
    QCoreApplication::processEvents();
    EXPECT_EQ(input->text(), QStringLiteral("miza"));
    ASSERT_FALSE(start.server.RequestsTo("/1.0/search").empty());
    EXPECT_NE(start.server.RequestsTo("/1.0/search").front().find("query=miza&"), std::string::npos)
        << start.server.RequestsTo("/1.0/search").front();

    start.server.ClearRequests();
    clipboard->setText(QStringLiteral(" \t\n "));
    QCoreApplication::processEvents();
    EXPECT_EQ(input->text(), QStringLiteral("miza"));
    EXPECT_TRUE(start.server.Requests().empty());

    // Copied text is looked up whole, however little of it the box shows; only the box's own
    // limit cuts it.
    const QString page = QStringLiteral("dolgo besedilo ").repeated(40).trimmed();
    clipboard->setText(page);
    QCoreApplication::processEvents();
    EXPECT_EQ(input->text(), page);
    EXPECT_GT(input->fontMetrics().horizontalAdvance(page), input->width());
    ASSERT_FALSE(start.server.RequestsTo("/1.0/search").empty());
    EXPECT_NE(start.server.RequestsTo("/1.0/search").back().find(CPortalApi::Encode(page).toStdString()),
              std::string::npos);
    const QString book = QStringLiteral("x").repeated(input->maxLength() + 10);
    clipboard->setText(book);
    QCoreApplication::processEvents();
    EXPECT_EQ(input->text(), book.left(input->maxLength()));
}

TEST(CommandsStartTest, WatchingAtStartLooksUpTheWholeClipboardAfterTheListing) {
    // The second is wider than the input box before the window has laid it out.
    for (const QString& copied : {QStringLiteral("odložišče"), QStringLiteral("samostalniška besedna zveza")}) {
        SCOPED_TRACE(copied.toStdString());
        ShellStart start;
        start.settings->WriteProfileInt(QStringLiteral("CheckClipboard"), 1);
        QGuiApplication::clipboard()->setText(copied);
        ASSERT_TRUE(start.Start());
        EXPECT_EQ(start.frame->SearchPane()->m_pInput->text(), copied);
        const std::vector<std::string> searches = start.server.RequestsTo("/1.0/search");
        ASSERT_FALSE(searches.empty());
        EXPECT_NE(searches.back().find("query=" + CPortalApi::Encode(copied).toStdString() + "&"), std::string::npos)
            << searches.back();
        QGuiApplication::clipboard()->clear();
    }
}

TEST_F(CommandsTest, HelpOpensTheHelpPage) {
    qputenv("BESEDKO_HELP_SITE", "https://pomoc.example");
    frame->ToolBar()->Action(MyToolbar::Help)->trigger();
    qunsetenv("BESEDKO_HELP_SITE");
    ASSERT_EQ(start.opened.size(), 1u);
    EXPECT_EQ(start.opened[0], QUrl(QStringLiteral("https://pomoc.example/besedko-pomoc")));
}

TEST_F(CommandsTest, HelpShownInTheWindowNamesNoDictionary) {
    // No browser: the help page takes the entry's place, and the caption above it, which named
    // the entry's dictionary, names none.
    start.server.Route("/besedko-pomoc",
                       TestServer::Reply{200, "<html><body><h1>Pomoc</h1></body></html>", "text/html; charset=utf-8"});
    frame->LookUpWord(QStringLiteral("miza"));
    ASSERT_FALSE(frame->CaptionBar()->Text().trimmed().isEmpty());
    ASSERT_NE(frame->CaptionBar()->Text(), QStringLiteral(" - "));
    start.openFails = true;
    qputenv("BESEDKO_HELP_SITE", start.server.BaseUrl().toUtf8());
    frame->ToolBar()->Action(MyToolbar::Help)->trigger();
    qunsetenv("BESEDKO_HELP_SITE");
    CBesedkoView* view = frame->FindEntryView();
    ASSERT_EQ(view->WebPage().path(), QStringLiteral("/besedko-pomoc"));
    EXPECT_TRUE(view->TextMap().Text().contains(QStringLiteral("Pomoc")));
    EXPECT_TRUE(frame->CaptionBar()->Text().isEmpty()) << frame->CaptionBar()->Text().toStdString();
}
