#include "portal/index/ResultCache.h"

namespace {

// The records of one result besides its ranks and its key's text: the list node with the key
// and the shared pointer, the pointer's control block with the vector, and the map's node, each
// with what the allocator adds.
constexpr size_t kRecordBytes = 256;

} // namespace

ResultCache::ResultCache(size_t maxResults, size_t maxBytes) : m_maxResults(maxResults), m_maxBytes(maxBytes) {}

size_t ResultCache::Cost(const std::string& key, const std::vector<uint32_t>& ranks) {
    // The key is held twice, in the list and in the map, each copy as long as the key.
    return ranks.capacity() * sizeof(uint32_t) + 2 * key.size() + kRecordBytes;
}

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
    if (!ranks || Cost(key, *ranks) > m_maxBytes || m_maxResults == 0) {
        return;
    }
    std::lock_guard lock(m_mutex);
    const auto found = m_map.find(key);
    if (found != m_map.end()) {
        m_bytes -= Cost(found->first, *found->second->second);
        m_order.erase(found->second);
        m_map.erase(found);
    }
    m_order.emplace_front(key, ranks);
    m_map[key] = m_order.begin();
    m_bytes += Cost(key, *ranks);
    while (m_order.size() > m_maxResults || m_bytes > m_maxBytes) {
        m_bytes -= Cost(m_order.back().first, *m_order.back().second);
        m_map.erase(m_order.back().first);
        m_order.pop_back();
    }
}

void ResultCache::Clear() {
    std::lock_guard lock(m_mutex);
    m_order.clear();
    m_map.clear();
    m_bytes = 0;
}

uint64_t ResultCache::Hits() const {
    std::lock_guard lock(m_mutex);
    return m_hits;
}

uint64_t ResultCache::Misses() const {
    std::lock_guard lock(m_mutex);
    return m_misses;
}

size_t ResultCache::Bytes() const {
    std::lock_guard lock(m_mutex);
    return m_bytes;
}
