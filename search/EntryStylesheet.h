#pragma once

#include <QByteArray>

// The stylesheet entry pages link, made for the desktop: the light sheet alone on an ordinary
// desktop; with the dark colours after it on a dark one; with the high-contrast colours after it
// on a high-contrast one (ink and paper exchanged when that desktop is dark); with a larger base
// size after it where the desktop's text is larger. What is appended only overrides, so the page
// keeps its layout.
class EntryStylesheet {
public:
    struct Look {
        bool dark = false;
        bool highContrast = false;
        // The body's text size in pixels; the light sheet's own is BasePixels.
        int basePixels = BasePixels;
    };
    static constexpr int BasePixels = 16;

    static QByteArray Compose(const QByteArray& light, const QByteArray& dark, const QByteArray& contrast,
                              const Look& look);
    // The high-contrast sheet with its ink (#000000) and paper (#ffffff) exchanged.
    static QByteArray Inverted(const QByteArray& contrast);
};
