// Scrolling by keys and wheel, laying out again when the width or the zoom changes, and
// entries far larger than a screen.
#include "tests/gui/htmlview/HtmlViewFixture.h"
#include "tests/support/HtmlSamples.h"
#include "tests/support/QtWait.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

class Scrolling : public HtmlViewFixture {
protected:
    // 200 paragraphs, and more than three pages of scrolling, so moving a page up or down never
    // reaches either end.
    void SetUp() override {
        HtmlViewFixture::SetUp();
        QString body;
        for (int i = 0; i < 200; ++i)
            body += QStringLiteral("<p>odstavek številka %1 z nekaj besedami, ki zapolnijo vrstico</p>").arg(i);
        ShowBody(body);
        ASSERT_GT(bar()->maximum(), 3 * bar()->pageStep());
    }
    QScrollBar* bar() const { return view.verticalScrollBar(); }
};

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int startPages; // where the bar stands before, in pages (-1: at the end)
    int expectedPages;
    int expectedSteps;
};

class ScrollKeys : public Scrolling, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ScrollKeys, MoveTheBar) {
    const KeyCase& c = GetParam();
    const int page = bar()->pageStep();
    const int step = bar()->singleStep();
    // Starting one single step past a page boundary lets each move be checked as whole pages plus
    // steps. For example, Down from page 1 plus 1 step must reach page 1 plus 2 steps.
    bar()->setValue(c.startPages < 0 ? bar()->maximum() : c.startPages * page + step);
    const int before = bar()->value();
    QTest::keyClick(&view, c.key, c.modifiers);
    // -1 in expectedPages stands for the bar's maximum.
    const int expected = c.expectedPages < 0 ? bar()->maximum() : c.expectedPages * page + c.expectedSteps * step;
    EXPECT_EQ(bar()->value(), expected) << "from " << before;
}

// Space must move like PageDown, and Shift+Space like PageUp.
INSTANTIATE_TEST_SUITE_P(
    Keys, ScrollKeys,
    ::testing::Values(KeyCase{Qt::Key_Down, Qt::NoModifier, 1, 1, 2}, KeyCase{Qt::Key_Up, Qt::NoModifier, 1, 1, 0},
                      KeyCase{Qt::Key_PageDown, Qt::NoModifier, 1, 2, 1},
                      KeyCase{Qt::Key_PageUp, Qt::NoModifier, 2, 1, 1}, KeyCase{Qt::Key_Space, Qt::NoModifier, 1, 2, 1},
                      KeyCase{Qt::Key_Space, Qt::ShiftModifier, 2, 1, 1},
                      KeyCase{Qt::Key_End, Qt::NoModifier, 0, -1, 0}, KeyCase{Qt::Key_Home, Qt::NoModifier, -1, 0, 0}));

TEST_F(Scrolling, WhatIsScrolledToIsDrawn) {
    bar()->setValue(bar()->maximum() / 2);
    // A grab of the viewport, as actually painted after scrolling halfway.
    const QImage shot = view.viewport()->grab().toImage();
    const QRect visible(QPoint(0, bar()->value()), view.viewport()->size());
    int words = 0;
    for (const HtmlTextMap::Run& run : view.TextMap().Runs()) {
        // Runs only partly in view are skipped, since only part of them is drawn; whitespace runs
        // draw nothing dark.
        if (!visible.contains(run.box) || run.element->is_white_space())
            continue;
        const QRect inView(InViewport(run.box.topLeft()), run.box.size());
        // Every word fully in view must have more than 5 dark pixels where the scroll puts it in
        // the viewport.
        EXPECT_GT(Pixels::Count(shot, inView, [](const QColor& c) { return c.lightness() < 128; }), 5)
            << view.TextMap().DrawnText(run).toStdString();
        ++words;
    }
    EXPECT_GT(words, 50);
}

TEST_F(Scrolling, WheelScrollsDown) {
    const QPoint at(400, 300);
    // An angle delta of -120 is one wheel notch toward the user, which must move the bar down.
    QWheelEvent wheel(QPointF(at), QPointF(view.viewport()->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_GT(bar()->value(), 0);
}

TEST_F(Scrolling, NarrowerViewLaysOutAgainTaller) {
    const QSize wide = view.DocumentSize();
    view.resize(300, 600);
    // Layout after a resize may happen later, so the test waits until the document narrows.
    WAIT_TRUE(view.DocumentSize().width() < 300);
    EXPECT_GT(view.DocumentSize().height(), wide.height());
    // The scroll range must follow the new height: the document height less the viewport height.
    EXPECT_EQ(bar()->maximum(), view.DocumentSize().height() - view.viewport()->height());
}

TEST_F(Scrolling, ZoomScalesTheDocument) {
    const QRect word = WordBox(QStringLiteral("odstavek"));
    const int width = view.DocumentSize().width();
    const int drawnWidth = InViewport(word.topRight()).x() - InViewport(word.topLeft()).x();
    // At zoom 2, the document is laid out for half the viewport width and each CSS pixel is drawn
    // twice as wide.
    view.SetZoom(2.0);
    EXPECT_EQ(view.Zoom(), 2.0);
    EXPECT_NEAR(view.DocumentSize().width(), width / 2, 1); // laid out to half the width
    const QRect zoomed = WordBox(QStringLiteral("odstavek"));
    EXPECT_NEAR(InViewport(zoomed.topRight()).x() - InViewport(zoomed.topLeft()).x(), 2 * drawnWidth, 2);
    EXPECT_GT(bar()->maximum(), 0);
}

TEST_F(Scrolling, DocumentCompleteComesAfterLayout) {
    QSize sizeWhenComplete;
    // The slot records the size as it is when the signal arrives. A non-empty size proves layout
    // ran before the signal.
    QObject::connect(&view, &HtmlView::documentComplete, &view, [&] { sizeWhenComplete = view.DocumentSize(); });
    QSignalSpy complete(&view, &HtmlView::documentComplete);
    ShowBody(QStringLiteral("<p>ena</p>"));
    EXPECT_EQ(complete.count(), 1);
    EXPECT_FALSE(sizeWhenComplete.isEmpty());
    // A new document starts at the top.
    EXPECT_EQ(bar()->value(), 0);
}

TEST_F(Scrolling, AMegabyteEntryIsLaidOutWhole) {
    const QString fragment = HtmlSamples::LargeEntry(1 << 20);
    ASSERT_GE(fragment.toUtf8().size(), 1 << 20);
    ShowEntry(fragment);
    EXPECT_GT(view.DocumentSize().height(), 100000);
    EXPECT_GT(view.TextMap().Text().size(), 500000);
    // Builds "beseda" followed by the number of entry divs, the word the test expects to find in
    // the last entry.
    const QString last = QStringLiteral("beseda%1").arg(fragment.count(QStringLiteral("class=\"entry\"")));
    ASSERT_TRUE(view.FindText(last));
    EXPECT_EQ(view.SelectedText(), last);
    // Finding the word must have scrolled more than halfway down.
    EXPECT_GT(bar()->value(), bar()->maximum() / 2);
    view.viewport()->repaint();
}

} // namespace
