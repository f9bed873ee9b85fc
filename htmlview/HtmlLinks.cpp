#include "htmlview/HtmlLinks.h"

namespace {

// The nearest element around `el` (itself included) with an href attribute.
const litehtml::element* LinkAround(const litehtml::element* el) {
    for (; el; el = el->parent().get()) {
        if (el->get_attr("href"))
            return el;
    }
    return nullptr;
}

} // namespace

QRect HtmlLinks::Link::Bounds() const {
    QRect bounds;
    for (const QRect& box : boxes)
        bounds |= box;
    return bounds;
}

void HtmlLinks::Build(const HtmlTextMap& map) {
    m_links.clear();
    for (const HtmlTextMap::Run& run : map.Runs()) {
        const litehtml::element* link = LinkAround(run.element);
        if (!link)
            continue;
        if (m_links.empty() || m_links.back().element != link)
            m_links.push_back({link, QString::fromUtf8(link->get_attr("href")), {}, run.start, run.start});
        m_links.back().end = run.start + run.length;
        // Runs on one line join into one box; a link broken over lines gets a box per line.
        std::vector<QRect>& boxes = m_links.back().boxes;
        if (!boxes.empty() && boxes.back().top() == run.box.top() && boxes.back().bottom() == run.box.bottom())
            boxes.back() |= run.box;
        else
            boxes.push_back(run.box);
    }
}
