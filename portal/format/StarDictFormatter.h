#pragma once

#include "portal/stardict/StarDictSource.h"

#include <cstdint>
#include <string>

// A StarDict article as entry XHTML: the first headword in bold with the article's phonetic
// fields after it, then each field in its order. Plain fields (m, l, y and the like) are a
// paragraph a line; Pango (g) and HTML (h) markup, XDXF (x) and KingSoft's XML (k) keep their
// bold, italics, line breaks and links to other words, and nothing else.
class StarDictFormatter {
public:
    // `media` (optional) grows by the pictures and sounds the markup named and we left out.
    static std::string Format(const StarDictSource::Entry& entry, uint32_t* media = nullptr);
};
