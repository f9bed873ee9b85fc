// What a screen reader gets from the entry view through Qt's accessibility interfaces: the text
// that is drawn, in reading order, with the list markers; its characters, words, sentences and
// lines; the reader's caret and selection; the links as children that can be focused and
// followed; and a new document in place of the old one. (The events the view sends as these
// change are AccessibleEventsTest's; the scenario test reads the whole over AT-SPI.)
#include "tests/gui/htmlview/AccessibleEntry.h"
#include "tests/gui/htmlview/HtmlViewFixture.h"

#include "htmlview/HtmlLinkAccessible.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

namespace {

const QString& Entry = AccessibleEntryHtml;
const QString& EntryText = AccessibleEntryText;

class Accessible : public HtmlViewFixture {
protected:
    void SetUp() override {
        HtmlViewFixture::SetUp();
        ShowBody(Entry);
    }

    QAccessibleInterface* Document() const {
        return QAccessible::queryAccessibleInterface(const_cast<HtmlView*>(&view));
    }
    QAccessibleTextInterface* Text() const { return Document()->textInterface(); }
    int OffsetOf(const QString& word) const { return int(EntryText.indexOf(word)); }
};

TEST_F(Accessible, TheViewIsAReadOnlyDocumentWithText) {
    QAccessibleInterface* document = Document();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->role(), QAccessible::Document);
    EXPECT_TRUE(document->state().readOnly);
    EXPECT_TRUE(document->state().focusable);
    EXPECT_TRUE(document->state().selectableText);
    ASSERT_NE(document->textInterface(), nullptr);
}

TEST_F(Accessible, TheTextIsWhatIsDrawnInReadingOrderWithListMarkers) {
    QAccessibleTextInterface* text = Text();
    EXPECT_EQ(text->characterCount(), EntryText.size());
    EXPECT_EQ(text->text(0, text->characterCount()), EntryText);
    EXPECT_EQ(text->text(OffsetOf(QStringLiteral("desk")), OffsetOf(QStringLiteral("desk")) + 4),
              QStringLiteral("desk"));

    // Every word drawn stands in the text where its characters' boxes are the boxes it was drawn in.
    const HtmlTextMap& map = view.TextMap();
    int checked = 0;
    for (const HtmlTextMap::Run& run : map.Runs()) {
        if (run.element->is_white_space())
            continue;
        const int at = view.ReadingText().ToReading(run.start);
        EXPECT_EQ(text->text(at, at + run.length), map.DrawnText(run));
        const QRect first = text->characterRect(at);
        EXPECT_EQ(first.topLeft(), view.viewport()->mapToGlobal(InViewport(run.box.topLeft())))
            << map.DrawnText(run).toStdString();
        EXPECT_EQ(text->offsetAtPoint(first.topLeft() + QPoint(1, first.height() / 2)), at)
            << map.DrawnText(run).toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 15);
}

