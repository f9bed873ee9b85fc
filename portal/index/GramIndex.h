#pragma once

#include "portal/store/IndexLayout.h"
#include "portal/store/LetterSetsBuilder.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class IndexFile;

// For every letter, and every pair of adjacent letters, the headwords that contain it; the two
// ends of a headword count as a letter of their own, so (a, end) holds the headwords that end
// in "a" and (start, k) those that begin with "k". A wildcard pattern needs every letter and
// pair of its literal runs, so the headwords that have them all are the only candidates: this
// serves "*" at the start of a pattern and text inside it without reading every headword.
// Letters are code points of the folded text (LetterKeys). A set that holds at least one
// headword in 32 is a bitmap over ranks, any other a sorted list of ranks. The import builds
// the sets (LetterSetsBuilder) and this reads them where they lie in the index file.
class GramIndex {
public:
    using Set = IndexLayout::LetterSet;

    // What a pattern needs: the sets, rarest first. `impossible`: some letter or pair occurs in
    // no headword. `exact`: every headword in all the sets matches the pattern ("*x*", "*xy*"
    // and "*x"), so candidates need no further check.
    struct Need {
        std::vector<const Set*> sets;
        bool impossible = false;
        bool exact = false;
    };

    // The letter index of a store's index file, used in place.
    explicit GramIndex(const IndexFile& file);
    // Built in memory: `folded(rank)` gives the folded headword of each rank in 0 .. count-1.
    GramIndex(uint32_t count, const std::function<std::string_view(uint32_t)>& folded);

    Need Needed(std::string_view foldedPattern) const;
    // Calls `visit(rank)` in ascending order for every rank that is in all of `sets` (rarest
    // first, at least one).
    template <typename Visit> void ForEachInAll(const std::vector<const Set*>& sets, Visit visit) const;
    // Whether `rank` is in all of `sets`. `cursors` (one per set, zero at first) follow the
    // lists; ranks asked in a row must ascend until the cursors are zeroed again.
    bool InAll(const std::vector<const Set*>& sets, uint32_t rank, std::vector<size_t>& cursors) const {
        for (size_t s = 0; s < sets.size(); ++s) {
            if (!Contains(*sets[s], rank, cursors[s])) {
                return false;
            }
        }
        return true;
    }

    size_t MemoryBytes() const;

private:
    int LetterId(int32_t codePoint) const; // -1: no headword has it
    const Set* Find(uint32_t key) const;
    bool Contains(const Set& set, uint32_t rank, size_t& cursor) const {
        if (rank >= m_count) {
            return false;
        }
        if (set.dense) {
            return (m_bits[set.offset + rank / 64] >> (rank % 64)) & 1;
        }
        const uint32_t* begin = m_lists.data() + set.offset;
        const uint32_t* at = std::lower_bound(begin + cursor, begin + set.count, rank);
        cursor = static_cast<size_t>(at - begin);
        return cursor < set.count && *at == rank;
    }

    uint32_t m_count = 0;
    bool m_overflow = false;                // some letters share LetterKeys::kOther
    std::span<const uint16_t> m_lowLetters; // code point below LetterKeys::kLowLimit -> id, 0 for none
    std::span<const IndexLayout::HighLetter> m_highLetters;
    std::span<const uint32_t> m_keys;
    std::span<const Set> m_sets;
    std::span<const uint64_t> m_bits;
    std::span<const uint32_t> m_lists;
    std::unique_ptr<LetterSetsBuilder::Tables> m_built; // what the spans show, when built in memory
};

template <typename Visit> void GramIndex::ForEachInAll(const std::vector<const Set*>& sets, Visit visit) const {
    const Set& first = *sets.front();
    if (!first.dense) {
        // Walk the rarest list; the others are tested per rank (bitmaps) or followed with a
        // cursor (lists, which are sorted like the walk).
        std::vector<size_t> cursors(sets.size(), 0);
        for (size_t i = 0; i < first.count; ++i) {
            const uint32_t rank = m_lists[first.offset + i];
            bool all = rank < m_count;
            for (size_t s = 1; s < sets.size() && all; ++s) {
                all = Contains(*sets[s], rank, cursors[s]);
            }
            if (all) {
                visit(rank);
            }
        }
        return;
    }
    // The rarest set is a bitmap, so all of them are: one pass of AND over the words.
    const size_t words = (m_count + 63) / 64;
    for (size_t w = 0; w < words; ++w) {
        uint64_t word = m_bits[first.offset + w];
        for (size_t s = 1; s < sets.size() && word; ++s) {
            word &= m_bits[sets[s]->offset + w];
        }
        for (; word; word &= word - 1) {
            const auto rank = static_cast<uint32_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(word)));
            if (rank < m_count) {
                visit(rank);
            }
        }
    }
}
