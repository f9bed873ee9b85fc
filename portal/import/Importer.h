#pragma once

#include <cstdint>
#include <string>

// `besedko-portal import`: builds a store from a catalogue of dictd databases. The store is
// rebuilt from scratch on every run and replaces the old file only when complete, so running
// it again with the same catalogue gives the same store.
class Importer {
public:
    struct Result {
        int dictionaries = 0;
        uint64_t entries = 0;
    };

    // `showProgress`: write a progress line to standard error (rewritten in place on a terminal).
    static Result Run(const std::string& dbPath, const std::string& cataloguePath, bool showProgress,
                      const std::string& dictdDir = "/usr/share/dictd");
};
