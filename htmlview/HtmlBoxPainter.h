#pragma once

#include <litehtml/litehtml.h>

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// Draws the boxes of a litehtml document: backgrounds, borders, list bullets and the line
// patterns (solid, dotted, dashed) that borders and text decorations share.
class HtmlBoxPainter {
public:
    static QColor Colour(const litehtml::web_color& colour);
    static QRectF Rect(const litehtml::position& pos);
    static bool IsRounded(const litehtml::border_radiuses& radii);
    // The outline of `rect` with litehtml's elliptic corners.
    static QPainterPath RoundedPath(const QRectF& rect, const litehtml::border_radiuses& radii);

    static void DrawBackground(QPainter* painter, const litehtml::background_paint& bg, const QImage& image);
    static void DrawBorders(QPainter* painter, const litehtml::borders& borders, const litehtml::position& pos);
    // The bullet of a list item (disc, circle, square, or `image` unless it is null); numbered
    // markers are text.
    static void DrawBullet(QPainter* painter, const litehtml::list_marker& marker, const QImage& image);
    // A strip (a border side, an underline) in a line style: its thickness is the strip's height
    // when `horizontal`, else its width; dots and dashes repeat along its length.
    static void DrawStrip(QPainter* painter, const QRectF& strip, bool horizontal, litehtml::border_style style,
                          const QColor& colour);

private:
    static void DrawImage(QPainter* painter, const litehtml::background_paint& bg, const QImage& image);
};
