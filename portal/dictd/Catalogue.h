#pragma once

#include "portal/text/DictionaryInfo.h"

#include <string>
#include <vector>

// The catalogue file that the importer reads: one dictionary a line, tab-separated fields
//   id  name  author  languages  type  lingualism  sources  [icon]
// languages and sources are comma-separated; a source is a dictd database named without
// ".index" (relative names are looked up next to the catalogue, then in the dictd folder);
// icon is an optional PNG file. Blank lines and lines starting with "#" are ignored.
class Catalogue {
public:
    struct Item {
        DictionaryInfo info;
        std::vector<std::string> sources; // resolved base paths
        std::string iconPath;             // empty: draw one
    };

    // Throws std::runtime_error naming the line of the first fault.
    static std::vector<Item> Load(const std::string& path, const std::string& dictdDir = "/usr/share/dictd");
};
