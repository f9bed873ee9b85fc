/*
 * Gets the letter tables in one of two ways: as spans read where they lie in an index file, or
 * built in memory and kept in m_built, with the spans pointing into it. LetterId maps a code point
 * to a letter id. Find maps a key to its set by a binary search of m_keys, whose positions match
 * those of m_sets. Needed turns a folded pattern into the sets to intersect, which are then used
 * through ForEachInAll or InAll.
 */
#include "portal/index/GramIndex.h"

#include "portal/store/IndexFile.h"
#include "portal/store/LetterKeys.h"

#include <algorithm>

GramIndex::GramIndex(const IndexFile& file)
    : m_count(file.Count()), m_overflow((file.Header().flags & IndexLayout::kLettersOverflow) != 0),
      m_lowLetters(file.Array<uint16_t>(IndexLayout::LowLetters)),
      m_highLetters(file.Array<IndexLayout::HighLetter>(IndexLayout::HighLetters)),
      m_keys(file.Array<uint32_t>(IndexLayout::SetKeys)), m_sets(file.Array<Set>(IndexLayout::Sets)),
      m_bits(file.Array<uint64_t>(IndexLayout::SetBits)), m_lists(file.Array<uint32_t>(IndexLayout::SetLists)) {}

// The spans are set in the body and point into m_built's vectors, so they are valid only while
// m_built holds those tables.
GramIndex::GramIndex(uint32_t count, const std::function<std::string_view(uint32_t)>& folded)
    : m_count(count), m_built(std::make_unique<LetterSetsBuilder::Tables>(LetterSetsBuilder::Build(count, folded))) {
    m_overflow = m_built->overflow;
    m_lowLetters = m_built->lowLetters;
    m_highLetters = m_built->highLetters;
    m_keys = m_built->keys;
    m_sets = m_built->sets;
    m_bits = m_built->bits;
    m_lists = m_built->lists;
}

// Code points below kLowLimit are looked up directly in a table; any other code point is found by
// a binary search of m_highLetters, which is sorted by code point.
int GramIndex::LetterId(int32_t codePoint) const {
    uint32_t id = 0;
    if (codePoint >= 0 && codePoint < LetterKeys::kLowLimit) {
        id = m_lowLetters[static_cast<size_t>(codePoint)];
    } else {
        const auto found =
            std::lower_bound(m_highLetters.begin(), m_highLetters.end(), codePoint,
                             [](const IndexLayout::HighLetter& l, int32_t c) { return l.codePoint < c; });
        id = found != m_highLetters.end() && found->codePoint == codePoint ? found->id : 0;
    }
    if (id == 0) {
        // A letter never seen has no headword, unless letters past the table's size were
        // lumped together: then it may be one of those.
        return m_overflow ? LetterKeys::kOther : -1;
    }
    return static_cast<int>(id);
}

const GramIndex::Set* GramIndex::Find(uint32_t key) const {
    const auto found = std::lower_bound(m_keys.begin(), m_keys.end(), key);
    if (found == m_keys.end() || *found != key) {
        return nullptr;
    }
    return &m_sets[static_cast<size_t>(found - m_keys.begin())];
}

GramIndex::Need GramIndex::Needed(std::string_view pattern) const {
    Need need;
    constexpr int kBroken = -2; // after a wildcard: the next letter has no known neighbour
    // Starting from the boundary pairs the first letter with the headword's start. "ab*" requires
    // a, (start,a), b and (a,b). "*ab" requires a, b, (a,b) and (b,end).
    int previous = LetterKeys::kBoundary;
    size_t letters = 0;
    bool other = false;
    const auto require = [&](uint32_t key) {
        const Set* set = Find(key);
        if (!set) {
            // One missing key makes the pattern impossible. Later letters are still visited, but
            // the caller drops the sets.
            need.impossible = true;
        } else if (std::find(need.sets.begin(), need.sets.end(), set) == need.sets.end()) {
            need.sets.push_back(set);
        }
    };
    LetterKeys::ForEachCodePoint(pattern, [&](int32_t c) {
        if (c == '*' || c == '?') {
            previous = kBroken;
            return;
        }
        const int id = LetterId(c);
        // This is reached only without overflow, since with overflow an unknown letter maps to
        // kOther.
        if (id < 0) {
            need.impossible = true;
            return;
        }
        ++letters;
        other = other || id == LetterKeys::kOther;
        require(LetterKeys::Single(static_cast<uint16_t>(id)));
        if (previous != kBroken) {
            require(LetterKeys::Pair(static_cast<uint16_t>(previous), static_cast<uint16_t>(id)));
        }
        previous = id;
    });
    // The end pair is required only when the pattern ends in a literal letter, not in "*" or "?".
    if (previous != kBroken && !need.impossible && letters > 0) {
        require(LetterKeys::Pair(static_cast<uint16_t>(previous), LetterKeys::kBoundary));
    }
    // Rarest first: ForEachInAll walks the first set, and the caller compares its count against
    // its other candidate sources.
    std::sort(need.sets.begin(), need.sets.end(), [](const Set* a, const Set* b) { return a->count < b->count; });
    // "*x*", "*xy*" and "*x" say no more than their sets do.
    const bool inner = pattern.size() >= 2 && pattern.front() == '*' && pattern.back() == '*' &&
                       pattern.substr(1, pattern.size() - 2).find_first_of("*?") == std::string_view::npos &&
                       (letters == 1 || letters == 2);
    const bool ending = pattern.size() >= 2 && pattern.front() == '*' &&
                        pattern.substr(1).find_first_of("*?") == std::string_view::npos && letters == 1;
    // A kOther letter stands for several code points, so its sets can hold headwords that do not
    // match, and exact must stay false.
    need.exact = !other && (inner || ending);
    return need;
}

// The bytes of the tables, whether they lie in the file or in m_built.
size_t GramIndex::MemoryBytes() const {
    return m_bits.size_bytes() + m_lists.size_bytes() + m_sets.size_bytes() + m_keys.size_bytes() +
           m_lowLetters.size_bytes() + m_highLetters.size_bytes();
}
