// The toolbar's "Išči izbrano besedo" beside "Spremljaj odložišče", the settings behind its arrow
// (the modifier, the key, "Pokaži okno ob kopiranju"), kept as profile integers, and what
// "Pokaži okno ob kopiranju" does to a minimised window when a copy is looked up.
#include "search/CLookupPopup.h"
#include "shell/CLookupServer.h"
#include "shell/CLookupSettingsDialog.h"
#include "shell/CLookupTriggers.h"
#include "shell/CSelectionWatcher.h"
#include "shell/MyToolbar.h"
#include "tests/gui/shell/ModalAnswerer.h"
#include "tests/gui/shell/ShellStart.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace ShellTestSupport;

namespace {

// The toggle must come right after CheckClipboard in the toolbar's action list. Each trigger flips
// both the stored CheckSelection integer (1, then 0) and the selection watcher; the default of -1
// makes a missing value fail the check.
TEST(LookupSettingsTest, TheToggleSitsBesideTheClipboardsAndIsStored) {
    ShellStart start;
    ASSERT_TRUE(start.Start());
    CMainFrame& frame = *start.frame;
    MyToolbar* bar = frame.ToolBar();
    QAction* toggle = bar->Action(MyToolbar::CheckSelection);
    ASSERT_NE(toggle, nullptr);
    const QList<QAction*> row = bar->actions();
    EXPECT_EQ(row.indexOf(toggle), row.indexOf(bar->Action(MyToolbar::CheckClipboard)) + 1);
    EXPECT_EQ(toggle->text(), QStringLiteral("Išči izbrano besedo"));
    EXPECT_TRUE(toggle->toolTip().startsWith(QStringLiteral("<b>Išči izbrano besedo</b><br>")));
    EXPECT_TRUE(toggle->isCheckable());
    EXPECT_FALSE(toggle->isChecked());
    ASSERT_NE(toggle->menu(), nullptr);

    toggle->trigger();
    EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("CheckSelection"), -1), 1);
    EXPECT_TRUE(frame.LookupTriggers()->SelectionWatcher()->On());
    toggle->trigger();
    EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("CheckSelection"), -1), 0);
    EXPECT_FALSE(frame.LookupTriggers()->SelectionWatcher()->On());
}

// Both values are written before Start, so they are read at start-up: the stored 1 checks the
// toggle, and the stored modifier 2 comes back as CSelectionWatcher::Alt.
TEST(LookupSettingsTest, AStoredToggleIsOnAtTheNextStart) {
    ShellStart start;
    start.settings->WriteProfileInt(QStringLiteral("CheckSelection"), 1);
    start.settings->WriteProfileInt(QStringLiteral("SelectionModifier"), 2);
    ASSERT_TRUE(start.Start());
    EXPECT_TRUE(start.frame->ToolBar()->Action(MyToolbar::CheckSelection)->isChecked());
    EXPECT_TRUE(start.frame->LookupTriggers()->SelectionWatcher()->On());
    EXPECT_EQ(start.frame->LookupTriggers()->SelectionWatcher()->RequiredModifier(), CSelectionWatcher::Alt);
}

