#pragma once

#include "portal/import/UserCatalogue.h"
#include "portal/text/DictionaryInfo.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class StoreWriter;

// The reader's own dictionaries into the store: each StarDict, DSL or XDXF file of a user
// catalogue read by its source, described by its own header (name, author, languages; a
// StarDict dictionary's languages from its file name, which names them more often than not),
// and its articles formatted as entries. A dictionary is the user type, 3.
class OwnDictionaries {
public:
    static constexpr int kType = 3;

    struct Counts {
        uint64_t entries = 0;
        uint64_t resources = 0; // sounds, pictures and files left out
        uint64_t textBytes = 0; // the dictionary's text, inflated
    };
    using Progress = std::function<void(uint64_t entries)>;

    // Adds the dictionary of `item` to `writer` with its entries, and appends one line per kind
    // of damage to `problems`. Throws std::runtime_error, having written nothing, when the file
    // cannot be read as its kind at all or holds no entry.
    static Counts Import(const UserCatalogue::Item& item, StoreWriter& writer, std::vector<std::string>& problems,
                         const Progress& progress = {});

    // The dictionary's line of the dictionary list.
    static DictionaryInfo Describe(int id, const std::string& path, std::string name, std::string author,
                                   std::vector<std::string> languages);
};
