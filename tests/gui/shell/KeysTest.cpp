// The keys the main window takes before its controls: Tab between the input box and the list,
// the swallowed presses of Enter and F1, the edit commands, F6, and the search repeated when a
// resize ends with a new height.
#include "search/CBesedkoView.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"
#include "shell/CMainFrame.h"
#include "tests/gui/shell/ShellTestSupport.h"
#include "tests/gui/shell/ShownWindow.h"
#include "tests/support/QtWait.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace ShellTestSupport;

namespace {

// Counts the presses of chosen keys that reach a widget.
class PressCounter : public QObject {
public:
    // The keys are compared with QKeyEvent::key() only, so a press counts whatever modifiers are
    // held, and a key listed twice still counts once.
    explicit PressCounter(std::vector<int> keys) : m_keys(std::move(keys)) {}
    int presses = 0;

protected:
    // The filter only watches: it returns false for every event, so each press still goes on to
    // the widget, and a count of zero means no press of those keys was sent to it.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            std::count(m_keys.begin(), m_keys.end(), static_cast<QKeyEvent*>(event)->key()))
            ++presses;
        return false;
    }

private:
    std::vector<int> m_keys;
};

// The fixture adds nothing of its own; input, list, view, frame, start and the Stroke, Search and
// SearchedWords helpers come from ShownWindow and ShellTestSupport.
class KeysTest : public ShownWindow {};

} // namespace

// The press and the release are sent apart so the focus can be checked between them: after the
// press alone the focus must still be in the box, and only the release moves it to the list.
TEST_F(KeysTest, TabActsOnItsReleaseBetweenTheInputBoxAndTheList) {
    input->setText(QStringLiteral("miza"));
    QTest::keyPress(input, Qt::Key_Tab);
    EXPECT_TRUE(input->hasFocus()) << "the press of Tab moved the focus";
    QTest::keyRelease(input, Qt::Key_Tab);
    WAIT_TRUE(list->hasFocus());

    Stroke(Qt::Key_Tab);
    WAIT_TRUE(input->hasFocus());
    EXPECT_EQ(input->m_nClickState, 3);
    // Coming back to the box by Tab selects its whole text, all four letters of "miza".
    EXPECT_EQ(input->selectedText(), QStringLiteral("miza"));

    // Shift+Tab goes the same way.
    Stroke(Qt::Key_Backtab, Qt::ShiftModifier);
    WAIT_TRUE(list->hasFocus());
}

// Return and F1 are stroked once with the box focused and once with the list focused; both
// counters must stay at zero, yet the box's word is still looked up, once.
TEST_F(KeysTest, ThePressesOfEnterAndF1NeverReachAControl) {
    PressCounter inputPresses({Qt::Key_Return, Qt::Key_F1});
    PressCounter listPresses({Qt::Key_Return, Qt::Key_F1});
    input->installEventFilter(&inputPresses);
    list->installEventFilter(&listPresses);
    input->setText(QStringLiteral("miza"));
    Stroke(Qt::Key_Return);
    Stroke(Qt::Key_F1);
    list->setFocus();
    Stroke(Qt::Key_Return);
    Stroke(Qt::Key_F1);
    EXPECT_EQ(inputPresses.presses, 0);
    EXPECT_EQ(listPresses.presses, 0);
    // The input box still searched, once, on the release.
    EXPECT_EQ(SearchedWords(), std::vector<std::string>{"miza"});
}

// selectionStart and selectionLength go straight to QLineEdit::setSelection, and only when
// focusList is false.
struct CopyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool focusList;     // else the input box
    int selectionStart; // in the input box; -1: nothing selected there
    int selectionLength;
    QString expected; // what the clipboard holds afterwards
};

