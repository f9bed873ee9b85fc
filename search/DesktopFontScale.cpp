#include "search/DesktopFontScale.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

double DesktopFontScale::Factor() {
    const QFont font = QGuiApplication::font();
    double points = font.pointSizeF();
    if (points <= 0) {
        // A theme that gives its font in pixels: points at the screen's logical resolution.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        points = font.pixelSize() * 72.0 / (dpi > 0 ? dpi : 96.0);
    }
    return std::max(1.0, points / UsualPointSize);
}

int DesktopFontScale::Pixels(int pixels) {
    return static_cast<int>(std::lround(pixels * Factor()));
}
