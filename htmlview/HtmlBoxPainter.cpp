/*
 * Turns litehtml's paint records into QPainter calls through static helpers that keep no state of
 * their own. Colour, Rect and IsRounded convert litehtml values, and RoundedPath builds the
 * elliptic-cornered outline that DrawBackground clips to and DrawBorders strokes. DrawBackground
 * clips and fills, then hands tiling to DrawImage; DrawBorders either strokes one rounded outline
 * or falls back to a DrawStrip per side. DrawStrip is also the line drawer for other strips, such
 * as text decorations. Painter state changes are wrapped in save/restore (DrawImage runs inside
 * DrawBackground's), so the caller's painter is left as it was.
 */
#include "htmlview/HtmlBoxPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QColor HtmlBoxPainter::Colour(const litehtml::web_color& colour) {
    return QColor(colour.red, colour.green, colour.blue, colour.alpha);
}

QRectF HtmlBoxPainter::Rect(const litehtml::position& pos) {
    return QRectF(pos.x, pos.y, pos.width, pos.height);
}

// True when any of the eight half-radii is positive; RoundedPath still draws a corner square
// unless both of that corner's halves are positive.
bool HtmlBoxPainter::IsRounded(const litehtml::border_radiuses& r) {
    return r.top_left_x > 0 || r.top_left_y > 0 || r.top_right_x > 0 || r.top_right_y > 0 || r.bottom_right_x > 0 ||
           r.bottom_right_y > 0 || r.bottom_left_x > 0 || r.bottom_left_y > 0;
}

QPainterPath HtmlBoxPainter::RoundedPath(const QRectF& rect, const litehtml::border_radiuses& r) {
    const qreal maxX = rect.width() / 2;
    const qreal maxY = rect.height() / 2;
    // Clamping each radius to half its side keeps opposite corners from crossing; e.g. a 40×20 box
    // with a 30-pixel top-left radius gets a 20×10 quarter-ellipse, and negative radii become 0.
    const auto rx = [maxX](int v) { return std::clamp<qreal>(v, 0, maxX); };
    const auto ry = [maxY](int v) { return std::clamp<qreal>(v, 0, maxY); };
    // Each corner as an ellipse quarter; a corner with a zero radius is a plain corner.
    const auto corner = [](QPainterPath& path, const QPointF& at, const QRectF& ellipse, qreal start) {
        // arcTo needs an ellipse with area, so a corner with either half-radius zero collapses to
        // the box's own vertex `at`.
        if (ellipse.width() > 0 && ellipse.height() > 0)
            path.arcTo(ellipse, start, -90);
        else
            path.lineTo(at);
    };
    QPainterPath path;
    const qreal l = rect.left(), t = rect.top(), rt = rect.right(), b = rect.bottom();
    // The path starts just past the top-left corner and runs clockwise on screen: top edge,
    // top-right arc, right edge, bottom-right, bottom edge, bottom-left, left edge, then the
    // top-left arc back to the start.
    path.moveTo(l + rx(r.top_left_x), t);
    path.lineTo(rt - rx(r.top_right_x), t);
    // Each arc starts where the preceding edge meets its ellipse (90° top, 0° right, 270° bottom,
    // 180° left) and sweeps −90°, which turns clockwise on screen because Qt's y axis points down.
    corner(path, {rt, t}, QRectF(rt - 2 * rx(r.top_right_x), t, 2 * rx(r.top_right_x), 2 * ry(r.top_right_y)), 90);
    path.lineTo(rt, b - ry(r.bottom_right_y));
    corner(path, {rt, b},
           QRectF(rt - 2 * rx(r.bottom_right_x), b - 2 * ry(r.bottom_right_y), 2 * rx(r.bottom_right_x),
                  2 * ry(r.bottom_right_y)),
           0);
    path.lineTo(l + rx(r.bottom_left_x), b);
    corner(path, {l, b}, QRectF(l, b - 2 * ry(r.bottom_left_y), 2 * rx(r.bottom_left_x), 2 * ry(r.bottom_left_y)), 270);
    path.lineTo(l, t + ry(r.top_left_y));
    corner(path, {l, t}, QRectF(l, t, 2 * rx(r.top_left_x), 2 * ry(r.top_left_y)), 180);
    path.closeSubpath();
    return path;
}

