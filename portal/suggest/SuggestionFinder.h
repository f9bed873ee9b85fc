#pragma once

#include "portal/index/QueryEngine.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class SearchIndex;
class SpellingDictionaries;
class WordAnalysers;

// The headwords a reader may have meant by a word that no headword equals, best first: a form
// of the same word (Slovene changes the end of a word in every case, number and person), the
// same letters without carons or accents, or a spelling one or two edits away. Candidates come
// from the word-start index (SuggestionWalk), from the word's stems in the Hunspell dictionary
// of a dictionary's language and from its lemmas in the language's morphological analyser
// (WordAnalysers), where they are installed; the spelling dictionary also tells in which
// languages the word is itself correct, and a correct word of one language is seldom a
// misspelling in another.
class SuggestionFinder {
public:
    enum class Reason { Form, Accents, Spelling };
    struct Suggestion {
        // The headword's first rank among the selected dictionaries whose language says the most
        // of the word (knows it, has no spelling dictionary, does not know it).
        uint32_t rank;
        Reason reason;
        double cost; // lower is likelier
    };

    static constexpr size_t MaxSuggestions = 10;
    // Longer words get no suggestions: no headword is that far from everything else.
    static constexpr size_t MaxLetters = 40;

    // `spelling` and `analysers` may be null: then only the index and what is given is asked.
    SuggestionFinder(const SearchIndex& index, SpellingDictionaries* spelling, WordAnalysers* analysers = nullptr);

    // Headwords equal to the word (ignoring case) are never suggested; nor is anything for an
    // empty word, a pattern with "*" or "?", or a single letter.
    std::vector<Suggestion> Find(std::string_view query, const QueryEngine::Selection& selection,
                                 size_t limit = MaxSuggestions) const;

    static const char* ReasonName(Reason reason);

private:
    const SearchIndex& m_index;
    SpellingDictionaries* m_spelling;
    WordAnalysers* m_analysers;
};
