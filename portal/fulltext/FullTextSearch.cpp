#include "portal/fulltext/FullTextSearch.h"

#include "portal/fulltext/TextQuery.h"
#include "portal/fulltext/TextRelevance.h"
#include "portal/index/SearchIndex.h"
#include "portal/store/FullTextTable.h"
#include "portal/store/SqliteDb.h"
#include "portal/text/BaseLetters.h"
#include "portal/text/TextFolding.h"

#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <stdexcept>
#include <utility>

namespace {

const char* const kCollectorType = "besedko_text_hits";
const char* const kCollectFunction = "besedko_text_hits";

// What the scoring function fills while the index walks the matching texts.
struct Collector {
    const SearchIndex* index = nullptr;
    const std::vector<char>* member = nullptr; // by dictionary position; null: every dictionary
    const TextRelevance* relevance = nullptr;
    std::vector<TextRelevance::PhraseInText> phrases;
    std::vector<uint64_t>* keys = nullptr; // TextRelevance::SortKey of each hit
    std::vector<uint32_t> named;           // ascending: the ranks of the searched words' own entries
    uint32_t lastRank = 0;
    bool ascending = true; // whether the hits came in ascending rank
};

// Sorts the keys by their score half alone, keeping the order of equal scores: the hits came in
// ascending rank, so ties stay in the global order. Three passes of a radix sort over the 32
// bits take a fraction of what comparing whole keys takes for the hundreds of thousands of hits
// of a common word.
void SortByScore(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch) {
    scratch.resize(keys.size());
    for (const int shift : {32, 43, 54}) {
        std::array<size_t, 2048> count{};
        for (uint64_t k : keys) {
            ++count[(k >> shift) & 2047];
        }
        if (std::find(count.begin(), count.end(), keys.size()) != count.end()) {
            continue; // one bucket holds them all: this digit orders nothing
        }
        size_t sum = 0;
        for (size_t& c : count) {
            sum += std::exchange(c, sum);
        }
        for (uint64_t k : keys) {
            scratch[count[(k >> shift) & 2047]++] = k;
        }
        keys.swap(scratch);
    }
}

// Called by the index for every text that matches: scores it from its row id (rank and length)
// and where its phrases stand, and keeps it when its dictionary is chosen. Returns 0, so the
// statement itself yields no rows and the hits cost no trip through SQL.
void CollectHit(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* out, int argc, sqlite3_value** argv) {
    sqlite3_result_int(out, 0);
    auto* collector = argc > 0 ? static_cast<Collector*>(sqlite3_value_pointer(argv[0], kCollectorType)) : nullptr;
    if (!collector) {
        return;
    }
    const int64_t rowId = api->xRowid(fts);
    const uint32_t rank = FullTextTable::Rank(rowId);
    if (rowId < 0 || rank >= collector->index->Count()) {
        return; // a row the headwords do not know: a damaged store
    }
    if (collector->member && !(*collector->member)[collector->index->DictionaryIndexOf(rank)]) {
        return;
    }
    const size_t count = std::min(collector->phrases.size(), static_cast<size_t>(std::max(0, api->xPhraseCount(fts))));
    for (size_t p = 0; p < count; ++p) {
        TextRelevance::PhraseInText& phrase = collector->phrases[p];
        phrase = {};
        Fts5PhraseIter it;
        int column = -1;
        int offset = -1;
        for (api->xPhraseFirst(fts, static_cast<int>(p), &it, &column, &offset); column >= 0;
             api->xPhraseNext(fts, &it, &column, &offset)) {
            if (phrase.count++ == 0) {
                phrase.firstWord = static_cast<uint32_t>(std::max(offset, 0));
            }
        }
    }
    const double score = collector->relevance->Score(FullTextTable::Words(rowId), collector->phrases.data(), count);
    collector->ascending = collector->ascending && (collector->keys->empty() || rank > collector->lastRank);
    collector->lastRank = rank;
    collector->keys->push_back(TextRelevance::SortKey(
        score, rank, std::binary_search(collector->named.begin(), collector->named.end(), rank)));
}

// How many word-start ranges one search may look up for its names. A sound index continues only
// the few spellings its headwords have; one whose order is damaged may seem to continue every
// spelling of every letter, which would be a walk without end.
constexpr size_t kMostSpellingSteps = 4096;

// Extends `prefix` by each spelling of name[at] (the letter or any of its marked forms) that some
// word start continues, down to whole headwords spelt `name` without their marks.
void WalkSpellings(const SearchIndex& index, const std::u32string& name, size_t at, const std::string& prefix,
                   std::vector<uint32_t>& ranks, size_t& steps) {
    if (at == name.size()) {
        // The word starts whose text from there is the whole prefix come first in its range.
        const auto [first, last] = index.WordStartRange(prefix);
        for (auto w = first; w != last; ++w) {
            const std::string_view text = index.Folded(w->rank);
            if (w->offset >= text.size() || text.substr(w->offset) != prefix) {
                break;
            }
            if (w->offset == 0) {
                ranks.push_back(w->rank);
            }
        }
        return;
    }
    for (const int32_t c : BaseLetters::Variants(static_cast<int32_t>(name[at]))) {
        if (u_tolower(c) != c) {
            continue; // headwords are folded to lower case
        }
        if (++steps > kMostSpellingSteps) {
            return;
        }
        std::string longer = prefix;
        TextFolding::AppendCodePoint(longer, c);
        const auto [first, last] = index.WordStartRange(longer);
        if (first != last) {
            WalkSpellings(index, name, at + 1, longer, ranks, steps);
        }
    }
}

// The ranks whose headword is one of `names` ignoring its marks ("Čaša" for "casa"), found in the
// index of word starts rather than by reading the headword of every hit: a common word has
// hundreds of thousands.
std::vector<uint32_t> NamedRanks(const SearchIndex& index, const std::vector<std::u32string>& names) {
    std::vector<uint32_t> ranks;
    size_t steps = 0;
    for (const std::u32string& name : names) {
        if (!name.empty()) {
            WalkSpellings(index, name, 0, std::string(), ranks, steps);
        }
    }
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    return ranks;
}

// The processor time this thread has spent, in nanoseconds.
int64_t ThreadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// How many steps of SQLite's machine pass between two looks at the clock: the index's reads of
// its pages are steps too, so even a search that finds nothing for a long while looks every
// few milliseconds.
constexpr int kStepsBetweenLooks = 1000;

} // namespace

