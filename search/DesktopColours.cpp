#include "search/DesktopColours.h"

#include <QPalette>

bool DesktopColours::IsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

QColor DesktopColours::PaneBackground(const QPalette& palette) {
    return IsDark(palette) ? QColor(43, 46, 51) : QColor(230, 230, 230);
}

QColor DesktopColours::CountText(const QPalette& palette) {
    return IsDark(palette) ? QColor(180, 186, 194) : QColor(92, 92, 92);
}

QColor DesktopColours::CaptionBackground(const QPalette& palette) {
    return IsDark(palette) ? QColor(51, 55, 61) : QColor(222, 222, 222);
}

QColor DesktopColours::CaptionAuthor(const QPalette& palette) {
    return IsDark(palette) ? QColor(176, 176, 176) : QColor(144, 144, 144);
}

QColor DesktopColours::RowText(const QPalette& palette) {
    return IsDark(palette) ? palette.color(QPalette::Text) : QColor(0, 0, 0);
}
