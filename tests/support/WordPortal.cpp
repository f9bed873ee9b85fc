/*
 * Answers the portal's search, paging, entry-index, entry and suggestion requests on a TestServer
 * from results a test sets word by word. Each distinct headword and dictionary pair becomes one
 * entry whose id is its index in m_entries, shared by every word whose result lists it; a result
 * is the list of those ids in row order. Handlers run on the server's threads, so the setters and
 * Answer take the same mutex. Orders derive from entry ids, which lets entries-after find its
 * place in a result by order.
 */
#include "tests/support/WordPortal.h"

#include <algorithm>
#include <cctype>

using namespace PortalFixtures;

namespace {
// Orders are the row's entry id spread apart, so that no test takes one for the other.
int OrderOf(int entryId) {
    // E.g. entry 0 has order 5000 and entry 4 has order 5028.
    return 5000 + 7 * entryId;
}
// The portal finds a word whatever its case; the tests' words are written in lower case.
std::string Lower(std::string word) {
    // Only ASCII letters are lowered; bytes of 128 and above, such as those of UTF-8 letters, stay
    // as they are, so such letters match only in the case they were set in.
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return c < 128 ? char(std::tolower(c)) : char(c); });
    return word;
}
} // namespace

WordPortal::WordPortal(TestServer& server) {
    server.Route("/1.0/dictionary/list", TestServer::Reply{200, DictionaryListXml(SampleCatalogue())});
    // The routes capture this, so the portal has to live as long as the server can still answer
    // these paths.
    for (const char* path : {"/1.0/search", "/1.0/search/entries-after", "/1.0/search/entry-index",
                             "/1.0/search/get-entry", "/1.0/search/suggestions"})
        server.Route(path, [this, path](const TestServer::Request& r) { return Answer(path, r); });
}

// The same headword and dictionary under two words get one id; a new pair is appended and takes
// the next index.
int WordPortal::EntryId(const Row& row) {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].headword == row.headword && m_entries[i].dictionaryId == row.dictionaryId)
            return int(i);
    m_entries.push_back(row);
    return int(m_entries.size()) - 1;
}

// Setting a word again replaces its rows and located row, but the entries it created stay in
// m_entries, so their ids remain valid for get-entry.
void WordPortal::SetResult(const std::string& word, std::vector<Row> rows, int located) {
    std::lock_guard lock(m_mutex);
    Result result;
    result.located = located;
    for (const Row& row : rows)
        result.entries.push_back(EntryId(row));
    m_results[word] = result;
}

void WordPortal::SetSuggestions(const std::string& word, std::vector<Suggestion> suggestions) {
    std::lock_guard lock(m_mutex);
    m_suggestions[word] = std::move(suggestions);
}

void WordPortal::SetEntry(const std::string& headword, int dictionaryId, std::string html) {
    std::lock_guard lock(m_mutex);
    m_html[{headword, dictionaryId}] = std::move(html);
}

// Rows are clamped to the result while total stays the whole result's size: e.g. 5 entries, first
// 3, count 10 give rows 3 and 4 with total 5; a negative count gives no hits.
std::string WordPortal::Page(const Result& result, int first, int count) const {
    std::vector<Hit> hits;
    const int total = int(result.entries.size());
    for (int row = std::max(0, first); row < std::min(total, first + std::max(0, count)); ++row) {
        const int id = result.entries[size_t(row)];
        hits.push_back({m_entries[size_t(id)].headword, m_entries[size_t(id)].dictionaryId, id, OrderOf(id)});
    }
    return SearchXml(total, hits);
}

TestServer::Reply WordPortal::Answer(const std::string& path, const TestServer::Request& r) {
    std::lock_guard lock(m_mutex);
    // A word without a result is answered from an empty one: no rows, total 0, and entry-index
    // reports none.
    const auto found = m_results.find(Lower(r.Param("query")));
    const Result none;
    const Result& result = found == m_results.end() ? none : found->second;
    if (path == "/1.0/search")
        return {200, Page(result, std::atoi(r.Param("start").c_str()), std::atoi(r.Param("rows").c_str()))};
    if (path == "/1.0/search/entries-after") {
        // start here is an order, not a row: the page begins just after the row whose entry has
        // that order, and an order not in the result gives an empty page. E.g. entries {4, 9}:
        // start 5028 gives row 1 only.
        const int order = std::atoi(r.Param("start").c_str());
        const auto at = std::find_if(result.entries.begin(), result.entries.end(),
                                     [order](int id) { return OrderOf(id) == order; });
        const int first =
            at == result.entries.end() ? int(result.entries.size()) : int(at - result.entries.begin()) + 1;
        return {200, Page(result, first, std::atoi(r.Param("rows").c_str()))};
    }
    if (path == "/1.0/search/entry-index") {
        // An empty result reports -1 whatever located is; a located of -1 on a non-empty result
        // reports order 0 with index -1.
        const int row = result.entries.empty() ? -1 : result.located;
        return {200, EntryIndexXml(row < 0 ? 0 : OrderOf(result.entries[size_t(row)]), row)};
    }
    if (path == "/1.0/search/get-entry") {
        // entryId indexes m_entries across all words, so an entry resolves even after its word got
        // another result; a negative id wraps to a huge size_t and gets 404.
        const size_t id = size_t(std::atoi(r.Param("entryId").c_str()));
        if (id >= m_entries.size())
            return {404, "<error/>"};
        const Row& row = m_entries[id];
        const auto html = m_html.find({row.headword, row.dictionaryId});
        return {200, EntryXml(html != m_html.end() ? html->second
                                                   : "<p><b>" + Escape(row.headword) + "</b> slovar " +
                                                         std::to_string(row.dictionaryId) + "</p>")};
    }
    // The remaining routed path is the suggestions request, which lists the word's suggestions, or
    // none.
    const auto suggested = m_suggestions.find(Lower(r.Param("query")));
    return {200, SuggestionsXml(suggested == m_suggestions.end() ? std::vector<Suggestion>{} : suggested->second)};
}
