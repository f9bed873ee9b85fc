// What a reader does with the text: select it by dragging, by a double click (a word) or a triple
// click (a paragraph), select all, copy, and find.
#include "htmlview/HtmlMarkColours.h"
#include "tests/gui/htmlview/HtmlViewFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

class Selection : public HtmlViewFixture {
protected:
    // A heading, a paragraph with three spaces and a bold word, and a paragraph split by <br>. The
    // clipboard is cleared so the copy tests see only what they put there.
    void SetUp() override {
        HtmlViewFixture::SetUp();
        ShowBody(QStringLiteral("<h1>Naslov</h1>"
                                "<p>prva beseda   druga <b>beseda</b></p>"
                                "<p>tretji odstavek<br>nova vrstica</p>"));
        QGuiApplication::clipboard()->clear();
    }

    // Points one pixel inside a word's left or right edge, halfway down it, in viewport
    // coordinates for the mouse helpers.
    QPoint LeftOf(const QString& word, int occurrence = 0) const {
        const QRect box = WordBox(word, occurrence);
        return InViewport(QPoint(box.left() + 1, box.center().y()));
    }
    QPoint RightOf(const QString& word, int occurrence = 0) const {
        const QRect box = WordBox(word, occurrence);
        return InViewport(QPoint(box.right() - 1, box.center().y()));
    }
    QPoint Middle(const QString& word, int occurrence = 0) const {
        return InViewport(WordBox(word, occurrence).center());
    }

    static const QString AllText;
};

// Each block and each <br> gives a new line, and the run of three spaces comes out as one.
const QString Selection::AllText = QStringLiteral("Naslov\nprva beseda druga beseda\ntretji odstavek\nnova vrstica");

TEST_F(Selection, SelectAllGivesBlocksAndBreaksAsLines) {
    EXPECT_FALSE(view.HasSelection());
    view.SelectAll();
    EXPECT_TRUE(view.HasSelection());
    EXPECT_EQ(view.SelectedText(), AllText);
}

TEST_F(Selection, QuotationMarksAreTheStylesheets) {
    ShowEntry(QStringLiteral("<div class=\"entry\"><p>rek <q>beseda ni konj</q></p></div>"));
    view.SelectAll();
    // The entry stylesheet quotes with low-high marks.
    EXPECT_EQ(view.SelectedText(), QStringLiteral("rek \u201Ebeseda ni konj\u201C"));
    ShowBody(QStringLiteral("<p>rek <q>beseda</q></p>"), QStringLiteral("q::before { content: open-quote; }"));
    view.SelectAll();
    // A body stylesheet that sets only an opening quote gives the opening mark and no closing one.
    EXPECT_EQ(view.SelectedText(), QStringLiteral("rek \u201Cbeseda"));
}

TEST_F(Selection, DragSelectsFromWhereItStartsToWhereItEnds) {
    QSignalSpy changed(&view, &HtmlView::selectionChanged);
    Drag(LeftOf(QStringLiteral("prva")), RightOf(QStringLiteral("druga")));
    EXPECT_EQ(view.SelectedText(), QStringLiteral("prva beseda druga"));
    EXPECT_GE(changed.count(), 1);
    // Backwards, across a block boundary.
    Drag(RightOf(QStringLiteral("tretji")), LeftOf(QStringLiteral("beseda"), 1));
    EXPECT_EQ(view.SelectedText(), QStringLiteral("beseda\ntretji"));
}

TEST_F(Selection, SelectionIsDrawnInTheHighlightColour) {
    const QColor highlight = HtmlMarkColours::SelectionBackground(view.palette());
    const QRect box = WordBox(QStringLiteral("druga"));
    // No highlight before the double click; after it, at least half of the word's box must be
    // highlighted.
    EXPECT_EQ(Pixels::CountNear(view.RenderImage(), box, highlight, 6), 0);
    DoubleClick(Middle(QStringLiteral("druga")));
    ASSERT_EQ(view.SelectedText(), QStringLiteral("druga"));
    EXPECT_GT(Pixels::CountNear(view.RenderImage(), box, highlight, 6), box.width() * box.height() / 2);
}

TEST_F(Selection, DoubleClickSelectsTheWord) {
    DoubleClick(Middle(QStringLiteral("druga")));
    EXPECT_EQ(view.SelectedText(), QStringLiteral("druga"));
    // At the right edge of the last letter, still the word and not the space after it.
    DoubleClick(RightOf(QStringLiteral("prva")) + QPoint(1, 0));
    EXPECT_EQ(view.SelectedText(), QStringLiteral("prva"));
}