class FullTextSearch::Connection {
public:
    explicit Connection(const std::string& path) : m_db(path, SqliteDb::Mode::ReadOnly) {
        sqlite3* handle = m_db.Handle();
        fts5_api* api = nullptr;
        {
            auto get = m_db.Prepare("SELECT fts5(?1)");
            get.BindPointer(1, &api, "fts5_api_ptr");
            get.Step();
        }
        if (!api || api->iVersion < 2) {
            throw std::runtime_error("this SQLite has no full-text search (FTS5)");
        }
        void* tokenizerData = nullptr;
        std::vector<const char*> arguments(std::begin(FullTextTable::TokenizerArguments),
                                           std::end(FullTextTable::TokenizerArguments));
        if (api->xFindTokenizer(api, FullTextTable::TokenizerName, &tokenizerData, &m_tokenizer) != SQLITE_OK ||
            m_tokenizer.xCreate(tokenizerData, arguments.data(), static_cast<int>(arguments.size()),
                                &m_tokenizerInstance) != SQLITE_OK) {
            throw std::runtime_error(std::string("no tokenizer ") + FullTextTable::TokenizerName);
        }
        if (api->xCreateFunction(api, kCollectFunction, nullptr, CollectHit, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("cannot register ") + kCollectFunction + ": " +
                                     sqlite3_errmsg(handle));
        }
        sqlite3_progress_handler(handle, kStepsBetweenLooks, &Connection::Progress, this);
        const std::string table = FullTextTable::Name;
        m_hits = std::make_unique<SqliteDb::Statement>(m_db.Prepare("SELECT 1 FROM " + table + " WHERE " + table +
                                                                    " MATCH ?1 AND " + kCollectFunction + "(" + table +
                                                                    ", ?2)"));
        m_count = std::make_unique<SqliteDb::Statement>(
            m_db.Prepare("SELECT count(*) FROM " + table + " WHERE " + table + " MATCH ?1"));
    }

