#include "portal/index/ResultCache.h"

ResultCache::ResultCache(size_t maxResults, size_t maxRanks) : m_maxResults(maxResults), m_maxRanks(maxRanks) {}

ResultCache::Ranks ResultCache::Get(const std::string& key) {
    std::lock_guard lock(m_mutex);
    const auto found = m_map.find(key);
    if (found == m_map.end()) {
        ++m_misses;
        return nullptr;
    }
    ++m_hits;
    m_order.splice(m_order.begin(), m_order, found->second);
    return found->second->second;
}

void ResultCache::Put(const std::string& key, Ranks ranks) {
    if (!ranks || ranks->size() > m_maxRanks || m_maxResults == 0) {
        return;
    }
    std::lock_guard lock(m_mutex);
    const auto found = m_map.find(key);
    if (found != m_map.end()) {
        m_ranks -= found->second->second->size();
        m_order.erase(found->second);
        m_map.erase(found);
    }
    m_order.emplace_front(key, ranks);
    m_map[key] = m_order.begin();
    m_ranks += ranks->size();
    while (m_order.size() > m_maxResults || m_ranks > m_maxRanks) {
        m_ranks -= m_order.back().second->size();
        m_map.erase(m_order.back().first);
        m_order.pop_back();
    }
}

void ResultCache::Clear() {
    std::lock_guard lock(m_mutex);
    m_order.clear();
    m_map.clear();
    m_ranks = 0;
}

uint64_t ResultCache::Hits() const {
    std::lock_guard lock(m_mutex);
    return m_hits;
}

uint64_t ResultCache::Misses() const {
    std::lock_guard lock(m_mutex);
    return m_misses;
}
