#pragma once

#include <QColor>

class QPalette;

// The colours the program paints with itself. On a light desktop they are the program's fixed
// colours; on a dark one (its window colour darker than its text) dark colours of the same rank
// take their place, so that the pane, the count, the caption and the rows stay legible. On a
// high-contrast desktop every text is pure black on white, or white on black.
class DesktopColours {
public:
    static bool IsDark(const QPalette& palette);
    // A high-contrast desktop, as its themes are made (Windows' High Contrast, GNOME's
    // HighContrast, Breeze High Contrast): both the window and the base colour are at an extreme
    // (black or white) and their texts stand out from them by at least 15:1; ordinary themes put
    // their text on a grey window. BESEDKO_HIGH_CONTRAST=1 (or 0) in the environment forces the
    // answer either way, for desktops whose palette does not tell.
    static bool IsHighContrast(const QPalette& palette);
    // The contrast ratio of two colours as WCAG defines it: 1 for equal colours, 21 for black on white.
    static double ContrastRatio(const QColor& a, const QColor& b);

    // Behind the search pane and the count label.
    static QColor PaneBackground(const QPalette& palette);
    static QColor CountText(const QPalette& palette);
    // The caption bar above the entry: its background, the dictionary's name (orange, which reads
    // on light and dark grey alike) and the author.
    static QColor CaptionBackground(const QPalette& palette);
    static QColor CaptionName(const QPalette& palette);
    static QColor CaptionAuthor(const QPalette& palette);
    // A headword in a row that is not selected.
    static QColor RowText(const QPalette& palette);
};
