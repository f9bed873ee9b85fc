#pragma once

#include <QColor>

class QPalette;

// The colours of what the view paints over a document from the desktop's palette: the focus
// mark (around the view and around the link the keys marked) and the selection. The palette's
// own colours are kept wherever they stand out enough; where they do not, their lightness is
// moved away from what they are painted on until they do, keeping their hue: a mark reaches 3:1
// on the page (the least for a part of the interface), the selected text 4.5:1 on the
// selection (the least for text).
class HtmlMarkColours {
public:
    static constexpr double MarkContrast = 3.0;
    static constexpr double TextContrast = 4.5;

    // The focus mark on a page whose paper is `paper`.
    static QColor FocusMark(const QPalette& palette, const QColor& paper);
    // The selection's background; its text keeps the palette's colour for selected text.
    static QColor SelectionBackground(const QPalette& palette);
    static QColor SelectionText(const QPalette& palette);

    // The contrast ratio of two colours as WCAG defines it: 1 for equal colours, 21 for black on white.
    static double ContrastRatio(const QColor& a, const QColor& b);
    // `colour` made lighter or darker, whichever leads away from `other`, until the two reach
    // `ratio`; `colour` itself when they do already.
    static QColor StandingOut(const QColor& colour, const QColor& other, double ratio);
};
