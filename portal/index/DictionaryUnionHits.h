#pragma once

#include "portal/index/HitList.h"

#include <span>

// Every headword of a set of dictionaries (the query "*"), read straight from the sorted
// per-dictionary rank arrays without building the union: the r-th hit is found by a binary
// search over rank values, counting each array's ranks below the candidate.
class DictionaryUnionHits : public HitList {
public:
    // `all`: the set is every dictionary of a store with `total` headwords, so row = rank.
    DictionaryUnionHits(std::vector<std::span<const uint32_t>> arrays, bool all, uint32_t total);

    uint64_t Size() const override { return m_size; }
    uint64_t CountBelow(uint32_t rank) const override;
    void Page(uint64_t row, uint64_t count, std::vector<uint32_t>& out) const override;

private:
    std::vector<std::span<const uint32_t>> m_arrays;
    bool m_all;
    uint32_t m_total;
    uint64_t m_size = 0;
};
