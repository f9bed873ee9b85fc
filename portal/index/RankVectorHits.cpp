/*
 * Serves a HitList from a shared, sorted, read-only vector of ranks: CountBelow is a binary
 * search, and Page copies a slice of the vector.
 */
#include "portal/index/RankVectorHits.h"

#include <algorithm>

RankVectorHits::RankVectorHits(std::shared_ptr<const std::vector<uint32_t>> ranks) : m_ranks(std::move(ranks)) {}

uint64_t RankVectorHits::CountBelow(uint32_t rank) const {
    return static_cast<uint64_t>(std::lower_bound(m_ranks->begin(), m_ranks->end(), rank) - m_ranks->begin());
}

void RankVectorHits::Page(uint64_t row, uint64_t count, std::vector<uint32_t>& out) const {
    if (row >= m_ranks->size()) {
        return;
    }
    // The slice is clamped to the end: with 10 ranks, row 8 and count 5 append rows 8 and 9 only.
    const uint64_t end = std::min<uint64_t>(m_ranks->size(), row + count);
    out.insert(out.end(), m_ranks->begin() + static_cast<std::ptrdiff_t>(row),
               m_ranks->begin() + static_cast<std::ptrdiff_t>(end));
}