// Before each case the clipboard is set to "prej", a text no case expects, so WAIT_EQ can pass
// only if the copy wrote something; a key that did nothing would time out.
TEST_F(KeysTest, CopyTakesTheFocusedSelectionFirstAndNeverGoesSilent) {
    Search(QStringLiteral("beseda"));
    const QString row = frame->GetRowText(list->currentIndex().row());
    ASSERT_FALSE(row.isEmpty());
    // The offsets count from 0: selecting 1 and 3 in "beseda" takes the letters at 1, 2 and 3,
    // which give "ese".
    const CopyCase cases[] = {
        {"Ctrl+C, whole input selected", Qt::Key_C, Qt::ControlModifier, false, 0, 6, QStringLiteral("beseda")},
        {"Ctrl+Insert, part of the input", Qt::Key_Insert, Qt::ControlModifier, false, 1, 3, QStringLiteral("ese")},
        {"Ctrl+C in the list", Qt::Key_C, Qt::ControlModifier, true, -1, 0, row},
        {"Ctrl+Insert in the list", Qt::Key_Insert, Qt::ControlModifier, true, -1, 0, row},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        QGuiApplication::clipboard()->setText(QStringLiteral("prej"));
        if (c.focusList) {
            list->setFocus();
            WAIT_TRUE(list->hasFocus());
        } else {
            input->setFocus();
            WAIT_TRUE(input->hasFocus());
            input->setSelection(c.selectionStart, c.selectionLength);
        }
        Stroke(c.key, c.modifiers);
        // The clipboard is polled rather than read once, since the copy may land only after
        // further event processing.
        WAIT_EQ(QGuiApplication::clipboard()->text(), c.expected);
    }
}

// With the box focused but nothing selected in it, the copy takes the entry view's selection
// instead, here the whole entry, which holds the searched word.
TEST_F(KeysTest, CopyWithNothingSelectedInTheBoxTakesTheEntrysSelection) {
    Search(QStringLiteral("beseda"));
    view->SelectAll();
    ASSERT_TRUE(view->HasSelection());
    QGuiApplication::clipboard()->setText(QStringLiteral("prej"));
    input->setFocus();
    WAIT_TRUE(input->hasFocus());
    input->deselect();
    Stroke(Qt::Key_C, Qt::ControlModifier);
    WAIT_EQ(QGuiApplication::clipboard()->text(), view->SelectedText());
    EXPECT_TRUE(view->SelectedText().contains(QStringLiteral("beseda")));
}

// Ctrl+X and Shift+Delete must each cut: selection 0, 2 of "miza" moves "mi" to the clipboard and
// leaves "za".
TEST_F(KeysTest, CutTakesTheInputBoxSelection) {
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_X, Qt::ControlModifier}, {Qt::Key_Delete, Qt::ShiftModifier}}) {
        input->setText(QStringLiteral("miza"));
        input->setSelection(0, 2);
        Stroke(key, modifiers);
        EXPECT_EQ(input->text(), QStringLiteral("za"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("mi"));
    }
}

// A paste with the list focused moves the focus to the box and replaces its whole text, so "miza"
// becomes "kolo".
TEST_F(KeysTest, PasteFromTheListReplacesTheWordOnceAndShiftInsertPastesToo) {
    Search(QStringLiteral("miza"));
    QGuiApplication::clipboard()->setText(QStringLiteral("kolo"));
    list->setFocus();
    WAIT_TRUE(list->hasFocus());
    Stroke(Qt::Key_V, Qt::ControlModifier);
    WAIT_TRUE(input->hasFocus());
    EXPECT_EQ(input->text(), QStringLiteral("kolo"));

    input->setText(QStringLiteral("ab"));
    input->setCursorPosition(1);
    Stroke(Qt::Key_Insert, Qt::ShiftModifier);
    // Shift+Insert pastes at the cursor instead: with the cursor at 1 in "ab", "kolo" goes between
    // the letters, giving "akolob".
    EXPECT_EQ(input->text(), QStringLiteral("akolob"));
}

