#pragma once

#include <QColor>

class QPalette;

// The colours the program paints with itself. On a light desktop they are the program's fixed
// colours; on a dark one (its window colour darker than its text) dark colours of the same rank
// take their place, so that the pane, the count, the caption and the rows stay legible.
class DesktopColours {
public:
    static bool IsDark(const QPalette& palette);

    // Behind the search pane and the count label.
    static QColor PaneBackground(const QPalette& palette);
    static QColor CountText(const QPalette& palette);
    // The caption bar above the entry: its background and the author's name (the dictionary's
    // name keeps its orange, which reads on both).
    static QColor CaptionBackground(const QPalette& palette);
    static QColor CaptionAuthor(const QPalette& palette);
    // A headword in a row that is not selected.
    static QColor RowText(const QPalette& palette);
};