void HtmlBoxPainter::DrawBackground(QPainter* painter, const litehtml::background_paint& bg, const QImage& image) {
    const QRectF clip = Rect(bg.clip_box);
    // An empty clip box means there is nothing to paint.
    if (clip.isEmpty())
        return;
    painter->save();
    // With rounded corners the area is the rounded border box cut down to the clip box, so a
    // background clipped to an inner box still loses the outer corners.
    if (IsRounded(bg.border_radius)) {
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath area;
        area.addRect(clip);
        // IntersectClip keeps any clip the container has already pushed through set_clip.
        painter->setClipPath(RoundedPath(Rect(bg.border_box), bg.border_radius).intersected(area), Qt::IntersectClip);
    } else {
        painter->setClipRect(clip, Qt::IntersectClip);
    }
    // The colour goes under the image; a fully transparent colour is skipped.
    if (bg.color.alpha > 0)
        painter->fillRect(clip, Colour(bg.color));
    if (!image.isNull())
        DrawImage(painter, bg, image);
    painter->restore();
}

void HtmlBoxPainter::DrawImage(QPainter* painter, const litehtml::background_paint& bg, const QImage& image) {
    // litehtml's image_size wins; when it is not positive on both axes the picture's
    // device-independent size is used, so a high-DPI image is not drawn at its pixel size.
    QSizeF size(bg.image_size.width, bg.image_size.height);
    if (size.width() <= 0 || size.height() <= 0)
        size = image.deviceIndependentSize();
    const QRectF clip = Rect(bg.clip_box);
    // litehtml gives the first tile's place in document pixels, not relative to the origin box.
    const QRectF first(bg.position_x, bg.position_y, size.width(), size.height());
    const bool repeatX =
        bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
    const bool repeatY =
        bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
    // Tiles start where the first one lies and cover the clip box along the repeated axes.
    const auto start = [](qreal first0, qreal clip0, qreal step) {
        // Steps back whole tiles until at or before the clip edge; e.g. first 25, clip 0, step 10
        // gives 25 − 3·10 = −5, and first 5, clip 20 gives 5 + 10 = 15.
        return first0 - std::ceil((first0 - clip0) / step) * step;
    };
    const qreal x0 = repeatX ? start(first.x(), clip.x(), size.width()) : first.x();
    const qreal y0 = repeatY ? start(first.y(), clip.y(), size.height()) : first.y();
    // A non-repeated axis ends one pixel past its start, so that loop draws a single tile there
    // when tiles are at least a pixel long.
    const qreal x1 = repeatX ? clip.right() : first.x() + 1;
    const qreal y1 = repeatY ? clip.bottom() : first.y() + 1;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Tiles partly outside the clip box are drawn whole; the clip set by DrawBackground trims
    // them.
    for (qreal y = y0; y < y1; y += size.height()) {
        for (qreal x = x0; x < x1; x += size.width())
            painter->drawImage(QRectF(QPointF(x, y), size), image);
    }
}

