#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How well an entry text answers a search inside entries: Okapi BM25 over the query's phrases
// (a phrase counts more the fewer texts have it, and the more often the text has it, with
// diminishing returns; a long text counts less for the same number), each phrase weighed up to
// twice as much the earlier it first stands in the text (the headword is first). So a short
// entry that names the word early, "miza: desk, table" for "table", comes before a long article
// that mentions it in passing.
class TextRelevance {
public:
    struct PhraseInText {
        uint32_t count = 0;     // how often the phrase occurs in the text
        uint32_t firstWord = 0; // the word at which it first occurs, counted from 0
    };

    // `texts`: texts in the index; `averageWords`: their mean length in words; `textsWith[i]`:
    // the number of texts that have phrase i (0 where unknown; with one phrase it does not
    // change the order and need not be counted).
    TextRelevance(uint64_t texts, double averageWords, const std::vector<uint64_t>& textsWith);

    double Score(double words, const PhraseInText* phrases, size_t count) const;

    // A sort key: ascending keys put the entries of the searched words themselves first
    // (`named`), then higher scores, and equal scores in ascending rank.
    static uint64_t SortKey(double score, uint32_t rank, bool named = false);

    // The searched words and phrases as a headword spells them: in lower case, without marks
    // (as the index's tokenizer gives them), ß as "ss", a phrase's words one blank apart.
    static std::vector<std::u32string> Names(const std::vector<std::vector<std::string>>& phrases);

private:
    static constexpr double K1 = 1.2;
    static constexpr double B = 0.75;

    double m_averageWords;
    std::vector<double> m_idf;
};
