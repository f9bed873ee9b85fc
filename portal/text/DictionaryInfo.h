#pragma once

#include <string>
#include <vector>

// One dictionary of the portal, as the dictionary list describes it.
struct DictionaryInfo {
    int id = 0;
    std::string name;
    std::string author;
    std::vector<std::string> languages;
    int type = 1;       // 1 general, 2 terminological, 3 the reader's own dictionary
    int lingualism = 1; // 1 monolingual, 2 multilingual
};
