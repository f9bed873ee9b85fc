#pragma once

#include <QString>

#include <map>
#include <tuple>

class CDesktopPaletteHost;

// Entry pages in the desktop's colours and text size. While the desktop's palette is dark, pages
// link a copy of the stylesheet with dark colours after the light ones; while it is high
// contrast, a copy with the high-contrast colours after them; where the desktop's text is larger
// than usual, the copy also has a larger base size. Each copy is written the first time it is
// needed and removed with this object; the entry shown takes the new look as soon as the palette
// changes.
class CDesktopPalette {
public:
    explicit CDesktopPalette(CDesktopPaletteHost& host);
    ~CDesktopPalette();
    CDesktopPalette(const CDesktopPalette&) = delete;
    CDesktopPalette& operator=(const CDesktopPalette&) = delete;

    bool IsDark() const { return m_bDark; }
    bool IsHighContrast() const { return m_bHighContrast; }
    int BasePixels() const { return m_nBasePixels; }
    // The stylesheet entry pages link now: the light one, or the copy for the desktop's palette.
    QString EntryCssPath() const;
    // Reads the desktop's palette again: once at start, then whenever it changes.
    void Follow();

private:
    // The copy for the present palette, written now if it is not there yet; empty when the light
    // stylesheet serves as it is, or when writing failed.
    QString CopyFor();

    CDesktopPaletteHost& m_host;
    bool m_bDark = false;
    bool m_bHighContrast = false;
    int m_nBasePixels = 16;
    QString m_strCopyPath;                                      // the copy pages link now, if any
    std::map<std::tuple<bool, bool, int>, QString> m_copyPaths; // written copies by their look
};