TEST_F(Selection, TripleClickSelectsTheParagraph) {
    // A double click followed by a click at the same point is a triple click.
    const QPoint at = Middle(QStringLiteral("beseda"));
    DoubleClick(at);
    Click(at);
    EXPECT_EQ(view.SelectedText(), QStringLiteral("prva beseda druga beseda"));
    const QPoint second = Middle(QStringLiteral("vrstica"));
    DoubleClick(second);
    Click(second);
    // The second paragraph includes its <br>, which comes out as a newline.
    EXPECT_EQ(view.SelectedText(), QStringLiteral("tretji odstavek\nnova vrstica"));
}

TEST_F(Selection, AClickWithoutDragClearsTheSelection) {
    view.SelectAll();
    Click(Middle(QStringLiteral("odstavek")));
    EXPECT_FALSE(view.HasSelection());
    EXPECT_EQ(view.SelectedText(), QString());
}

TEST_F(Selection, CopyPutsThePlainTextOnTheClipboard) {
    view.Copy(); // nothing selected: the clipboard is left alone
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    DoubleClick(Middle(QStringLiteral("odstavek")));
    view.Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("odstavek"));
}

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class CopyKeys : public Selection, public ::testing::WithParamInterface<KeyCase> {};

// The selection spans two lines of one paragraph, and the copy keeps the <br> as a newline.
TEST_P(CopyKeys, CopyTheSelection) {
    Drag(LeftOf(QStringLiteral("tretji")), RightOf(QStringLiteral("nova")));
    QTest::keyClick(&view, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("tretji odstavek\nnova"));
}

INSTANTIATE_TEST_SUITE_P(Keys, CopyKeys,
                         ::testing::Values(KeyCase{Qt::Key_C, Qt::ControlModifier},
                                           KeyCase{Qt::Key_Insert, Qt::ControlModifier}));

TEST_F(Selection, ControlASelectsAll) {
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.SelectedText(), AllText);
}

TEST_F(Selection, NewDocumentStartsWithoutSelection) {
    view.SelectAll();
    QSignalSpy changed(&view, &HtmlView::selectionChanged);
    ShowBody(QStringLiteral("<p>drugo</p>"));
    EXPECT_FALSE(view.HasSelection());
    // Loading the new document must clear the old selection and emit selectionChanged exactly
    // once.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(Selection, FindGoesForwardBackwardAndRound) {
    const QString& all = view.TextMap().Text();
    const int first = int(all.indexOf(QStringLiteral("beseda")));
    const int second = int(all.indexOf(QStringLiteral("beseda"), first + 1));
    ASSERT_LT(first, second);
    // Searching for "BESEDA" matches "beseda", so the search ignores case. SelectionStart is an
    // index into the text map's text.
    const auto findsAt = [&](bool backwards, int at) {
        EXPECT_TRUE(view.FindText(QStringLiteral("BESEDA"), backwards));
        EXPECT_EQ(view.SelectionStart(), at);
        EXPECT_EQ(view.SelectedText(), QStringLiteral("beseda"));
    };
    findsAt(false, first);
    findsAt(false, second);
    findsAt(false, first); // past the last one: round to the first
    findsAt(true, second); // before the first one: round to the last
    findsAt(true, first);
    // A failed search leaves the previous selection where it was.
    EXPECT_FALSE(view.FindText(QStringLiteral("ni ga")));
    EXPECT_EQ(view.SelectionStart(), first);
    // The phrase spans plain and bold text, and is still found as one.
    EXPECT_TRUE(view.FindText(QStringLiteral("druga beseda")));
    EXPECT_EQ(view.SelectedText(), QStringLiteral("druga beseda"));
}

TEST_F(Selection, FindScrollsToWhatItFound) {
    QString body;
    for (int i = 0; i < 300; ++i)
        body += QStringLiteral("<p>odstavek %1</p>").arg(i);
    // 300 paragraphs come before the word sought, so it starts far below the first screen.
    ShowBody(body + QStringLiteral("<p>iskana beseda</p>"));
    ASSERT_EQ(view.verticalScrollBar()->value(), 0);
    ASSERT_TRUE(view.FindText(QStringLiteral("iskana")));
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
    const QRect box = WordBox(QStringLiteral("iskana"));
    // After the search, the word's whole box must be inside the viewport.
    EXPECT_TRUE(view.viewport()->rect().contains(QRect(InViewport(box.topLeft()), box.size())));
}

} // namespace
