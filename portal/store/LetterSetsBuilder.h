#pragma once

#include "portal/store/IndexLayout.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

// Builds the letter index of the headwords (see LetterKeys): for every letter and letter pair,
// the ranks of the headwords that have it. A set that holds at least one headword in 32 becomes
// a bitmap over ranks (where a bitmap is the smaller), any other a sorted list of ranks.
class LetterSetsBuilder {
public:
    // The sections of the index file that hold the letter index.
    struct Tables {
        std::vector<uint16_t> lowLetters;
        std::vector<IndexLayout::HighLetter> highLetters;
        bool overflow = false;
        std::vector<uint32_t> keys;
        std::vector<IndexLayout::LetterSet> sets;
        std::vector<uint64_t> bits;
        std::vector<uint32_t> lists;
    };

    // `folded(rank)` gives the folded headword of each rank in 0 .. count-1.
    static Tables Build(uint32_t count, const std::function<std::string_view(uint32_t)>& folded);

private:
    LetterSetsBuilder();
    uint16_t AddLetter(int32_t codePoint);
    uint16_t KnownLetter(int32_t codePoint) const;
    // Visits every single and pair key of a folded headword (a key may come twice).
    template <typename Visit> void ForEachKey(std::string_view folded, bool add, Visit visit);

    Tables m_tables;
    std::unordered_map<int32_t, uint16_t> m_highLetters;
    uint16_t m_nextLetter = 1;
};
