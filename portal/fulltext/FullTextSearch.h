#pragma once

#include "portal/index/ResultCache.h"
#include "portal/store/ConnectionPool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SearchIndex;

// Search inside entries over the store's full-text index (FullTextTable), for many worker
// threads: a fixed pool of read-only connections, opened at the start like the entry reader's,
// each with the index's tokenizer and a function of ours that scores every matching text as the
// index finds it (TextRelevance) and keeps those of the chosen dictionaries. The result is the
// global ranks of the hits, best first, ties in the global order, cached per query and
// dictionary set, so that every page of it, however deep, is a slice of the same list.
// Nothing is read or built at the start beyond two numbers of the index; a store whose index
// is missing or unreadable is still served for headwords, and says so here.
class FullTextSearch {
public:
    // More phrases make a query slow (each is counted for its weight) and are not a search.
    static constexpr size_t MaxPhrases = 16;

    struct Result {
        enum class Status { Found, NoWords, TooManyPhrases };
        Status status = Status::Found;
        ResultCache::Ranks ranks; // never null
    };

    FullTextSearch(const std::string& dbPath, size_t connections = 4, size_t cacheResults = 32,
                   size_t cacheBytes = 16 << 20);
    ~FullTextSearch();
    FullTextSearch(const FullTextSearch&) = delete;
    FullTextSearch& operator=(const FullTextSearch&) = delete;

    // Empty when the store's index can be searched; otherwise why not, in a sentence.
    const std::string& Unavailable() const { return m_unavailable; }

    // The hits of `text` in the dictionaries at these positions of `index` (all of them when
    // `all`), whose ranks the store's index names. Throws std::logic_error when Unavailable().
    Result Find(std::string_view text, const SearchIndex& index, const std::vector<size_t>& dictionaries, bool all);

    ResultCache& Cache() { return m_cache; }

private:
    class Connection;

    std::string m_unavailable;
    uint64_t m_texts = 0;
    double m_averageWords = 0;
    ResultCache m_cache;
    ConnectionPool<Connection> m_pool;
};