void HtmlBoxPainter::DrawBorders(QPainter* painter, const litehtml::borders& b, const litehtml::position& pos) {
    const QRectF box = Rect(pos);
    const auto visible = [](const litehtml::border& side) {
        return side.width > 0 && side.style != litehtml::border_style_none &&
               side.style != litehtml::border_style_hidden && side.color.alpha > 0;
    };
    const auto same = [](const litehtml::border& x, const litehtml::border& y) {
        return x.width == y.width && x.style == y.style && x.color.red == y.color.red &&
               x.color.green == y.color.green && x.color.blue == y.color.blue && x.color.alpha == y.color.alpha;
    };
    // One stroke is used only when corners are rounded and all four sides are visible and equal in
    // width, style and colour; otherwise every side is a straight strip and no corner is rounded.
    if (IsRounded(b.radius) && visible(b.top) && same(b.top, b.right) && same(b.top, b.bottom) && same(b.top, b.left)) {
        // One stroke along the rounded outline, half the width inside the box.
        const qreal w = b.top.width;
        // Qt dash patterns are in pen widths, so dots are one width long and dashes three,
        // matching DrawStrip; double and other styles are stroked solid here.
        QPen pen(Colour(b.top.color), w);
        if (b.top.style == litehtml::border_style_dotted)
            pen.setDashPattern({1, 1});
        else if (b.top.style == litehtml::border_style_dashed)
            pen.setDashPattern({3, 3});
        // Radii shrink by half the width (truncated to int) so the stroke's centre follows the
        // inset box; e.g. width 4 and radius 10 give a path radius of 8, whose stroke covers radii
        // 6 to 10.
        litehtml::border_radiuses inner = b.radius;
        litehtml::margins half;
        half.left = half.right = half.top = half.bottom = int(w / 2);
        inner -= half;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->strokePath(RoundedPath(box.adjusted(w / 2, w / 2, -w / 2, -w / 2), inner), pen);
        painter->restore();
        return;
    }
    // Top and bottom strips run the full box width and left and right the full height, so corner
    // squares are painted twice, the later side on top.
    if (visible(b.top))
        DrawStrip(painter, QRectF(box.left(), box.top(), box.width(), b.top.width), true, b.top.style,
                  Colour(b.top.color));
    if (visible(b.bottom))
        DrawStrip(painter, QRectF(box.left(), box.bottom() - b.bottom.width, box.width(), b.bottom.width), true,
                  b.bottom.style, Colour(b.bottom.color));
    if (visible(b.left))
        DrawStrip(painter, QRectF(box.left(), box.top(), b.left.width, box.height()), false, b.left.style,
                  Colour(b.left.color));
    if (visible(b.right))
        DrawStrip(painter, QRectF(box.right() - b.right.width, box.top(), b.right.width, box.height()), false,
                  b.right.style, Colour(b.right.color));
}

void HtmlBoxPainter::DrawStrip(QPainter* painter, const QRectF& strip, bool horizontal, litehtml::border_style style,
                               const QColor& colour) {
    const qreal thickness = horizontal ? strip.height() : strip.width();
    const qreal length = horizontal ? strip.width() : strip.height();
    const auto piece = [&](qreal from, qreal size) {
        return horizontal ? QRectF(strip.x() + from, strip.y(), size, thickness)
                          : QRectF(strip.x(), strip.y() + from, thickness, size);
    };
    if (style == litehtml::border_style_dotted || style == litehtml::border_style_dashed) {
        // Square dots one thickness long, dashes three; the gaps as long as the marks.
        const qreal mark = style == litehtml::border_style_dotted ? thickness : 3 * thickness;
        // Marks start at 0 and repeat every two marks, the last one cut at the end; e.g. dashed, 2
        // thick and 16 long gives marks 0–6 and 12–16.
        for (qreal at = 0; at < length; at += 2 * mark)
            painter->fillRect(piece(at, std::min(mark, length - at)), colour);
    } else if (style == litehtml::border_style_double && thickness >= 3) {
        // Each line is a third of the thickness, rounded, laid along the two edges; e.g. thickness
        // 5 gives 2-pixel lines at offsets 0 and 3 with a 1-pixel gap.
        const qreal line = std::round(thickness / 3);
        const QRectF outer =
            horizontal ? QRectF(strip.x(), strip.y(), length, line) : QRectF(strip.x(), strip.y(), line, length);
        painter->fillRect(outer, colour);
        painter->fillRect(horizontal ? outer.translated(0, thickness - line) : outer.translated(thickness - line, 0),
                          colour);
    } else {
        painter->fillRect(strip, colour);
    }
}

void HtmlBoxPainter::DrawBullet(QPainter* painter, const litehtml::list_marker& marker, const QImage& image) {
    const QRectF box = Rect(marker.pos);
    // A picture takes precedence over the marker type and is stretched to the marker box.
    if (!image.isNull()) {
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(box, image);
        painter->restore();
        return;
    }
    const QColor colour = Colour(marker.color);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (marker.marker_type) {
    case litehtml::list_style_type_circle:
        painter->setPen(QPen(colour, 1));
        painter->setBrush(Qt::NoBrush);
        // A 1-pixel pen is centred on the path, so insetting by half a pixel keeps the ring inside
        // the box.
        painter->drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    case litehtml::list_style_type_square:
        painter->fillRect(box, colour);
        break;
    // Disc and any other type not handled above are drawn as a filled ellipse.
    default:
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawEllipse(box);
        break;
    }
    painter->restore();
}
