#pragma once

#include "portal/text/DictionaryInfo.h"

#include <string>

// Draws a 16×16 PNG icon for a dictionary from shapes only (no text, no display needed):
// the colour comes from the id, a book for general and a gear-like disc for terminological
// dictionaries, a figure for the reader's own, and a second page for multilingual ones.
class IconPainter {
public:
    static std::string Paint(const DictionaryInfo& info);
    // The PNG bytes of a file, or empty when it cannot be read or is not an image.
    static std::string LoadPng(const std::string& path);
};