TEST(LookupSettingsTest, TheDialogStoresTheModifierTheKeyAndShowOnCopy) {
    ShellStart start;
    ASSERT_TRUE(start.Start());
    CLookupTriggers& triggers = *start.frame->LookupTriggers();
    EXPECT_EQ(triggers.Key(), CLookupTriggers::DefaultKey());
    // The key is read inside the dialog, while it is open, so the default the dialog shows can be
    // checked after it closes.
    QString shownKey;
    {
        ModalAnswerer answerer({ModalAnswerer::Inspect(
            [&](QDialog& dialog) {
                auto& settings = static_cast<CLookupSettingsDialog&>(dialog);
                EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Iskanje iz drugih programov"));
                shownKey = settings.KeyEdit()->keySequence().toString(QKeySequence::PortableText);
                settings.ModifierBox()->setCurrentIndex(CSelectionWatcher::Control);
                settings.KeyEdit()->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Shift+F9")));
                settings.ShowOnCopyBox()->setChecked(true);
            },
            [](QDialog& dialog) { dialog.accept(); })});
        // Each answerer is scoped in braces so it is destroyed before the next OnLookupSettings
        // opens a dialog.
        start.frame->OnLookupSettings();
    }
    EXPECT_EQ(shownKey, QStringLiteral("Ctrl+Alt+B"));
    EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("SelectionModifier"), -1), CSelectionWatcher::Control);
    EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("ShowOnCopy"), -1), 1);
    // LookupKey is stored as QKeyCombination::toCombined(), the modifiers ORed with the key code,
    // as one profile integer.
    const QKeyCombination key(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F9);
    EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("LookupKey"), -1), key.toCombined());
    EXPECT_EQ(triggers.Key(), key);
    EXPECT_EQ(triggers.SelectionWatcher()->RequiredModifier(), CSelectionWatcher::Control);

    // Cancelled: nothing changes. Cleared: no key, stored as 0.
    {
        // One answerer at a time: a live one answers every dialog after its own with Esc.
        ModalAnswerer cancel({ModalAnswerer::Inspect(
            [](QDialog& dialog) { static_cast<CLookupSettingsDialog&>(dialog).ShowOnCopyBox()->setChecked(false); })});
        start.frame->OnLookupSettings();
    }
    // Without a second function the dialog is cancelled, so ShowOnCopy keeps the 1 stored before
    // it.
    EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("ShowOnCopy"), -1), 1);
    {
        ModalAnswerer clear({ModalAnswerer::Inspect(
            [](QDialog& dialog) { static_cast<CLookupSettingsDialog&>(dialog).KeyEdit()->clear(); },
            [](QDialog& dialog) { dialog.accept(); })});
        start.frame->OnLookupSettings();
    }
    // A cleared key edit is stored as 0, and the triggers then have no key bound.
    EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("LookupKey"), -1), 0);
    EXPECT_FALSE(triggers.KeyBound());
}

// A fresh ShellStart is made for each value, so the two rounds share no window or settings. The
// clipboard is cleared before each start and at the end of each round, so "miza" is new text every
// time.
TEST(LookupSettingsTest, ShowOnCopyBringsAMinimisedWindowForwardOnlyWhenOn) {
    for (const bool showOnCopy : {false, true}) {
        SCOPED_TRACE(showOnCopy);
        ShellStart start;
        start.settings->WriteProfileInt(QStringLiteral("CheckClipboard"), 1);
        start.settings->WriteProfileInt(QStringLiteral("ShowOnCopy"), showOnCopy ? 1 : 0);
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(start.Start());
        CMainFrame& frame = *start.frame;
        frame.show();
        frame.showMinimized();
        QApplication::processEvents();
        ASSERT_TRUE(frame.isMinimized());
        start.server.ClearRequests();
        QGuiApplication::clipboard()->setText(QStringLiteral("miza"));
        // The wait for a request to /1.0/search shows that the copy was looked up; only after it
        // is the window's minimised state checked against the setting.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !start.server.RequestsTo("/1.0/search").empty(); }, 5000))
            << "the copy was not looked up";
        EXPECT_EQ(frame.isMinimized(), !showOnCopy);
        QGuiApplication::clipboard()->clear();
    }
}

TEST(LookupSettingsTest, WordsFromTheSocketReachThePopupAndTheMainWindow) {
    ShellStart start;
    ASSERT_TRUE(start.Start());
    CMainFrame& frame = *start.frame;
    CLookupTriggers& triggers = *frame.LookupTriggers();
    start.server.ClearRequests();
    // The requested signal is emitted directly, with no socket involved, to check what the frame
    // does with each kind of request.
    emit triggers.Server()->requested(LookupRequest{LookupRequest::Where::Popup, QStringLiteral("beseda")});
    ASSERT_TRUE(frame.HasLookupPopup());
    EXPECT_TRUE(frame.LookupPopup().isVisible());
    EXPECT_EQ(frame.LookupPopup().Word(), QStringLiteral("beseda"));
    EXPECT_TRUE(frame.SearchPane() != nullptr);

    frame.showMinimized();
    QApplication::processEvents();
    // A MainWindow request must bring the minimised window forward and search for its word, found
    // as "query=okno&" in the last search request.
    emit triggers.Server()->requested(LookupRequest{LookupRequest::Where::MainWindow, QStringLiteral("okno")});
    QApplication::processEvents();
    EXPECT_FALSE(frame.isMinimized());
    EXPECT_NE(start.server.RequestsTo("/1.0/search").back().find("query=okno&"), std::string::npos);
}

} // namespace
