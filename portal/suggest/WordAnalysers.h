#pragma once

#include "portal/suggest/ExceptionLists.h"
#include "portal/suggest/TransducerAnalyser.h"

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The morphological analysers of the headword languages that have one installed: Slovene from
// the Serbo-Croatian–Slovene apertium package's Slovene analyser, English from WordNet's lists
// of irregular forms. Each is read on first use and is optional: when one is missing the
// language's suggestions come from its spelling dictionary and the headwords alone, and the log
// says so once. Safe to use from many threads.
class WordAnalysers {
public:
    using Log = std::function<void(const std::string&)>;

    struct Folders {
        std::string apertium = "/usr/share/apertium";
        std::string wordnet = "/usr/share/wordnet";
    };
    // The analysers where Debian installs them.
    WordAnalysers();
    // `log` gets one line per missing resource (default: standard error).
    explicit WordAnalysers(Folders folders, Log log = {});

    // Whether `language` (a two-letter code) has an analyser here; does not open it.
    bool Has(const std::string& language);
    // The lemmas of a folded word in `language`, folded, without the word itself; empty where
    // the language has no analyser or the analyser does not know the word.
    std::vector<std::string> Lemmas(const std::string& language, std::string_view folded);
    // The languages whose analysers have been read so far.
    std::vector<std::string> Opened() const;

private:
    // Says once that a language's analyser is missing.
    void Missing(const std::string& language, const std::string& what);

    TransducerAnalyser m_slovene;
    ExceptionLists m_english;
    Log m_log;
    std::mutex m_mutex;
    std::set<std::string> m_told;
};
