#pragma once

#include "htmlview/HtmlDocumentContainer.h"
#include "htmlview/HtmlSubtreeExtent.h"

#include <litehtml/el_anchor.h>
#include <litehtml/el_div.h>
#include <litehtml/el_para.h>
#include <litehtml/litehtml.h>

// A litehtml element (of the class `Base` that litehtml would make for its tag) with two things
// litehtml lacks: drawing passes over its inside when that lies outside the area being drawn
// (litehtml walks every element on every paint, 60 ms a screen for a 1 MB entry), and its text
// decoration keeps its line style (dotted, dashed, double), which litehtml drops.
template <class Base> class HtmlElement : public Base, public HtmlSubtreeExtent {
public:
    explicit HtmlElement(const std::shared_ptr<litehtml::document>& doc) : Base(doc) {}

    void draw_children(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip, litehtml::draw_flag flag,
                       int zindex) override {
        if (clip) {
            litehtml::position area = HtmlSubtreeExtent::Of(this, Container()->LayoutNumber());
            area.x += x + this->m_pos.x;
            area.y += y + this->m_pos.y;
            if (!area.does_intersect(clip))
                return;
        }
        Base::draw_children(hdc, x, y, clip, flag, zindex);
    }

    void init_font() override {
        Base::init_font();
        this->m_font = Container()->StyledFont(this->m_font, *this);
    }

private:
    HtmlDocumentContainer* Container() const {
        return static_cast<HtmlDocumentContainer*>(this->get_document()->container());
    }
};
