#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The Hunspell dictionaries of the languages that headwords are written in, by two-letter
// code, each opened on first use: one costs 6 to 37 MB and 0.1 to 1.3 s to read, and most
// portals need two or three of them. A language without an installed dictionary is simply
// unknown. Safe to use from many threads; one language answers one word at a time.
class SpellingDictionaries {
public:
    // `folder` holds the dictionaries as LANG_REGION.aff and .dic, as Debian installs them.
    explicit SpellingDictionaries(std::string folder = "/usr/share/hunspell");
    ~SpellingDictionaries();
    SpellingDictionaries(const SpellingDictionaries&) = delete;
    SpellingDictionaries& operator=(const SpellingDictionaries&) = delete;

    struct Word {
        bool known = false;             // a correct word of the language
        std::vector<std::string> stems; // folded, without the word itself
    };
    // Whether `language` has a dictionary; does not open it.
    bool Has(const std::string& language);
    // What the language's dictionary says of a folded word. False when the language has no
    // dictionary or cannot spell the word's letters.
    bool Look(const std::string& language, std::string_view folded, Word& word);
    // The languages opened so far.
    std::vector<std::string> Opened() const;

private:
    class Language;
    Language* Find(const std::string& language);

    std::string m_folder;
    mutable std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<Language>> m_languages; // null: none installed
};
