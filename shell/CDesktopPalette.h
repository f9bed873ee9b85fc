#pragma once

#include <QString>

class CDesktopPaletteHost;

// Entry pages in the desktop's colours. While the desktop's palette is dark, pages link a copy of
// the stylesheet with dark colours after the light ones, written the first time it is needed and
// removed with this object; the entry shown takes the new colours as soon as the palette changes.
class CDesktopPalette {
public:
    explicit CDesktopPalette(CDesktopPaletteHost& host);
    ~CDesktopPalette();
    CDesktopPalette(const CDesktopPalette&) = delete;
    CDesktopPalette& operator=(const CDesktopPalette&) = delete;

    bool IsDark() const { return m_bDark; }
    // The stylesheet entry pages link now: the dark copy while the desktop is dark.
    QString EntryCssPath() const;
    // Reads the desktop's palette again: once at start, then whenever it changes.
    void Follow();

private:
    CDesktopPaletteHost& m_host;
    bool m_bDark = false;
    QString m_strDarkCssPath; // written the first time the desktop is dark
};
