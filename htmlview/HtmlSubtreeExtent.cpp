/*
 * Computes the rectangle that covers every descendant box by recursing over the children, shifting
 * each child's inner extent by the child's position into the parent's coordinates. A non-empty
 * result is padded by Overhang on every side. Elements that also derive from HtmlSubtreeExtent
 * cache the result keyed by the layout number, so callers must pass a new number after each
 * layout.
 */
#include "htmlview/HtmlSubtreeExtent.h"

#include <algorithm>

namespace {

// Room for what is drawn outside the boxes: decorations, slanted and overhanging glyphs.
constexpr int Overhang = 8;

void Unite(litehtml::position& area, const litehtml::position& more) {
    // A rectangle with neither width nor height positive counts as empty: it adds nothing, and an
    // empty area simply takes the other rectangle whole.
    if (more.width <= 0 && more.height <= 0)
        return;
    if (area.width <= 0 && area.height <= 0) {
        area = more;
        return;
    }
    const int right = std::max(area.right(), more.right());
    const int bottom = std::max(area.bottom(), more.bottom());
    area.x = std::min(area.x, more.x);
    area.y = std::min(area.y, more.y);
    area.width = right - area.x;
    area.height = bottom - area.y;
}

} // namespace

litehtml::position HtmlSubtreeExtent::Of(litehtml::element* el, int layout) {
    auto* remembered = dynamic_cast<HtmlSubtreeExtent*>(el);
    if (remembered && remembered->m_nLayout == layout)
        return remembered->m_extent;
    litehtml::position area(0, 0, 0, 0);
    const size_t count = el->get_children_count();
    for (size_t i = 0; i < count; ++i) {
        const litehtml::element::ptr child = el->get_child(int(i));
        Unite(area, litehtml::position(child->left(), child->top(), child->width(), child->height()));
        litehtml::position inside = Of(child.get(), layout);
        const litehtml::position& at = child->get_position();
        inside.x += at.x;
        inside.y += at.y;
        Unite(area, inside);
    }
    if (area.width > 0 || area.height > 0) {
        area.x -= Overhang;
        area.y -= Overhang;
        area.width += 2 * Overhang;
        area.height += 2 * Overhang;
    }
    if (remembered) {
        remembered->m_nLayout = layout;
        remembered->m_extent = area;
    }
    return area;
}
