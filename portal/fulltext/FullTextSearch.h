#pragma once

#include "portal/index/ResultCache.h"
#include "portal/store/ConnectionPool.h"

#include <chrono>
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
//
// Each search may spend a budget of processor time and no more: a few phrases of common words
// ("n" "n n" "n n n" …) make the index compare the positions of hundreds of thousands of texts
// for each, seconds of work, where a search for words takes milliseconds. The index is stopped
// as soon as the budget is spent, and the search says so instead of answering.
class FullTextSearch {
public:
    // More phrases make a query slow (each is counted for its weight) and are not a search.
    static constexpr size_t MaxPhrases = 16;
    // "the", in a fifth of all texts, takes about 40 ms; two common words as a phrase 100 ms.
    static constexpr std::chrono::milliseconds DefaultBudget{1000};

    struct Result {
        enum class Status { Found, NoWords, TooManyPhrases, TooCostly };
        Status status = Status::Found;
        ResultCache::Ranks ranks; // never null
    };

    FullTextSearch(const std::string& dbPath, size_t connections = 4, std::chrono::milliseconds budget = DefaultBudget,
                   size_t cacheResults = 32, size_t cacheBytes = 16 << 20);
    ~FullTextSearch();
    FullTextSearch(const FullTextSearch&) = delete;
    FullTextSearch& operator=(const FullTextSearch&) = delete;

    // Empty when the store's index can be searched; otherwise why not, in a sentence.
    const std::string& Unavailable() const { return m_unavailable; }
    // The processor time one search may take.
    std::chrono::milliseconds Budget() const { return m_budget; }

    // The hits of `text` in the dictionaries at these positions of `index` (all of them when
    // `all`), whose ranks the store's index names. Throws std::logic_error when Unavailable().
    Result Find(std::string_view text, const SearchIndex& index, const std::vector<size_t>& dictionaries, bool all);

    ResultCache& Cache() { return m_cache; }

private:
    class Connection;

    std::string m_unavailable;
    std::chrono::milliseconds m_budget;
    uint64_t m_texts = 0;
    double m_averageWords = 0;
    ResultCache m_cache;
    ConnectionPool<Connection> m_pool;
};
