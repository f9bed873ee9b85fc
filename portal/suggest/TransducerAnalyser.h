#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// A compiled morphological analyser (an lttoolbox letter transducer, as the apertium language
// packages ship them) that gives the lemmas of a word form: "psa" → "pes", "šel" → "iti". The
// file is read on first use; one that is missing or cannot be read leaves the analyser empty.
// Safe to use from many threads.
class TransducerAnalyser {
public:
    // Longer words are no word forms of the analysers' languages.
    static constexpr size_t MaxLetters = 64;

    explicit TransducerAnalyser(std::string path);
    ~TransducerAnalyser();
    TransducerAnalyser(const TransducerAnalyser&) = delete;
    TransducerAnalyser& operator=(const TransducerAnalyser&) = delete;

    // Whether the file is there; does not read it.
    bool Present() const;
    // Reads the file if not yet done; false when it is missing or damaged.
    bool Open();
    bool IsOpen() const;
    // The lemmas of a folded word, folded, each once, in the analyser's order, without the word
    // itself. Empty for a word it does not know and for anything that is not one word of letters
    // of one script (control characters, digits, punctuation, Latin mixed with Cyrillic).
    std::vector<std::string> Lemmas(std::string_view folded);
    const std::string& Path() const { return m_path; }

private:
    struct Machine;

    std::string m_path;
    mutable std::mutex m_mutex;
    std::unique_ptr<Machine> m_machine;
    bool m_tried = false;
};
