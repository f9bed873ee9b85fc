#pragma once

#include <cstdint>
#include <string>

// What a store is on disk: the SQLite file and, beside it, its index file (FILE.index), made
// together by one import and always used together.
struct StoreFormat {
    // The format of both files. Raise it whenever what an import writes changes: a table or
    // column, the index file's layout, or the entries themselves (the XHTML rules, a reader of
    // a family). `serve` refuses a store of another format, and `status` reports it, so the
    // user unit and scripts/run import again instead of serving an old store for ever.
    // 2: the index of the text inside entries; 3: the article's own rows first, no repeated
    // rows, sub-entries, ß folded as "ss".
    static constexpr uint32_t kVersion = 3;

    static std::string IndexPath(const std::string& dbPath) { return dbPath + ".index"; }
    // The end of every message about a store that has to be made again.
    static std::string Remake(const std::string& dbPath) {
        return "make the store again with: besedko-portal import --db " + dbPath;
    }
};
