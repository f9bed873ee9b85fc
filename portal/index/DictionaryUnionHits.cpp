/*
 * Serves the hits of "*" over the sorted rank arrays of the chosen dictionaries. The constructor
 * sums the array sizes, or takes the store's total when every dictionary is chosen. CountBelow
 * adds up each array's lower_bound. Page finds the rank standing at the first row it was asked for
 * with a binary search driven by CountBelow, then merges the arrays forward from that rank.
 */
#include "portal/index/DictionaryUnionHits.h"

#include <algorithm>

DictionaryUnionHits::DictionaryUnionHits(std::vector<std::span<const uint32_t>> arrays, bool all, uint32_t total)
    : m_arrays(std::move(arrays)), m_all(all), m_total(total) {
    for (const auto& a : m_arrays) {
        m_size += a.size();
    }
    // With `all`, no method reads m_arrays, so the size is the store's total whatever the arrays
    // hold.
    if (m_all) {
        m_size = total;
    }
}

uint64_t DictionaryUnionHits::CountBelow(uint32_t rank) const {
    if (m_all) {
        // Here row equals rank, so the hits below `rank` are `rank` itself, capped at the total:
        // with a total of 100, rank 250 gives 100.
        return std::min(rank, m_total);
    }
    uint64_t n = 0;
    for (const auto& a : m_arrays) {
        n += static_cast<uint64_t>(std::lower_bound(a.begin(), a.end(), rank) - a.begin());
    }
    return n;
}

void DictionaryUnionHits::Page(uint64_t row, uint64_t count, std::vector<uint32_t>& out) const {
    if (row >= m_size || count == 0) {
        return;
    }
    const uint64_t end = std::min(m_size, row + count);
    if (m_all) {
        for (uint64_t r = row; r < end; ++r) {
            out.push_back(static_cast<uint32_t>(r));
        }
        return;
    }
    // The smallest rank x with CountBelow(x + 1) > row is the rank at `row`.
    uint64_t lo = 0;
    // Worked case: arrays {2,5} and {3}, row 1. At x=2, CountBelow(3) is 1, which is not above 1;
    // at x=3, CountBelow(4) is 2. So lo ends at 3, the second rank of the merged order 2,3,5.
    uint64_t hi = m_total;
    while (lo < hi) {
        const uint64_t mid = lo + (hi - lo) / 2;
        if (CountBelow(static_cast<uint32_t>(mid + 1)) > row) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    std::vector<size_t> cursor(m_arrays.size());
    for (size_t i = 0; i < m_arrays.size(); ++i) {
        const auto& a = m_arrays[i];
        // Each cursor starts at that array's first rank at or above lo, so the merge begins at the
        // rank found for `row`.
        cursor[i] = static_cast<size_t>(std::lower_bound(a.begin(), a.end(), static_cast<uint32_t>(lo)) - a.begin());
    }
    for (uint64_t r = row; r < end; ++r) {
        // Each step scans every array's head and takes the smallest, so one row costs time in
        // proportion to the number of arrays.
        size_t best = m_arrays.size();
        for (size_t i = 0; i < m_arrays.size(); ++i) {
            if (cursor[i] < m_arrays[i].size() &&
                (best == m_arrays.size() || m_arrays[i][cursor[i]] < m_arrays[best][cursor[best]])) {
                best = i;
            }
        }
        // Every array is used up, so fewer than `count` ranks are appended.
        if (best == m_arrays.size()) {
            break;
        }
        out.push_back(m_arrays[best][cursor[best]++]);
    }
}
