#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// Least-recently-used cache of search results (rank vectors) keyed by query and dictionary
// set, bounded by the number of results and by the memory they take together: what each
// vector holds room for (its capacity, not its size), its key and the cache's own records of it.
// Shared by all worker threads.
class ResultCache {
public:
    using Ranks = std::shared_ptr<const std::vector<uint32_t>>;

    ResultCache(size_t maxResults, size_t maxBytes);

    Ranks Get(const std::string& key);
    // Keeps a result (one larger than the whole bound is not kept), pushing out the least
    // recently used ones until the bounds hold.
    void Put(const std::string& key, Ranks ranks);

    void Clear();
    uint64_t Hits() const;
    uint64_t Misses() const;
    // The memory the results held now take, as the bound counts it.
    size_t Bytes() const;
    // What one result of this key takes in the cache.
    static size_t Cost(const std::string& key, const std::vector<uint32_t>& ranks);

private:
    using Order = std::list<std::pair<std::string, Ranks>>;

    size_t m_maxResults;
    size_t m_maxBytes;
    size_t m_bytes = 0;
    Order m_order; // most recently used first
    std::unordered_map<std::string, Order::iterator> m_map;
    uint64_t m_hits = 0;
    uint64_t m_misses = 0;
    mutable std::mutex m_mutex;
};