TEST_F(Accessible, BoundariesOfCharactersWordsSentencesAndParagraphs) {
    struct Case {
        QAccessible::TextBoundaryType type;
        const char* at; // the offset is where this text begins, plus `into`
        int into;
        const char* before;
        const char* same;
        const char* after;
    };
    const Case cases[] = {
        {QAccessible::CharBoundary, "desk", 1, "d", "e", "s"},
        // Qt's words: the punctuation and spaces between two words are a piece of their own.
        {QAccessible::WordBoundary, "board", 2, ". ", "board", ". "},
        {QAccessible::WordBoundary, "ženski", 0, ", ", "ženski", " "},
        {QAccessible::SentenceBoundary, "Še en", 3, "Drugi odstavek. ", "Še en stavek!", ""},
        {QAccessible::ParagraphBoundary, "board", 0, "1. desk, table\n", "2. board. Glej stol.\n",
         "\u2022 pogovorno\n"},
        {QAccessible::LineBoundary, "Glej", 0, "1. desk, table\n", "2. board. Glej stol.\n", "\u2022 pogovorno\n"},
    };
    QAccessibleTextInterface* text = Text();
    for (const Case& c : cases) {
        const int offset = OffsetOf(QString::fromUtf8(c.at)) + c.into;
        SCOPED_TRACE(std::string(c.at) + " type " + std::to_string(int(c.type)));
        int start = -2, end = -2;
        const QString same = text->textAtOffset(offset, c.type, &start, &end);
        EXPECT_EQ(same, QString::fromUtf8(c.same));
        EXPECT_EQ(text->text(start, end), same);
        EXPECT_LE(start, offset);
        EXPECT_GE(end, offset);
        const QString before = text->textBeforeOffset(offset, c.type, &start, &end);
        EXPECT_EQ(before, QString::fromUtf8(c.before));
        if (!before.isEmpty()) {
            EXPECT_EQ(text->text(start, end), before);
        }
        const QString after = text->textAfterOffset(offset, c.type, &start, &end);
        EXPECT_EQ(after, QString::fromUtf8(c.after));
        if (!after.isEmpty()) {
            EXPECT_EQ(text->text(start, end), after);
        }
    }
    // Past the first and the last line there is nothing more.
    int start = 0, end = 0;
    EXPECT_EQ(text->textBeforeOffset(1, QAccessible::LineBoundary, &start, &end), QString());
    EXPECT_EQ(text->textAfterOffset(text->characterCount() - 1, QAccessible::LineBoundary, &start, &end), QString());
    EXPECT_EQ(text->textAtOffset(text->characterCount() + 5, QAccessible::LineBoundary, &start, &end), QString());
}

TEST_F(Accessible, LinesAreTheLinesTheLayoutWrapped) {
    ShowBody(QStringLiteral("<p>Uvod</p><p style=\"width: 7em\">ena dve tri štiri pet šest sedem osem devet</p>"));
    QAccessibleTextInterface* text = Text();
    std::vector<QString> lines;
    QString joined;
    for (int offset = 0; offset < text->characterCount();) {
        int start = -1, end = -1;
        const QString line = text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        ASSERT_EQ(start, offset);
        ASSERT_GT(end, start);
        // Every character drawn on the line is on the same row of the screen.
        const int top = text->characterRect(start).top();
        for (int i = start; i < end; ++i) {
            if (!line.at(i - start).isSpace()) {
                EXPECT_EQ(text->characterRect(i).top(), top) << line.toStdString();
            }
        }
        lines.push_back(line);
        joined += line;
        offset = end;
    }
    EXPECT_EQ(joined, text->text(0, text->characterCount()));
    ASSERT_GE(lines.size(), 4u) << "the narrow paragraph was not wrapped";
    EXPECT_EQ(lines[0], QStringLiteral("Uvod\n"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("ena "))) << lines[1].toStdString();
    EXPECT_TRUE(lines.back().endsWith(QStringLiteral("devet"))) << lines.back().toStdString();
}

TEST_F(Accessible, TheSelectionAndTheCaretShowThroughTheInterface) {
    QAccessibleTextInterface* text = Text();
    EXPECT_EQ(text->selectionCount(), 0);

    // A double click on a word in the numbered list: the offsets count the list's markers.
    DoubleClick(InViewport(WordBox(QStringLiteral("board.")).center()));
    ASSERT_EQ(view.SelectedText(), QStringLiteral("board"));
    ASSERT_EQ(text->selectionCount(), 1);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, OffsetOf(QStringLiteral("board")));
    EXPECT_EQ(text->text(start, end), QStringLiteral("board"));
    EXPECT_EQ(text->cursorPosition(), end);

    // Dragged from right to left, the caret is where the drag went.
    Drag(InViewport(WordBox(QStringLiteral("odstavek.")).topRight() + QPoint(-1, 3)),
         InViewport(WordBox(QStringLiteral("Drugi")).topLeft() + QPoint(1, 3)));
    EXPECT_EQ(view.SelectedText(), QStringLiteral("Drugi odstavek."));
    EXPECT_EQ(text->cursorPosition(), OffsetOf(QStringLiteral("Drugi")));

    // A screen reader selects, and the view shows it; it moves the caret, and the selection goes.
    text->setSelection(0, OffsetOf(QStringLiteral("desk")), OffsetOf(QStringLiteral("table")) + 5);
    EXPECT_EQ(view.SelectedText(), QStringLiteral("desk, table"));
    text->setCursorPosition(OffsetOf(QStringLiteral("stol")));
    EXPECT_FALSE(view.HasSelection());
    EXPECT_EQ(text->selectionCount(), 0);
    EXPECT_EQ(text->cursorPosition(), OffsetOf(QStringLiteral("stol")));

    // Select all and find reach it too.
    view.SelectAll();
    text->selection(0, &start, &end);
    EXPECT_EQ(text->text(start, end), EntryText);
    ASSERT_TRUE(view.FindText(QStringLiteral("pogovorno")));
    text->selection(0, &start, &end);
    EXPECT_EQ(text->text(start, end), QStringLiteral("pogovorno"));
}

