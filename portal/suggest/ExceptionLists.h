#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// WordNet's lists of irregular English forms (noun.exc, verb.exc, adj.exc, adv.exc: one form a
// line, then its lemmas), which map a form to the words it is a form of: "mice" → "mouse",
// "went" → "go", "better" → "good", "well". Read on first use; a folder without them leaves the
// lists empty. Safe to use from many threads.
class ExceptionLists {
public:
    explicit ExceptionLists(std::string folder = "/usr/share/wordnet");

    // Whether the folder holds any of the lists; does not read them.
    bool Present() const;
    // Reads the lists if not yet done; false when none could be read.
    bool Open();
    bool IsOpen() const;
    // The lemmas of a folded word (or words: "brothers-in-law", "fell off"), folded, each once,
    // in the lists' order, without the word itself; empty for a word no list names.
    std::vector<std::string> Lemmas(std::string_view folded);
    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
    mutable std::mutex m_mutex;
    bool m_tried = false;
    bool m_open = false;
    std::unordered_map<std::string, std::vector<std::string>> m_lemmas;
};
