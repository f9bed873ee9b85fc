#pragma once

#include "htmlview/HtmlView.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

// A shown 800 × 600 view (offscreen) and the means to find words in it, press the mouse as a
// window system does, and look at what it drew.
class HtmlViewFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // A document of its own: `body` inside <html><body>, with `css` as its <style>.
    void ShowBody(const QString& body, const QString& css = QString());
    // The entry page the program composes around `fragment`, with its real stylesheet, which is
    // the only thing the loader gives out.
    void ShowEntry(const QString& fragment);

    // The box of the `occurrence`-th run drawn as `word`, in document pixels; empty when none.
    QRect WordBox(const QString& word, int occurrence = 0) const;
    const HtmlTextMap::Run* WordRun(const QString& word, int occurrence = 0) const;
    QPoint InViewport(const QPoint& documentPoint) const { return view.DocumentToViewport(documentPoint); }

    void Press(const QPoint& at, Qt::MouseButton button = Qt::LeftButton);
    void MoveHeld(const QPoint& at);
    void Release(const QPoint& at, Qt::MouseButton button = Qt::LeftButton);
    void Click(const QPoint& at) { Press(at), Release(at); }
    void DoubleClick(const QPoint& at);
    void Drag(const QPoint& from, const QPoint& to);

    HtmlView view;
};

// A picture of one colour, as PNG bytes.
QByteArray PngBytes(const QSize& size, const QColor& colour);

namespace Pixels {
bool Near(const QColor& a, const QColor& b, int tolerance = 40);
int Count(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& match);
int CountNear(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 40);
// The smallest rectangle that holds every pixel of exactly `colour`.
QRect Bounds(const QImage& image, const QColor& colour);
} // namespace Pixels