TEST_F(Accessible, LinksAreChildrenThatCanBeFocusedAndFollowed) {
    QAccessibleInterface* document = Document();
    ASSERT_EQ(document->childCount(), 2);
    QAccessibleInterface* table = document->child(0);
    QAccessibleInterface* stol = document->child(1);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(stol, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Link);
    EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("table"));
    EXPECT_EQ(stol->text(QAccessible::Name), QStringLiteral("stol"));
    EXPECT_EQ(stol->text(QAccessible::Value), QStringLiteral("/Search.aspx/stol"));
    EXPECT_EQ(stol->parent(), document);
    EXPECT_EQ(document->indexOfChild(stol), 1);
    EXPECT_TRUE(stol->state().focusable);
    EXPECT_EQ(document->childAt(stol->rect().center().x(), stol->rect().center().y()), stol);

    // The hyperlink's range is the link's text in the document's text.
    QAccessibleHyperlinkInterface* hyperlink = stol->hyperlinkInterface();
    ASSERT_NE(hyperlink, nullptr);
    EXPECT_EQ(Text()->text(hyperlink->startIndex(), hyperlink->endIndex()), QStringLiteral("stol"));
    EXPECT_EQ(hyperlink->anchorTarget(), QStringLiteral("/Search.aspx/stol"));

    // Tab marks a link, and to a reader the link has the focus.
    view.activateWindow();
    view.setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return view.hasFocus(); }));
    EXPECT_EQ(document->focusChild(), nullptr);
    QTest::keyClick(&view, Qt::Key_Tab);
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_EQ(document->focusChild(), stol);
    EXPECT_TRUE(stol->state().focused);
    EXPECT_FALSE(table->state().focused);

    // Its press action follows it, as Enter does.
    QSignalSpy activated(&view, &HtmlView::linkActivated);
    QAccessibleActionInterface* actions = table->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toString(), QStringLiteral("/Search.aspx/table"));
    EXPECT_EQ(view.FocusedLink(), 0);
}

TEST_F(Accessible, ANewDocumentReplacesTheTextAndItsOldLinksGoStale) {
    QAccessibleInterface* oldLink = Document()->child(1);
    ASSERT_NE(oldLink, nullptr);
    const QAccessible::Id oldId = QAccessible::uniqueId(oldLink);
    ShowBody(QStringLiteral("<p>stol: <a href=\"/Search.aspx/chair\">chair</a></p>"));
    EXPECT_EQ(Text()->text(0, Text()->characterCount()), QStringLiteral("stol: chair"));
    // The interface made for the old document's second link no longer stands for a link, and
    // is gone once the new document's links are asked for.
    EXPECT_FALSE(oldLink->isValid());
    EXPECT_TRUE(oldLink->text(QAccessible::Name).isEmpty());
    ASSERT_EQ(Document()->childCount(), 1);
    EXPECT_EQ(QAccessible::accessibleInterface(oldId), nullptr);
    EXPECT_EQ(Document()->child(0)->text(QAccessible::Name), QStringLiteral("chair"));
    EXPECT_EQ(Document()->child(1), nullptr);
}

} // namespace
