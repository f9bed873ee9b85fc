#pragma once

#include "portal/index/HitList.h"

#include <memory>

// Hits held as a sorted vector of ranks (the result of a word or wildcard search).
class RankVectorHits : public HitList {
public:
    explicit RankVectorHits(std::shared_ptr<const std::vector<uint32_t>> ranks);

    uint64_t Size() const override { return m_ranks->size(); }
    uint64_t CountBelow(uint32_t rank) const override;
    void Page(uint64_t row, uint64_t count, std::vector<uint32_t>& out) const override;

private:
    std::shared_ptr<const std::vector<uint32_t>> m_ranks;
};
