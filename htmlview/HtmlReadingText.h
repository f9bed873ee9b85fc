#pragma once

#include "htmlview/HtmlTextMap.h"

#include <QString>

#include <vector>

// The text of a laid-out document as a screen reader reads it: the text map's text with each
// list item's marker ("1. ", "• ") before the item, as it is drawn, and where its lines break.
// Offsets here ("reading offsets") and in the text map convert both ways; a reading offset inside
// a marker maps to the start of its item.
class HtmlReadingText {
public:
    void Build(const HtmlTextMap& map);
    void Clear();

    const QString& Text() const { return m_strText; }
    int ToReading(int mapOffset) const;
    int ToMap(int readingOffset) const;

    // The visual line that holds `offset` (reading offsets), as [start, end): a block's text
    // broken where the layout wrapped it, each line with the spaces or line feed that end it.
    std::pair<int, int> LineAt(int offset) const;
    // The lines' starts in order, the first always 0.
    const std::vector<int>& LineStarts() const { return m_lineStarts; }

private:
    struct Marker {
        int mapOffset; // the marker stands before this map offset
        int length;
    };

    QString m_strText;
    std::vector<Marker> m_markers; // in order of mapOffset
    std::vector<int> m_lineStarts{0};
};
