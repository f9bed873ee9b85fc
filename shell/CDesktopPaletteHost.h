#pragma once

#include <QString>

class CBesedkoView;

// What the desktop's colours ask of the main window: the stylesheet entry pages link on a light
// desktop, and the entry view that shows them. The main window implements it.
class CDesktopPaletteHost {
public:
    virtual QString LightCssPath() const = 0;
    // Null until the window has made its view.
    virtual CBesedkoView* FindEntryView() const = 0;

protected:
    ~CDesktopPaletteHost() = default;
};
