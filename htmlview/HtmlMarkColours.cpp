#include "htmlview/HtmlMarkColours.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

double Luminance(const QColor& colour) {
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

} // namespace

double HtmlMarkColours::ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor HtmlMarkColours::StandingOut(const QColor& colour, const QColor& other, double ratio) {
    const QColor opaque = QColor(colour.rgb());
    if (ContrastRatio(opaque, other) >= ratio)
        return opaque;
    // Away from the other colour: darker on light paper, lighter on dark. Black or white reaches
    // any ratio up to 4.5 from one side or the other, so the walk ends there at the latest.
    const bool darker = Luminance(other) > 0.18;
    // A grey has no hue.
    const float hue = std::max(0.0f, opaque.hslHueF());
    const float saturation = opaque.hslHueF() < 0 ? 0.0f : opaque.hslSaturationF();
    float lightness = opaque.lightnessF();
    QColor moved = opaque;
    for (int step = 0; step < 100 && ContrastRatio(moved, other) < ratio; ++step) {
        lightness = std::clamp(lightness + (darker ? -0.01f : 0.01f), 0.0f, 1.0f);
        moved = QColor(QColor::fromHslF(hue, saturation, lightness).rgb()); // as it will be painted
    }
    return moved;
}

QColor HtmlMarkColours::FocusMark(const QPalette& palette, const QColor& paper) {
    return StandingOut(palette.color(QPalette::Highlight), paper, MarkContrast);
}

QColor HtmlMarkColours::SelectionText(const QPalette& palette) {
    return QColor(palette.color(QPalette::HighlightedText).rgb());
}

QColor HtmlMarkColours::SelectionBackground(const QPalette& palette) {
    return StandingOut(palette.color(QPalette::Highlight), SelectionText(palette), TextContrast);
}
