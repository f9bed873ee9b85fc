#include "htmlview/HtmlReadingText.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

// What the item's marker reads as: its number for a numbered list, a bullet otherwise.
QString MarkerText(const litehtml::element* item) {
    const char* type = item->get_style_property("list-style-type", true, "disc");
    if (!type || std::strcmp(type, "none") == 0)
        return {};
    if (std::strcmp(type, "disc") == 0)
        return QStringLiteral("\u2022 ");
    if (std::strcmp(type, "circle") == 0)
        return QStringLiteral("\u25e6 ");
    if (std::strcmp(type, "square") == 0)
        return QStringLiteral("\u25aa ");
    const char* index = item->get_attr("list_index");
    return QString::fromUtf8(index ? index : "1") + QStringLiteral(". ");
}

} // namespace

void HtmlReadingText::Clear() {
    m_strText.clear();
    m_markers.clear();
    m_lineStarts.assign(1, 0);
}

void HtmlReadingText::Build(const HtmlTextMap& map) {
    Clear();
    const QString& text = map.Text();
    const auto& runs = map.Runs();

    // A list item's marker goes before the first text drawn inside it; an item within an item
    // that begins with the same text reads its marker after the outer one's.
    std::unordered_set<const litehtml::element*> marked;
    std::vector<QString> markerTexts;
    for (const HtmlTextMap::Run& run : runs) {
        std::vector<const litehtml::element*> items;
        for (auto el = run.element->parent(); el; el = el->parent()) {
            if (el->get_display() == litehtml::display_list_item && !marked.count(el.get()))
                items.push_back(el.get());
        }
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            marked.insert(*it);
            const QString marker = MarkerText(*it);
            if (marker.isEmpty())
                continue;
            m_markers.push_back({run.start, int(marker.size())});
            markerTexts.push_back(marker);
        }
    }

    int from = 0;
    for (size_t i = 0; i < m_markers.size(); ++i) {
        m_strText += QStringView(text).mid(from, m_markers[i].mapOffset - from);
        m_strText += markerTexts[i];
        from = m_markers[i].mapOffset;
    }
    m_strText += QStringView(text).mid(from);

    // Where a line begins in the map's text, before any marker that stands there.
    const auto lineStart = [this](int mapOffset) {
        int shift = 0;
        for (const Marker& marker : m_markers) {
            if (marker.mapOffset >= mapOffset)
                break;
            shift += marker.length;
        }
        return mapOffset + shift;
    };
    for (int i = 0; i < int(text.size()); ++i) {
        if (text.at(i) == QLatin1Char('\n') && i + 1 < int(text.size()))
            m_lineStarts.push_back(lineStart(i + 1));
    }
    // A run drawn clearly below the one before it, with no line feed between them, begins a line
    // that the layout wrapped.
    for (size_t i = 1; i < runs.size(); ++i) {
        const HtmlTextMap::Run& before = runs[i - 1];
        const HtmlTextMap::Run& run = runs[i];
        if (run.box.top() < before.box.top() + before.box.height() / 2)
            continue;
        const int gapStart = before.start + before.length;
        if (QStringView(text).mid(gapStart, run.start - gapStart).contains(QLatin1Char('\n')))
            continue;
        m_lineStarts.push_back(lineStart(run.start));
    }
    std::sort(m_lineStarts.begin(), m_lineStarts.end());
    m_lineStarts.erase(std::unique(m_lineStarts.begin(), m_lineStarts.end()), m_lineStarts.end());
}

int HtmlReadingText::ToReading(int mapOffset) const {
    int shift = 0;
    for (const Marker& marker : m_markers) {
        if (marker.mapOffset > mapOffset)
            break;
        shift += marker.length;
    }
    return mapOffset + shift;
}

int HtmlReadingText::ToMap(int readingOffset) const {
    int shift = 0;
    for (const Marker& marker : m_markers) {
        const int start = marker.mapOffset + shift;
        if (readingOffset < start)
            break;
        if (readingOffset < start + marker.length)
            return marker.mapOffset;
        shift += marker.length;
    }
    return readingOffset - shift;
}

std::pair<int, int> HtmlReadingText::LineAt(int offset) const {
    const int size = int(m_strText.size());
    offset = std::clamp(offset, 0, size);
    auto next = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    const int start = *(next - 1);
    return {start, next == m_lineStarts.end() ? size : *next};
}
