/*
 * Gives the view tests a shown view, ways to load a document into it, to find where a word was
 * laid out, to send it mouse input and to measure colours in a picture. SetUp must run first: it
 * sizes and shows the view and waits until the window is exposed, so that later grabs and events
 * reach a real viewport. Word lookups read the view's text map, so they describe only the last
 * document set. The mouse helpers send events straight to the viewport in viewport coordinates, so
 * a document point from WordBox has to pass through InViewport first.
 */
#include "tests/gui/htmlview/HtmlViewFixture.h"

#include "tests/support/HtmlSamples.h"

#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>
#include <QTest>

void HtmlViewFixture::SetUp() {
    view.resize(800, 600);
    view.show();
    // An ASSERT in SetUp stops the test before its body runs when the window never appears,
    // instead of letting the test run against a view that was never drawn.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
}

void HtmlViewFixture::ShowBody(const QString& body, const QString& css) {
    view.SetHtml(QStringLiteral("<html><head><style>") + css + QStringLiteral("</style></head><body>") + body +
                 QStringLiteral("</body></html>"));
}

void HtmlViewFixture::ShowEntry(const QString& fragment) {
    const QString cssPath = HtmlSamples::StylesheetPath();
    // The lambda holds its own copy of the path. It answers only the stylesheet's own file URL;
    // every other address, including pictures the fragment names, gets empty bytes.
    view.SetResourceLoader([cssPath](const QUrl& url) {
        return url == QUrl::fromLocalFile(cssPath) ? HtmlSamples::ReadFile(cssPath) : QByteArray();
    });
    view.SetHtml(HtmlSamples::EntryPage(fragment, cssPath));
}

const HtmlTextMap::Run* HtmlViewFixture::WordRun(const QString& word, int occurrence) const {
    const HtmlTextMap& map = view.TextMap();
    for (const HtmlTextMap::Run& run : map.Runs()) {
        // occurrence counts down once for each matching run, so occurrence 1 returns the second
        // run drawn as the word. Each run is compared whole, so a word split over two runs never
        // matches.
        if (map.DrawnText(run) == word && occurrence-- == 0)
            return &run;
    }
    return nullptr;
}

QRect HtmlViewFixture::WordBox(const QString& word, int occurrence) const {
    const HtmlTextMap::Run* run = WordRun(word, occurrence);
    return run ? run->box : QRect();
}

namespace {

void Send(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

void HtmlViewFixture::Press(const QPoint& at, Qt::MouseButton button) {
    Send(view.viewport(), QEvent::MouseButtonPress, at, button, button);
}

void HtmlViewFixture::MoveHeld(const QPoint& at) {
    Send(view.viewport(), QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}

void HtmlViewFixture::Release(const QPoint& at, Qt::MouseButton button) {
    Send(view.viewport(), QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

void HtmlViewFixture::DoubleClick(const QPoint& at) {
    // What a window system delivers: press, release, double click, release.
    Click(at);
    Send(view.viewport(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Release(at);
}

void HtmlViewFixture::Drag(const QPoint& from, const QPoint& to) {
    Press(from);
    // QPoint division rounds, so the steps may not add up to the full distance; the last move goes
    // to `to` exactly. For example, from (0,0) to (10,0) the step is (3,0), giving moves at 3, 6
    // and 9, then 10.
    const QPoint step = (to - from) / 4;
    for (int i = 1; i < 4; ++i)
        MoveHeld(from + step * i);
    MoveHeld(to);
    Release(to);
}

QByteArray PngBytes(const QSize& size, const QColor& colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

namespace Pixels {

bool Near(const QColor& a, const QColor& b, int tolerance) {
    // This is the sum of the red, green and blue differences, with alpha ignored. With the default
    // 40, (255,0,0) and (230,10,5) differ by 25+10+5 = 40 and count as near.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= tolerance;
}

int Count(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& match) {
    int count = 0;
    // Clipping to the image keeps pixelColor in range. An area wholly outside the image gives an
    // empty rectangle, whose bottom is above its top, so both loops are skipped and the count is
    // zero.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += match(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

int CountNear(const QImage& image, const QRect& area, const QColor& colour, int tolerance) {
    return Count(image, area, [&](const QColor& c) { return Near(c, colour, tolerance); });
}

// The comparison is exact, alpha included. Uniting with a null QRect yields the other rectangle,
// so the first match seeds the bounds; with no match the result stays null.
QRect Bounds(const QImage& image, const QColor& colour) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace Pixels
