/*
 * Derives the program's own paint colours from the desktop palette. Each colour first checks for a
 * high-contrast desktop and gives pure ink or paper there; otherwise it picks a fixed light or
 * dark tone by whether the window is darker than its text. Contrast is judged by WCAG relative
 * luminance.
 */
#include "search/DesktopColours.h"

#include <QPalette>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

double Luminance(const QColor& colour) {
    // Each sRGB channel in 0..1 is linearised before weighting, and the weights sum to 1, so black
    // gives 0 and white gives 1.
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

bool AtAnExtreme(const QColor& colour) {
    const double luminance = Luminance(colour);
    // At most 0.01 or at least 0.95 counts as black or white, so a grey window never makes a
    // high-contrast pair.
    return luminance <= 0.01 || luminance >= 0.95;
}

bool HighContrastPair(const QColor& background, const QColor& text) {
    return AtAnExtreme(background) && DesktopColours::ContrastRatio(background, text) >= 15.0;
}

// Pure paper and ink in the desktop's direction: white on black where the desktop is dark.
QColor Paper(const QPalette& palette) {
    return DesktopColours::IsDark(palette) ? QColor(Qt::black) : QColor(Qt::white);
}

QColor Ink(const QPalette& palette) {
    return DesktopColours::IsDark(palette) ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace

bool DesktopColours::IsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

bool DesktopColours::IsHighContrast(const QPalette& palette) {
    bool set = false;
    // The variable counts only when it parses as an integer, and then any nonzero number forces
    // high contrast on; any other value falls through to the palette test.
    const int forced = qEnvironmentVariableIntValue("BESEDKO_HIGH_CONTRAST", &set);
    if (set)
        return forced != 0;
    // Both pairs must pass: the window with its text, and the base with its text.
    return HighContrastPair(palette.color(QPalette::Window), palette.color(QPalette::WindowText)) &&
           HighContrastPair(palette.color(QPalette::Base), palette.color(QPalette::Text));
}

double DesktopColours::ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The 0.05 on each side keeps the ratio finite for black: white on black gives 1.05 / 0.05 =
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor DesktopColours::PaneBackground(const QPalette& palette) {
    if (IsHighContrast(palette))
        return Paper(palette);
    return IsDark(palette) ? QColor(43, 46, 51) : QColor(230, 230, 230);
}

QColor DesktopColours::CountText(const QPalette& palette) {
    if (IsHighContrast(palette))
        return Ink(palette);
    return IsDark(palette) ? QColor(180, 186, 194) : QColor(92, 92, 92);
}

QColor DesktopColours::CaptionBackground(const QPalette& palette) {
    if (IsHighContrast(palette))
        return Paper(palette);
    return IsDark(palette) ? QColor(51, 55, 61) : QColor(222, 222, 222);
}

QColor DesktopColours::CaptionName(const QPalette& palette) {
    // The orange is the program's mark, but it reaches only 2.2:1 on its grey.
    return IsHighContrast(palette) ? Ink(palette) : QColor(249, 104, 30);
}

QColor DesktopColours::CaptionAuthor(const QPalette& palette) {
    if (IsHighContrast(palette))
        return Ink(palette);
    return IsDark(palette) ? QColor(176, 176, 176) : QColor(144, 144, 144);
}

QColor DesktopColours::RowText(const QPalette& palette) {
    // The list's paper is the desktop's base colour, which a high-contrast desktop keeps at an extreme.
    return IsDark(palette) ? palette.color(QPalette::Text) : QColor(0, 0, 0);
}
