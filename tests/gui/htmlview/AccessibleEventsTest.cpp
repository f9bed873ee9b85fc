// What the entry view tells a screen reader as it happens: the caret and the selection as they
// move, a new document with its text, and the link the keys marked as the focus. Qt hands such
// events on only while an assistive technology listens, so this program runs on a real X display
// with an accessibility bus of its own (AccessibilityBusMain.cpp), where Qt's bridge is active,
// and sees each event through Qt's update hook, where the bridge would get it.
#include "tests/gui/htmlview/AccessibleEntry.h"
#include "tests/gui/htmlview/HtmlViewFixture.h"

#include <QAccessible>
#include <QTest>

#include <vector>

namespace {

const QString& Entry = AccessibleEntryHtml;
const QString& EntryText = AccessibleEntryText;

class AccessibleEvents : public HtmlViewFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(QAccessible::isActive()) << "no assistive technology listens: the events go nowhere";
        HtmlViewFixture::SetUp();
        ShowBody(Entry);
    }
    int OffsetOf(const QString& word) const { return int(EntryText.indexOf(word)); }
};

// What the view tells a screen reader as it happens, seen through Qt's hook for the events it
// hands to the platform's bridge: every event of the view, kept as it came.
class Events {
public:
    struct Event {
        QAccessible::Event type = QAccessible::InvalidEvent;
        int child = -1;
        int cursor = -1;           // text caret and selection events
        int start = -1, end = -1;  // selection events, the changed range of a text update
        QString removed, inserted; // text updates
    };

    explicit Events(const QObject* of) {
        s_of = of;
        s_events.clear();
        QAccessible::installUpdateHandler(&Events::Record);
    }
    ~Events() {
        QAccessible::installUpdateHandler(nullptr);
        s_of = nullptr;
    }
    Events(const Events&) = delete;
    Events& operator=(const Events&) = delete;

    const std::vector<Event>& All() const { return s_events; }
    std::vector<Event> Of(QAccessible::Event type) const {
        std::vector<Event> found;
        for (const Event& event : s_events)
            if (event.type == type)
                found.push_back(event);
        return found;
    }
    void Clear() { s_events.clear(); }

private:
    static void Record(QAccessibleEvent* event) {
        if (event->object() != s_of)
            return;
        Event kept;
        kept.type = event->type();
        kept.child = event->child();
        switch (event->type()) {
        case QAccessible::TextCaretMoved:
            kept.cursor = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
            break;
        case QAccessible::TextSelectionChanged: {
            const auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
            kept.cursor = selection->cursorPosition();
            kept.start = selection->selectionStart();
            kept.end = selection->selectionEnd();
            break;
        }
        case QAccessible::TextUpdated: {
            const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
            kept.start = update->changePosition();
            kept.removed = update->textRemoved();
            kept.inserted = update->textInserted();
            break;
        }
        default:
            break;
        }
        s_events.push_back(kept);
    }

    static inline const QObject* s_of = nullptr;
    static inline std::vector<Event> s_events;
};

TEST_F(AccessibleEvents, ASelectionAndTheCaretAreToldAsTheyChange) {
    Events events(&view);
    // A double click on a word of the numbered list: offsets in the text a reader reads.
    DoubleClick(InViewport(WordBox(QStringLiteral("board.")).center()));
    ASSERT_EQ(view.SelectedText(), QStringLiteral("board"));
    const int board = OffsetOf(QStringLiteral("board"));
    std::vector<Events::Event> selections = events.Of(QAccessible::TextSelectionChanged);
    ASSERT_FALSE(selections.empty());
    EXPECT_EQ(selections.back().start, board);
    EXPECT_EQ(selections.back().end, board + 5);
    EXPECT_EQ(selections.back().cursor, board + 5);
    std::vector<Events::Event> carets = events.Of(QAccessible::TextCaretMoved);
    ASSERT_FALSE(carets.empty());
    EXPECT_EQ(carets.back().cursor, board + 5);

    // The caret alone: the selection is gone, which is told as an empty one at the caret.
    events.Clear();
    view.SetCaret(view.TextMap().Text().indexOf(QStringLiteral("stol")));
    const int stol = OffsetOf(QStringLiteral("stol"));
    selections = events.Of(QAccessible::TextSelectionChanged);
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].start, stol);
    EXPECT_EQ(selections[0].end, stol);
    carets = events.Of(QAccessible::TextCaretMoved);
    ASSERT_EQ(carets.size(), 1u);
    EXPECT_EQ(carets[0].cursor, stol);

    // Nothing changed, nothing told.
    events.Clear();
    view.SetCaret(view.TextMap().Text().indexOf(QStringLiteral("stol")));
    EXPECT_TRUE(events.All().empty());
}

TEST_F(AccessibleEvents, ANewDocumentIsToldWithItsTextAndTheFocusInIt) {
    view.activateWindow();
    view.setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return view.hasFocus(); }));
    Events events(&view);
    ShowBody(QStringLiteral("<p>stol: <a href=\"/Search.aspx/chair\">chair</a></p>"));
    const std::vector<Events::Event> updates = events.Of(QAccessible::TextUpdated);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].start, 0);
    EXPECT_EQ(updates[0].removed, EntryText);
    EXPECT_EQ(updates[0].inserted, QStringLiteral("stol: chair"));
    EXPECT_EQ(events.Of(QAccessible::ObjectReorder).size(), 1u);
    // A reader in the view reads the new document from its start.
    const std::vector<Events::Event> focus = events.Of(QAccessible::Focus);
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].child, -1);

    // Without the focus the view tells the new text, and takes no focus to itself.
    view.clearFocus();
    events.Clear();
    ShowBody(QStringLiteral("<p>miza</p>"));
    EXPECT_EQ(events.Of(QAccessible::TextUpdated).size(), 1u);
    EXPECT_TRUE(events.Of(QAccessible::Focus).empty());
}

TEST_F(AccessibleEvents, TheMarkedLinkIsToldAsTheFocus) {
    view.activateWindow();
    view.setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return view.hasFocus(); }));
    Events events(&view);
    QTest::keyClick(&view, Qt::Key_Tab);
    QTest::keyClick(&view, Qt::Key_Tab);
    std::vector<Events::Event> focus = events.Of(QAccessible::Focus);
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[0].child, 0); // "table"
    EXPECT_EQ(focus[1].child, 1); // "stol"
    // Past the last link the document has it again.
    events.Clear();
    ASSERT_TRUE(view.FocusLink(-1));
    focus = events.Of(QAccessible::Focus);
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].child, -1);
    // A link marked while the keys are elsewhere is not the reader's focus.
    view.clearFocus();
    events.Clear();
    ASSERT_TRUE(view.FocusLink(1));
    EXPECT_TRUE(events.Of(QAccessible::Focus).empty());
}

} // namespace
