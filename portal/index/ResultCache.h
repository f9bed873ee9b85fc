#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// Least-recently-used cache of search results (sorted rank vectors) keyed by query and
// dictionary set, bounded by the number of results and by the ranks they hold together.
// Shared by all worker threads.
class ResultCache {
public:
    using Ranks = std::shared_ptr<const std::vector<uint32_t>>;

    ResultCache(size_t maxResults, size_t maxRanks);

    Ranks Get(const std::string& key);
    void Put(const std::string& key, Ranks ranks);

    void Clear();
    uint64_t Hits() const;
    uint64_t Misses() const;

private:
    using Order = std::list<std::pair<std::string, Ranks>>;

    size_t m_maxResults;
    size_t m_maxRanks;
    size_t m_ranks = 0;
    Order m_order; // most recently used first
    std::unordered_map<std::string, Order::iterator> m_map;
    uint64_t m_hits = 0;
    uint64_t m_misses = 0;
    mutable std::mutex m_mutex;
};
