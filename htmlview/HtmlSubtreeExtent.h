#pragma once

#include <litehtml/litehtml.h>

// The area a laid-out element and everything inside it cover, remembered until the next layout.
// It lets drawing pass over the inside of a block that lies wholly outside the area being drawn.
class HtmlSubtreeExtent {
public:
    virtual ~HtmlSubtreeExtent() = default;

    // The area of `el`'s children and their insides, relative to `el`'s own position (where
    // litehtml places its children), for the layout numbered `layout`.
    static litehtml::position Of(litehtml::element* el, int layout);

private:
    int m_nLayout = -1;
    litehtml::position m_extent;
};
