#pragma once

#include <cstdint>
#include <vector>

// The hits of one search as a list of global ranks in ascending order, however it is held.
// Every operation is logarithmic or proportional to the page asked for, never to the depth.
class HitList {
public:
    virtual ~HitList() = default;

    virtual uint64_t Size() const = 0;
    // Number of hits whose rank is below `rank`: the row at which `rank` would stand.
    virtual uint64_t CountBelow(uint32_t rank) const = 0;
    // Ranks of the rows row .. row+count-1 (fewer at the end of the list), appended to `out`.
    virtual void Page(uint64_t row, uint64_t count, std::vector<uint32_t>& out) const = 0;
};
