/*
 * Builds the letter index in two passes over the folded headwords. The first pass assigns letter
 * ids and counts how many headwords hold each key; those counts decide, for each key, whether it
 * becomes a bitmap or a list and where in `bits` or `lists` it sits. The second pass sets the bits
 * or writes the ranks. Letter ids live in a flat table for code points below kLowLimit and in a
 * hash map for the rest, which ends as a table sorted by code point.
 */
#include "portal/store/LetterSetsBuilder.h"

#include "portal/store/LetterKeys.h"

#include <algorithm>

LetterSetsBuilder::LetterSetsBuilder() {
    // Every code point below kLowLimit indexes this table directly. Zero marks an unassigned
    // letter, which is why ids start at 1 and 0 stays free for kBoundary.
    m_tables.lowLetters.assign(LetterKeys::kLowLimit, 0);
}

LetterSetsBuilder::Tables LetterSetsBuilder::Build(uint32_t count,
                                                   const std::function<std::string_view(uint32_t)>& folded) {
    LetterSetsBuilder builder;
    Tables& tables = builder.m_tables;
    // First pass: the letters and how many headwords have each key; `last` keeps a headword
    // from counting a key twice.
    std::vector<uint32_t> counts(LetterKeys::kKeys, 0);
    // Storing rank + 1 lets 0 mean "not yet counted" even for rank 0.
    std::vector<uint32_t> last(LetterKeys::kKeys, 0); // rank + 1 of the last headword counted
    for (uint32_t rank = 0; rank < count; ++rank) {
        builder.ForEachKey(folded(rank), true, [&](uint32_t key) {
            if (last[key] != rank + 1) {
                last[key] = rank + 1;
                ++counts[key];
            }
        });
    }
    // Each key becomes a bitmap or a list of the size the count asks for.
    const size_t words = (size_t{count} + 63) / 64;
    size_t bitWords = 0;
    size_t listRanks = 0;
    std::vector<int32_t> slot(LetterKeys::kKeys, -1);
    for (uint32_t key = 0; key < LetterKeys::kKeys; ++key) {
        if (counts[key] == 0) {
            continue;
        }
        IndexLayout::LetterSet set;
        set.count = counts[key];
        // A key is dense when it is in at least 1 of every 32 headwords. Example: with 1000
        // headwords, a count of 32 gives 1024 >= 1000, so a bitmap; 31 gives 992, so a list. The
        // product is taken in 64 bits to avoid overflow.
        set.dense = uint64_t{set.count} * 32 >= count ? 1 : 0;
        // Bitmap offsets count 64-bit words, `words` per key, and list offsets count ranks.
        set.offset = set.dense ? bitWords : listRanks;
        (set.dense ? bitWords : listRanks) += set.dense ? words : set.count;
        slot[key] = static_cast<int32_t>(tables.sets.size());
        tables.keys.push_back(key);
        tables.sets.push_back(set);
    }
    tables.bits.assign(bitWords, 0);
    tables.lists.resize(listRanks);
    // Second pass: fill them, in rank order, so every list comes out sorted.
    std::fill(last.begin(), last.end(), 0);
    // The counts are no longer needed, so the same vector becomes each key's fill cursor.
    std::vector<uint32_t>& filled = counts;
    std::fill(filled.begin(), filled.end(), 0);
    for (uint32_t rank = 0; rank < count; ++rank) {
        // This pass only looks letters up, so `folded` must return the same texts as in the first
        // pass; otherwise KnownLetter meets an unseen code point.
        builder.ForEachKey(folded(rank), false, [&](uint32_t key) {
            if (last[key] == rank + 1) {
                return;
            }
            last[key] = rank + 1;
            const IndexLayout::LetterSet& set = tables.sets[static_cast<size_t>(slot[key])];
            if (set.dense) {
                tables.bits[set.offset + rank / 64] |= uint64_t{1} << (rank % 64);
            } else {
                tables.lists[set.offset + filled[key]++] = rank;
            }
        });
    }
    for (const auto& [codePoint, id] : builder.m_highLetters) {
        tables.highLetters.push_back(IndexLayout::HighLetter{codePoint, id});
    }
    std::sort(tables.highLetters.begin(), tables.highLetters.end(),
              [](const auto& a, const auto& b) { return a.codePoint < b.codePoint; });
    return std::move(builder.m_tables);
}

uint16_t LetterSetsBuilder::AddLetter(int32_t codePoint) {
    uint16_t* id = nullptr;
    if (codePoint < LetterKeys::kLowLimit) {
        id = &m_tables.lowLetters[static_cast<size_t>(codePoint)];
    } else {
        id = &m_highLetters[codePoint];
    }
    if (*id == 0) {
        // Ids 1 to kOther - 1 are handed out in the order letters are first met. Every later
        // letter shares kOther, and the overflow flag records that this happened.
        if (m_nextLetter < LetterKeys::kOther) {
            *id = m_nextLetter++;
        } else {
            *id = LetterKeys::kOther;
            m_tables.overflow = true;
        }
    }
    return *id;
}

uint16_t LetterSetsBuilder::KnownLetter(int32_t codePoint) const {
    if (codePoint < LetterKeys::kLowLimit) {
        return m_tables.lowLetters[static_cast<size_t>(codePoint)];
    }
    // at() throws for a high code point that AddLetter never saw.
    return m_highLetters.at(codePoint);
}

// `previous` starts and ends as kBoundary, so the first and last letters pair with the boundary.
// Example: "ab" visits Single(a), Pair(0,a), Single(b), Pair(a,b), Pair(b,0). An empty headword
// visits only Pair(0,0).
template <typename Visit> void LetterSetsBuilder::ForEachKey(std::string_view folded, bool add, Visit visit) {
    uint16_t previous = LetterKeys::kBoundary;
    LetterKeys::ForEachCodePoint(folded, [&](int32_t c) {
        const uint16_t id = add ? AddLetter(c) : KnownLetter(c);
        visit(LetterKeys::Single(id));
        visit(LetterKeys::Pair(previous, id));
        previous = id;
    });
    visit(LetterKeys::Pair(previous, LetterKeys::kBoundary));
}
