#include "portal/index/GramIndex.h"

#include <unicode/utf8.h>

#include <algorithm>

namespace {

constexpr int32_t kLowLimit = 0x800; // code points with a one- or two-byte UTF-8 sequence

template <typename Each> void ForEachCodePoint(std::string_view text, Each each) {
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, length, c);
        if (c >= 0) {
            each(c);
        }
    }
}

} // namespace

GramIndex::GramIndex(uint32_t count, const std::function<std::string_view(uint32_t)>& folded)
    : m_count(count), m_lowLetters(kLowLimit, 0), m_slot(kKeys, -1) {
    // First pass: the letters and how many headwords have each key; `last` keeps a headword
    // from counting a key twice.
    std::vector<uint32_t> counts(kKeys, 0);
    std::vector<uint32_t> last(kKeys, 0); // rank + 1 of the last headword counted
    for (uint32_t rank = 0; rank < count; ++rank) {
        ForEachKey(folded(rank), true, [&](uint32_t key) {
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
    for (uint32_t key = 0; key < kKeys; ++key) {
        if (counts[key] == 0) {
            continue;
        }
        Set set;
        set.count = counts[key];
        set.dense = uint64_t{set.count} * 32 >= count;
        set.offset = set.dense ? bitWords : listRanks;
        (set.dense ? bitWords : listRanks) += set.dense ? words : set.count;
        m_slot[key] = static_cast<int32_t>(m_sets.size());
        m_sets.push_back(set);
    }
    m_bits.assign(bitWords, 0);
    m_lists.resize(listRanks);
    // Second pass: fill them, in rank order, so every list comes out sorted.
    std::fill(last.begin(), last.end(), 0);
    std::vector<uint32_t>& filled = counts;
    std::fill(filled.begin(), filled.end(), 0);
    for (uint32_t rank = 0; rank < count; ++rank) {
        ForEachKey(folded(rank), false, [&](uint32_t key) {
            if (last[key] == rank + 1) {
                return;
            }
            last[key] = rank + 1;
            const Set& set = m_sets[static_cast<size_t>(m_slot[key])];
            if (set.dense) {
                m_bits[set.offset + rank / 64] |= uint64_t{1} << (rank % 64);
            } else {
                m_lists[set.offset + filled[key]++] = rank;
            }
        });
    }
}

uint16_t GramIndex::AddLetter(int32_t codePoint) {
    uint16_t* id = nullptr;
    if (codePoint < kLowLimit) {
        id = &m_lowLetters[static_cast<size_t>(codePoint)];
    } else {
        id = &m_highLetters[codePoint];
    }
    if (*id == 0) {
        if (m_nextLetter < kOther) {
            *id = m_nextLetter++;
        } else {
            *id = kOther;
            m_overflow = true;
        }
    }
    return *id;
}

int GramIndex::LetterId(int32_t codePoint) const {
    uint16_t id = 0;
    if (codePoint >= 0 && codePoint < kLowLimit) {
        id = m_lowLetters[static_cast<size_t>(codePoint)];
    } else {
        const auto found = m_highLetters.find(codePoint);
        id = found == m_highLetters.end() ? 0 : found->second;
    }
    if (id == 0) {
        // A letter never seen has no headword, unless letters past the table's size were
        // lumped together: then it may be one of those.
        return m_overflow ? kOther : -1;
    }
    return id;
}

template <typename Visit> void GramIndex::ForEachKey(std::string_view folded, bool add, Visit visit) {
    uint16_t previous = kBoundary;
    ForEachCodePoint(folded, [&](int32_t c) {
        const uint16_t id = add ? AddLetter(c) : static_cast<uint16_t>(LetterId(c));
        visit(SingleKey(id));
        visit(PairKey(previous, id));
        previous = id;
    });
    visit(PairKey(previous, kBoundary));
}

const GramIndex::Set* GramIndex::Find(uint32_t key) const {
    const int32_t slot = m_slot[key];
    return slot < 0 ? nullptr : &m_sets[static_cast<size_t>(slot)];
}

GramIndex::Need GramIndex::Needed(std::string_view pattern) const {
    Need need;
    constexpr int kBroken = -2; // after a wildcard: the next letter has no known neighbour
    int previous = kBoundary;
    size_t letters = 0;
    bool other = false;
    const auto require = [&](uint32_t key) {
        const Set* set = Find(key);
        if (!set) {
            need.impossible = true;
        } else if (std::find(need.sets.begin(), need.sets.end(), set) == need.sets.end()) {
            need.sets.push_back(set);
        }
    };
    ForEachCodePoint(pattern, [&](int32_t c) {
        if (c == '*' || c == '?') {
            previous = kBroken;
            return;
        }
        const int id = LetterId(c);
        if (id < 0) {
            need.impossible = true;
            return;
        }
        ++letters;
        other = other || id == kOther;
        require(SingleKey(static_cast<uint16_t>(id)));
        if (previous != kBroken) {
            require(PairKey(static_cast<uint16_t>(previous), static_cast<uint16_t>(id)));
        }
        previous = id;
    });
    if (previous != kBroken && !need.impossible && letters > 0) {
        require(PairKey(static_cast<uint16_t>(previous), kBoundary));
    }
    std::sort(need.sets.begin(), need.sets.end(), [](const Set* a, const Set* b) { return a->count < b->count; });
    // "*x*", "*xy*" and "*x" say no more than their sets do.
    const bool inner = pattern.size() >= 2 && pattern.front() == '*' && pattern.back() == '*' &&
                       pattern.substr(1, pattern.size() - 2).find_first_of("*?") == std::string_view::npos &&
                       (letters == 1 || letters == 2);
    const bool ending = pattern.size() >= 2 && pattern.front() == '*' &&
                        pattern.substr(1).find_first_of("*?") == std::string_view::npos && letters == 1;
    need.exact = !other && (inner || ending);
    return need;
}

bool GramIndex::Contains(const Set& set, uint32_t rank, size_t& cursor) const {
    if (set.dense) {
        return (m_bits[set.offset + rank / 64] >> (rank % 64)) & 1;
    }
    const uint32_t* begin = m_lists.data() + set.offset;
    const uint32_t* at = std::lower_bound(begin + cursor, begin + set.count, rank);
    cursor = static_cast<size_t>(at - begin);
    return cursor < set.count && *at == rank;
}

size_t GramIndex::MemoryBytes() const {
    return m_bits.size() * sizeof(uint64_t) + m_lists.size() * sizeof(uint32_t) + m_sets.size() * sizeof(Set) +
           m_slot.size() * sizeof(int32_t) + m_lowLetters.size() * sizeof(uint16_t);
}