    ~Connection() {
        m_hits.reset();
        m_count.reset();
        if (m_tokenizerInstance) {
            m_tokenizer.xDelete(m_tokenizerInstance);
        }
    }

    SqliteDb& Db() { return m_db; }
    // Kept from search to search, so that a common word's hundreds of thousands of hits do not
    // take fresh memory every time; a very large one is given back.
    std::vector<uint64_t>& Keys() { return m_keys; }
    std::vector<uint64_t>& Scratch() { return m_scratch; }
    void TrimBuffers() {
        for (auto* buffer : {&m_keys, &m_scratch}) {
            buffer->clear();
            if (buffer->capacity() > (1u << 18)) {
                buffer->shrink_to_fit();
            }
        }
    }

    std::vector<std::string> Tokenize(std::string_view text) {
        std::vector<std::string> words;
        const auto add = [](void* context, int flags, const char* token, int size, int, int) {
            if ((flags & FTS5_TOKEN_COLOCATED) == 0 && size > 0) {
                static_cast<std::vector<std::string>*>(context)->emplace_back(token, static_cast<size_t>(size));
            }
            return SQLITE_OK;
        };
        m_tokenizer.xTokenize(m_tokenizerInstance, &words, FTS5_TOKENIZE_QUERY, text.data(),
                              static_cast<int>(text.size()), add);
        return words;
    }

    // From now on the statements of this connection stop once `budget` more processor time of
    // this thread is spent; Spent() then tells why they threw.
    void StartBudget(std::chrono::milliseconds budget) {
        m_spent = false;
        m_deadline = ThreadCpuNanoseconds() + std::chrono::duration_cast<std::chrono::nanoseconds>(budget).count();
    }
    void EndBudget() { m_deadline = 0; }
    bool Spent() const { return m_spent; }

    uint64_t Count(const std::string& expression) {
        m_count->Bind(1, expression);
        uint64_t count = 0;
        try {
            count = m_count->Step() ? static_cast<uint64_t>(m_count->Int(0)) : 0;
        } catch (...) {
            m_count->Reset();
            throw;
        }
        m_count->Reset();
        return count;
    }

    void Collect(const std::string& expression, Collector& collector) {
        m_hits->Bind(1, expression).BindPointer(2, &collector, kCollectorType);
        try {
            while (m_hits->Step()) {
            }
        } catch (...) {
            m_hits->Reset();
            throw;
        }
        m_hits->Reset();
    }

private:
    // SQLite's progress handler: a value other than 0 interrupts the running statement.
    static int Progress(void* self) {
        auto* connection = static_cast<Connection*>(self);
        if (connection->m_deadline == 0 || ThreadCpuNanoseconds() < connection->m_deadline) {
            return 0;
        }
        connection->m_spent = true;
        return 1;
    }

    SqliteDb m_db;
    int64_t m_deadline = 0; // of this thread's processor time; 0: none
    bool m_spent = false;
    fts5_tokenizer m_tokenizer{};
    Fts5Tokenizer* m_tokenizerInstance = nullptr;
    std::unique_ptr<SqliteDb::Statement> m_hits;
    std::unique_ptr<SqliteDb::Statement> m_count;
    std::vector<uint64_t> m_keys;
    std::vector<uint64_t> m_scratch;
};

