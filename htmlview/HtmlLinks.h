#pragma once

#include "htmlview/HtmlTextMap.h"

#include <QRect>
#include <QString>

#include <vector>

// The links of a laid-out document in reading order: every element with an href attribute
// that shows text (an <a>, or the inert span an entry's cross-reference becomes), with the
// boxes of its text, one per line it spans. What the keyboard moves through.
class HtmlLinks {
public:
    struct Link {
        const litehtml::element* element;
        QString href;
        std::vector<QRect> boxes; // in document pixels, one per line
        int start = 0;            // its text, as offsets into the text map's text [start, end)
        int end = 0;
        QRect Bounds() const;
    };

    void Build(const HtmlTextMap& map);
    void Clear() { m_links.clear(); }
    const std::vector<Link>& Links() const { return m_links; }

private:
    std::vector<Link> m_links;
};
