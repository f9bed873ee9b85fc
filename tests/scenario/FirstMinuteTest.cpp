// A person's first minute with the program, on a desktop with a window manager: typing at once,
// browsing the list with the keyboard, Tab and F6 between the panes, resizing the window.
#include "tests/scenario/BesedkoScenario.h"

#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <memory>

namespace {

// The colour a selected row of the focused list is filled with.
QColor Highlight() {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette().color(QPalette::Active, QPalette::Highlight);
}

} // namespace

class FirstMinuteTest : public BesedkoScenario {
protected:
    void SetUp() override { ASSERT_TRUE(StartProgram()); }

    // Clicks a row the list shows and gives back its row.
    int ClickVisibleRow() {
        server.ClearRequests();
        const QRect inside = WindowRect();
        xdo.Click(inside.x() + 60, inside.y() + inside.height() / 2);
        EXPECT_TRUE(WaitFor([this] { return !EntryRows().empty(); })) << "a click on a row showed no entry";
        return EntryRows().empty() ? -1 : EntryRows().back();
    }

    // The list's selected row is filled with the highlight colour only while the list has the
    // focus; the input box shows its selection only while it has the focus.
    bool SelectedRowInView() { return HasColour(Grab(PanePart()), Highlight()); }
};

TEST_F(FirstMinuteTest, TypingRightAfterStartSearches) {
    ASSERT_TRUE(xdo.Type(QStringLiteral("miza")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    EXPECT_TRUE(WaitFor([this] { return SearchedFor("miza"); }));
}

TEST_F(FirstMinuteTest, TabThenDownSelectsTheNextRow) {
    Look(QStringLiteral("miza"));
    ASSERT_TRUE(xdo.Key({QStringLiteral("Tab"), QStringLiteral("Down")}));
    EXPECT_TRUE(WaitFor([this] { return EntryShown(LocatedRow + 1); }));
}

TEST_F(FirstMinuteTest, TabBackThenTypingReplacesTheText) {
    Look(QStringLiteral("miza"));
    ASSERT_TRUE(xdo.Key({QStringLiteral("Tab"), QStringLiteral("Tab")}));
    ASSERT_TRUE(xdo.Type(QStringLiteral("kolo")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    EXPECT_TRUE(WaitFor([this] { return SearchedFor("kolo"); }))
        << "searched instead: " << (SearchedWords().empty() ? "" : SearchedWords().back());
}

TEST_F(FirstMinuteTest, FortyDownsScrollTheList) {
    const int first = ClickVisibleRow();
    ASSERT_GE(first, 0);
    ASSERT_TRUE(xdo.KeyRepeated(QStringLiteral("Down"), 40));
    ASSERT_TRUE(WaitFor([&] { return EntryShown(first + 40); }));
    EXPECT_TRUE(WaitFor([this] { return SelectedRowInView(); })) << "the selected row left the list";
}

TEST_F(FirstMinuteTest, EndShowsTheLastRows) {
    ASSERT_GE(ClickVisibleRow(), 0);
    ASSERT_TRUE(xdo.Key(QStringLiteral("End")));
    ASSERT_TRUE(WaitFor([this] { return EntryShown(Rows - 1); }));
    // The rows above the last one are drawn, so their page is fetched.
    EXPECT_TRUE(WaitFor([this] { return PageRequestsFrom(Rows - 80, Rows - 2) > 0; }));
    EXPECT_TRUE(WaitFor([this] { return SelectedRowInView(); })) << "the last row is not in view";
}

TEST_F(FirstMinuteTest, F6WalksTheInputBoxListAndEntry) {
    Look(QStringLiteral("miza"));
    ASSERT_TRUE(xdo.Key({QStringLiteral("F6"), QStringLiteral("Down")}));
    ASSERT_TRUE(WaitFor([this] { return EntryShown(LocatedRow + 1); })) << "F6 did not reach the list";
    // On to the entry, and round to the input box, whose whole text the next word replaces.
    ASSERT_TRUE(xdo.Key({QStringLiteral("F6"), QStringLiteral("F6")}));
    ASSERT_TRUE(xdo.Type(QStringLiteral("kolo")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    EXPECT_TRUE(WaitFor([this] { return SearchedFor("kolo"); }));
}

TEST_F(FirstMinuteTest, ComingBackToTheWindowPutsTheFocusInTheInputBox) {
    Look(QStringLiteral("miza"));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Tab"))); // into the list, where the selected row lights up
    ASSERT_TRUE(WaitFor([this] { return SelectedRowInView(); }));
    // Another window takes the focus, then the person comes back.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Drugo okno"));
    other.resize(300, 200);
    other.show();
    const qulonglong otherWindow = other.winId();
    ASSERT_TRUE(xdo.Activate(otherWindow));
    ASSERT_TRUE(WaitFor([&] { return xdo.ActiveWindow() == otherWindow; }));
    // The program has let go of the window once its list no longer shows the focused selection.
    ASSERT_TRUE(WaitFor([this] { return !SelectedRowInView(); }));
    ASSERT_TRUE(xdo.Activate(window));
    ASSERT_TRUE(xdo.Type(QStringLiteral("kolo")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    EXPECT_TRUE(WaitFor([this] { return SearchedFor("kolo"); }));
}

TEST_F(FirstMinuteTest, OnlyANewHeightSearchesAgain) {
    Look(QStringLiteral("miza"));
    const QRect before = WindowRect();
    server.ClearRequests();
    ASSERT_TRUE(xdo.Resize(window, before.width() + 120, before.height()));
    // The program stores the window's place once it has dealt with the end of a resize: from
    // then on the next resize is one of its own.
    ASSERT_TRUE(WaitFor([&] {
        const QSize now = WindowRect().size();
        return now.width() == before.width() + 120 && StoredWindow().size == now;
    })) << "the width change never ended";
    EXPECT_TRUE(SearchedWords().empty()) << "the width change searched";
    ASSERT_TRUE(xdo.Resize(window, before.width() + 120, before.height() - 100));
    ASSERT_TRUE(WaitFor([this] { return SearchedFor("miza"); })) << "a new height searched nothing";
    ASSERT_TRUE(WaitFor([this] { return EntryShown(LocatedRow); }));
    EXPECT_EQ(SearchedWords(), std::vector<std::string>{"miza"});
}

TEST_F(FirstMinuteTest, MaximisingAndRestoringLeaveTheListAlone) {
    Look(QStringLiteral("miza"));
    const QSize normal = WindowRect().size();
    server.ClearRequests();
    ASSERT_TRUE(DoubleClickTitle());
    ASSERT_TRUE(WaitFor([this] { return StoredWindow().maximised; })) << "a double click on the title did not maximise";
    ASSERT_NE(WindowRect().height(), normal.height());
    EXPECT_TRUE(SearchedWords().empty()) << "maximising searched";

    ASSERT_TRUE(DoubleClickTitle());
    ASSERT_TRUE(WaitFor([this] { return !StoredWindow().maximised; })) << "a second double click did not restore";
    EXPECT_EQ(WindowRect().size(), normal);
    EXPECT_TRUE(SearchedWords().empty()) << "restoring searched";
}

TEST_F(FirstMinuteTest, TheWholeWindowStopsAtItsSmallestSize) {
    ASSERT_TRUE(xdo.Resize(window, 200, 100));
    QRect frame;
    EXPECT_TRUE(WaitFor([&] {
        frame = FrameRect();
        return frame.width() == 500 && frame.height() == 300;
    })) << "frame "
        << frame.width() << "x" << frame.height();
}