FullTextSearch::FullTextSearch(const std::string& dbPath, size_t connections, std::chrono::milliseconds budget,
                               size_t cacheResults, size_t cacheBytes)
    : m_budget(budget), m_cache(cacheResults, cacheBytes) {
    bool exists = false;
    try {
        SqliteDb db(dbPath, SqliteDb::Mode::ReadOnly);
        exists = FullTextTable::Exists(db);
    } catch (const std::exception& e) {
        m_unavailable = std::string("the index of the text inside entries cannot be read: ") + e.what();
        return;
    }
    if (!exists) {
        m_unavailable = "this store has no index of the text inside entries; import the dictionaries again "
                        "(besedko-portal import) to search inside them";
        return;
    }
    try {
        auto first = std::make_unique<Connection>(dbPath);
        auto info = first->Db().Prepare(std::string("SELECT texts, words FROM ") + FullTextTable::InfoName);
        if (info.Step()) {
            m_texts = static_cast<uint64_t>(std::max<int64_t>(info.Int(0), 0));
            m_averageWords = m_texts == 0 ? 1.0 : static_cast<double>(info.Int(1)) / static_cast<double>(m_texts);
        }
        m_pool.Add(std::move(first));
        while (m_pool.Size() < std::max<size_t>(connections, 1)) {
            m_pool.Add(std::make_unique<Connection>(dbPath));
        }
    } catch (const std::exception& e) {
        m_pool.Clear();
        m_unavailable = std::string("the index of the text inside entries cannot be read: ") + e.what();
    }
}

FullTextSearch::~FullTextSearch() = default;

FullTextSearch::Result FullTextSearch::Find(std::string_view text, const SearchIndex& index,
                                            const std::vector<size_t>& dictionaries, bool all) {
    if (!m_unavailable.empty()) {
        throw std::logic_error(m_unavailable);
    }
    const ConnectionPool<Connection>::Lease lease(m_pool);
    Connection& connection = *lease;

    Result result;
    const TextQuery query = TextQuery::Parse(TextFolding::ToValidUtf8(text),
                                             [&](std::string_view part) { return connection.Tokenize(part); });
    if (query.Empty() || query.Phrases().size() > MaxPhrases) {
        result.status = query.Empty() ? Result::Status::NoWords : Result::Status::TooManyPhrases;
        result.ranks = std::make_shared<const std::vector<uint32_t>>();
        return result;
    }
    std::string key = query.Key() + '\x1f' + (all ? "*" : "");
    if (!all) {
        for (size_t i : dictionaries) {
            key += std::to_string(i) + ',';
        }
    }
    if ((result.ranks = m_cache.Get(key))) {
        return result;
    }

    std::vector<char> member;
    if (!all) {
        member.assign(index.Dictionaries().size(), 0);
        for (size_t i : dictionaries) {
            if (i < member.size()) {
                member[i] = 1;
            }
        }
    }
    Collector collector;
    connection.StartBudget(m_budget);
    try {
        // With one phrase its weight is the same for every text; with more, each is weighed by
        // how many texts have it.
        std::vector<uint64_t> textsWith(query.Phrases().size(), 0);
        if (textsWith.size() > 1) {
            for (size_t i = 0; i < textsWith.size(); ++i) {
                textsWith[i] = connection.Count(query.PhraseExpression(i));
            }
        }
        const TextRelevance relevance(m_texts, m_averageWords, textsWith);
        collector.index = &index;
        collector.member = all ? nullptr : &member;
        collector.relevance = &relevance;
        collector.phrases.resize(query.Phrases().size());
        collector.named = NamedRanks(index, TextRelevance::Names(query.Phrases()));
        collector.keys = &connection.Keys();
        collector.keys->clear();
        connection.Collect(query.Expression(), collector);
    } catch (const std::runtime_error&) {
        connection.EndBudget();
        if (!connection.Spent()) {
            throw;
        }
        connection.TrimBuffers();
        result.status = Result::Status::TooCostly;
        result.ranks = std::make_shared<const std::vector<uint32_t>>();
        return result;
    }
    connection.EndBudget();

    std::vector<uint64_t>& keys = connection.Keys();
    if (collector.ascending) {
        SortByScore(keys, connection.Scratch());
    } else {
        std::sort(keys.begin(), keys.end());
    }
    auto ranks = std::make_shared<std::vector<uint32_t>>(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        (*ranks)[i] = static_cast<uint32_t>(keys[i] & 0xFFFFFFFFu);
    }
    connection.TrimBuffers();
    result.ranks = std::move(ranks);
    m_cache.Put(key, result.ranks);
    return result;
}
