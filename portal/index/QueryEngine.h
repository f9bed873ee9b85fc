#pragma once

#include "portal/index/HitList.h"
#include "portal/index/ResultCache.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SearchIndex;

// Matching of the service: the query "*" (or an empty one) lists every headword; a query with
// "*" or "?" is a wildcard over the whole headword; any other query finds the headwords one of
// whose words begins with it. All comparisons are on folded (lower-case) text, and every result
// is in the global order. Results that must be built are cached per query and dictionary set.
class QueryEngine {
public:
    struct Selection {
        std::vector<size_t> indexes; // positions in the index's dictionary list, ascending
        bool all = true;
    };

    // `cacheBytes`: what the cached results may take together.
    explicit QueryEngine(const SearchIndex& index, size_t cacheResults = 256, size_t cacheBytes = 128 << 20);

    // The dictionaries a request covers: none given covers all; unknown ids are ignored.
    Selection Select(const std::vector<int64_t>& ids) const;
    std::shared_ptr<const HitList> Find(std::string_view query, const Selection& selection);
    // Row of the first hit whose whole headword matches `pattern` (a wildcard pattern), or -1;
    // `rank` receives that hit's rank.
    int64_t Locate(const HitList& hits, std::string_view pattern, uint32_t& rank) const;

    ResultCache& Cache() { return m_cache; }

private:
    std::shared_ptr<std::vector<uint32_t>> Build(const std::string& folded, const Selection& selection) const;
    // The stretch [first, last) of ranks whose headwords may begin with `literal`.
    std::pair<uint32_t, uint32_t> RankRange(const std::string& literal) const;

    const SearchIndex& m_index;
    ResultCache m_cache;
};
