#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

// For every letter, and every pair of adjacent letters, the headwords that contain it; the two
// ends of a headword count as a letter of their own, so (a, end) holds the headwords that end
// in "a" and (start, k) those that begin with "k". A wildcard pattern needs every letter and
// pair of its literal runs, so the headwords that have them all are the only candidates: this
// serves "*" at the start of a pattern and text inside it without reading every headword.
// Letters are code points of the folded text. A set that holds at least one headword in 32 is
// a bitmap over ranks (where a bitmap is the smaller), any other a sorted list of ranks.
class GramIndex {
public:
    struct Set {
        uint32_t count = 0;
        bool dense = false;
        size_t offset = 0; // into the bitmap words (dense) or the rank lists
    };

    // What a pattern needs: the sets, rarest first. `impossible`: some letter or pair occurs in
    // no headword. `exact`: every headword in all the sets matches the pattern ("*x*", "*xy*"
    // and "*x"), so candidates need no further check.
    struct Need {
        std::vector<const Set*> sets;
        bool impossible = false;
        bool exact = false;
    };

    // `folded(rank)` gives the folded headword of each rank in 0 .. count-1.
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
    static constexpr uint32_t kLetters = 1024;                   // letter ids, the boundary included
    static constexpr uint16_t kBoundary = 0;                     // start or end of a headword
    static constexpr uint16_t kOther = kLetters - 1;             // every letter past the first 1022
    static constexpr uint32_t kKeys = kLetters * (kLetters + 1); // singles, then pairs

    static uint32_t SingleKey(uint16_t a) { return a; }
    static uint32_t PairKey(uint16_t a, uint16_t b) { return kLetters + a * kLetters + b; }

    uint16_t AddLetter(int32_t codePoint);
    int LetterId(int32_t codePoint) const; // -1: no headword has it
    // Visits every single and pair key of a folded headword (a key may come twice).
    template <typename Visit> void ForEachKey(std::string_view folded, bool add, Visit visit);
    const Set* Find(uint32_t key) const;
    bool Contains(const Set& set, uint32_t rank, size_t& cursor) const;

    uint32_t m_count;
    std::vector<uint16_t> m_lowLetters; // code point below 0x800 -> id, 0 for none yet
    std::unordered_map<int32_t, uint16_t> m_highLetters;
    bool m_overflow = false; // some letters share kOther
    uint16_t m_nextLetter = 1;
    std::vector<int32_t> m_slot; // key -> position in m_sets, -1 for a key no headword has
    std::vector<Set> m_sets;
    std::vector<uint64_t> m_bits;
    std::vector<uint32_t> m_lists;
};

template <typename Visit> void GramIndex::ForEachInAll(const std::vector<const Set*>& sets, Visit visit) const {
    const Set& first = *sets.front();
    if (!first.dense) {
        // Walk the rarest list; the others are tested per rank (bitmaps) or followed with a
        // cursor (lists, which are sorted like the walk).
        std::vector<size_t> cursors(sets.size(), 0);
        for (size_t i = 0; i < first.count; ++i) {
            const uint32_t rank = m_lists[first.offset + i];
            bool all = true;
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
            visit(static_cast<uint32_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(word))));
        }
    }
}
