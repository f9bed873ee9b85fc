#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// `besedko-portal import`: builds a store from a catalogue of dictd databases and from the
// reader's own dictionaries (StarDict, DSL, XDXF: a folder of them, and files added by path,
// kept with their ids in the user catalogue beside the store). The store is rebuilt from
// scratch on every run and replaces the old file only when complete, so running it again with
// the same catalogue gives the same store. An own dictionary that cannot be read is left out
// with a line that says why, and one that is damaged is read up to the damage; the rest of the
// import goes on.
class Importer {
public:
    struct Options {
        std::string dictdDir = "/usr/share/dictd";
        std::string dictionariesDir;  // own dictionaries at any depth below it (none: empty)
        std::vector<std::string> add; // own dictionaries (or folders of them) to keep from now on
        bool showProgress = false;    // a progress line on standard error
        bool reportProblems = false;  // each problem of an own dictionary as a line on standard error
        // Told as each dictionary begins (how many are done, of how many, its name) …
        std::function<void(int done, int total, const std::string& name)> onDictionary;
        // … and through the stages that follow them (ordering, indexing, the text index).
        std::function<void(const std::string& stage, uint64_t done, uint64_t total)> onStage;
    };

    struct Result {
        int dictionaries = 0; // all of them, own ones included
        uint64_t entries = 0;
        int ownDictionaries = 0;
        int refused = 0;        // own dictionaries left out
        uint64_t resources = 0; // sounds, pictures and files of own dictionaries left out
        uint64_t ownTextBytes = 0;
        std::vector<std::string> problems; // one line each, naming the file
    };

    static Result Run(const std::string& dbPath, const std::string& cataloguePath, const Options& options);
    // `showProgress`: write a progress line to standard error (rewritten in place on a terminal).
    static Result Run(const std::string& dbPath, const std::string& cataloguePath, bool showProgress,
                      const std::string& dictdDir = "/usr/share/dictd");
};