// Ctrl+Z and Alt+Backspace are each checked only for changing the text, not for how much of it
// they undo.
TEST_F(KeysTest, UndoActsInTheInputBox) {
    input->clear();
    QTest::keyClicks(input, QStringLiteral("miza"));
    Stroke(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(input->text(), QStringLiteral("miza"));
    QTest::keyClicks(input, QStringLiteral("x"));
    const QString before = input->text();
    Stroke(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_NE(input->text(), before);
}

// F6 goes from the box to the list, the entry view and back to the box; Shift+F6 goes the other
// way. inView accepts the view itself or any widget inside it.
TEST_F(KeysTest, F6WalksTheThreePanesBothWays) {
    const auto inView = [this] { return view->isAncestorOf(QApplication::focusWidget()) || view->hasFocus(); };
    Stroke(Qt::Key_F6);
    WAIT_TRUE(list->hasFocus());
    Stroke(Qt::Key_F6);
    WAIT_TRUE(inView());
    Stroke(Qt::Key_F6);
    WAIT_TRUE(input->hasFocus());
    Stroke(Qt::Key_F6, Qt::ShiftModifier);
    WAIT_TRUE(inView());
    Stroke(Qt::Key_F6, Qt::ShiftModifier);
    WAIT_TRUE(list->hasFocus());
}

TEST_F(KeysTest, F6IntoTheEntryShowsWhereTheFocusIs) {
    Search(QStringLiteral("miza"));
    // The frame the view draws inside its edge while the keys are there, in the mark's colour.
    const auto framed = [this] {
        // Only the middle pixel of each of the viewport's four edges is sampled, and all four must
        // be in the mark's colour.
        const QImage picture = view->viewport()->grab().toImage();
        const QColor mark = view->FocusMarkColour();
        const int w = picture.width(), h = picture.height();
        return picture.pixelColor(0, h / 2) == mark && picture.pixelColor(w - 1, h / 2) == mark &&
               picture.pixelColor(w / 2, 0) == mark && picture.pixelColor(w / 2, h - 1) == mark;
    };
    // Before the two F6 strokes the view has no focus, so the frame must be absent at the start.
    ASSERT_FALSE(framed());
    Stroke(Qt::Key_F6);
    Stroke(Qt::Key_F6);
    WAIT_TRUE(view->hasFocus());
    EXPECT_TRUE(framed()) << "nothing shows that the entry has the focus";
    // Gone as the focus goes on.
    Stroke(Qt::Key_F6);
    WAIT_TRUE(input->hasFocus());
    EXPECT_FALSE(framed());
}

TEST_F(KeysTest, OnlyANewHeightWhileEntriesShowSearchesAgain) {
    Search(QStringLiteral("miza"));
    ASSERT_EQ(frame->m_nPageMode, 1);
    // The requests are cleared so that SearchedWords holds only the searches the resizes cause.
    start.server.ClearRequests();

    frame->resize(frame->width() + 80, frame->height());
    // The test waits for the resize to end, since the search is repeated only then.
    WAIT_TRUE(!frame->SizeMoveInProgress());
    EXPECT_TRUE(SearchedWords().empty()) << "a wider window searched";

    // Only page mode 1 is expected to search again on a new height; with mode 5 the same change of
    // height must not search.
    frame->m_nPageMode = 5;
    frame->resize(frame->width(), frame->height() + 60);
    WAIT_TRUE(!frame->SizeMoveInProgress());
    EXPECT_TRUE(SearchedWords().empty()) << "a new height searched while the welcome page showed";

    frame->m_nPageMode = 1;
    frame->resize(frame->width(), frame->height() - 60);
    WAIT_EQ(SearchedWords(), std::vector<std::string>{"miza"});
}

TEST_F(KeysTest, MaximisingAndRestoringDoNotSearchAgain) {
    Search(QStringLiteral("miza"));
    ASSERT_EQ(frame->m_nPageMode, 1);
    start.server.ClearRequests();
    // The end of every move or resize stores the window's place; that is when it has been dealt with.
    const auto stored = [this] {
        return start.settings->ReadString(SettingsStore::ProfileGroup(), QStringLiteral("WindowGeometry"));
    };
    const int height = frame->height();

    QString before = stored();
    frame->showMaximized();
    WAIT_TRUE(stored() != before && !frame->SizeMoveInProgress());
    ASSERT_TRUE(frame->isMaximized());
    ASSERT_NE(frame->height(), height);
    EXPECT_TRUE(SearchedWords().empty()) << "maximising searched";

    before = stored();
    frame->showNormal();
    WAIT_TRUE(stored() != before && !frame->SizeMoveInProgress());
    // Restoring must bring back the exact height from before the maximise.
    ASSERT_EQ(frame->height(), height);
    EXPECT_TRUE(SearchedWords().empty()) << "restoring searched";

    // A height the user gave it still searches.
    frame->resize(frame->width(), frame->height() - 60);
    WAIT_EQ(SearchedWords(), std::vector<std::string>{"miza"});
}
