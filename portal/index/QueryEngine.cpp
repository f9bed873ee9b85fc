#include "portal/index/QueryEngine.h"

#include "portal/index/DictionaryUnionHits.h"
#include "portal/index/GlobPattern.h"
#include "portal/index/GramIndex.h"
#include "portal/index/RankVectorHits.h"
#include "portal/index/SearchIndex.h"
#include "portal/text/TextFolding.h"

#include <algorithm>
#include <tuple>

namespace {

bool ListsEverything(std::string_view folded) {
    return folded.find_first_not_of('*') == std::string_view::npos;
}

// Sorts and de-duplicates ranks; a large share of the store goes through a bitmap instead of a
// comparison sort, which keeps common one-letter prefixes cheap.
void SortUnique(std::vector<uint32_t>& ranks, uint32_t total) {
    if (ranks.size() < total / 32 + 64) {
        std::sort(ranks.begin(), ranks.end());
        ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
        return;
    }
    std::vector<uint64_t> bits((total + 63) / 64);
    for (uint32_t r : ranks) {
        bits[r >> 6] |= uint64_t{1} << (r & 63);
    }
    ranks.clear();
    for (size_t w = 0; w < bits.size(); ++w) {
        for (uint64_t word = bits[w]; word; word &= word - 1) {
            ranks.push_back(static_cast<uint32_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(word))));
        }
    }
}

} // namespace

QueryEngine::QueryEngine(const SearchIndex& index, size_t cacheResults, size_t cacheBytes)
    : m_index(index), m_cache(cacheResults, cacheBytes) {}

QueryEngine::Selection QueryEngine::Select(const std::vector<int64_t>& ids) const {
    Selection selection;
    if (ids.empty()) {
        return selection;
    }
    for (int64_t id : ids) {
        const int index = m_index.DictionaryIndex(id);
        if (index >= 0) {
            selection.indexes.push_back(static_cast<size_t>(index));
        }
    }
    std::sort(selection.indexes.begin(), selection.indexes.end());
    selection.indexes.erase(std::unique(selection.indexes.begin(), selection.indexes.end()), selection.indexes.end());
    selection.all = selection.indexes.size() == m_index.Dictionaries().size();
    return selection;
}

std::shared_ptr<const HitList> QueryEngine::Find(std::string_view query, const Selection& selection) {
    const std::string folded = TextFolding::Fold(query);
    if (ListsEverything(folded)) {
        std::vector<std::span<const uint32_t>> arrays;
        if (!selection.all) {
            for (size_t i : selection.indexes) {
                arrays.push_back(m_index.DictionaryRanks(i));
            }
        }
        return std::make_shared<DictionaryUnionHits>(std::move(arrays), selection.all, m_index.Count());
    }
    std::string key = folded + '\x1f';
    if (selection.all) {
        key += '*';
    }
    for (size_t i : selection.indexes) {
        key += std::to_string(i) + ',';
    }
    ResultCache::Ranks ranks = m_cache.Get(key);
    if (!ranks) {
        auto built = Build(folded, selection);
        // Room reserved for every candidate, or left by growing, is given back before the
        // result is kept: of a prefix in one dictionary of fifty, most of it.
        built->shrink_to_fit();
        ranks = std::move(built);
        m_cache.Put(key, ranks);
    }
    return std::make_shared<RankVectorHits>(std::move(ranks));
}

std::shared_ptr<std::vector<uint32_t>> QueryEngine::Build(const std::string& folded, const Selection& selection) const {
    std::vector<char> member(m_index.Dictionaries().size(), selection.all ? 1 : 0);
    for (size_t i : selection.indexes) {
        member[i] = 1;
    }
    auto ranks = std::make_shared<std::vector<uint32_t>>();
    if (!GlobPattern::HasWildcard(folded)) {
        // One contiguous range of the word-start index; only the dictionary needs checking (and,
        // as the index file is not checked whole at start, that the entry is inside it).
        const auto [first, last] = m_index.WordStartRange(folded);
        ranks->reserve(static_cast<size_t>(last - first));
        const uint32_t count = m_index.Count();
        for (auto it = first; it != last; ++it) {
            if ((selection.all || (it->dictionary < member.size() && member[it->dictionary])) && it->rank < count) {
                ranks->push_back(it->rank);
            }
        }
        SortUnique(*ranks, m_index.Count());
        return ranks;
    }
    // A wildcard. Every match has each letter and letter pair of the pattern's literal runs
    // (GramIndex), so a headword is checked against the whole pattern only when it is in all
    // of those sets. The candidates come from whichever source offers the fewest: the stretch
    // of the global order that a literal start bounds (see RankRange), the rarest of the sets
    // (a leading "*", text inside), or the headwords of a small selection.
    const GlobPattern glob(folded);
    const std::string literal(glob.LiteralPrefix());
    uint32_t rank = 0;
    uint32_t end = m_index.Count();
    if (!literal.empty()) {
        std::tie(rank, end) = RankRange(literal);
    }
    const GramIndex& grams = m_index.Grams();
    const GramIndex::Need need = grams.Needed(folded);
    if (need.impossible) {
        return ranks;
    }
    size_t chosen = 0;
    for (size_t i : selection.indexes) {
        chosen += m_index.DictionaryRanks(i).size();
    }
    const uint64_t inRange = end - rank;
    const uint64_t inSelection = selection.all ? m_index.Count() : chosen;
    const uint64_t inSets = need.sets.empty() ? UINT64_MAX : need.sets.front()->count;
    const auto matches = [&](uint32_t r) { return need.exact || glob.Matches(m_index.Folded(r)); };
    if (inSets < inRange && inSets < inSelection) {
        if (need.exact && selection.all) {
            ranks->reserve(inSets); // the result is the rarest set itself
        }
        // In rank order already.
        grams.ForEachInAll(need.sets, [&](uint32_t r) {
            if ((selection.all || member[m_index.DictionaryIndexOf(r)]) && matches(r)) {
                ranks->push_back(r);
            }
        });
        return ranks;
    }
    std::vector<size_t> cursors(need.sets.size(), 0);
    if (inSelection < inRange) {
        for (size_t i : selection.indexes) {
            std::fill(cursors.begin(), cursors.end(), 0);
            for (uint32_t r : m_index.DictionaryRanks(i)) {
                if (r < m_index.Count() && grams.InAll(need.sets, r, cursors) && matches(r)) {
                    ranks->push_back(r);
                }
            }
        }
        SortUnique(*ranks, m_index.Count());
        return ranks;
    }
    for (; rank < end; ++rank) {
        if ((selection.all || member[m_index.DictionaryIndexOf(rank)]) && grams.InAll(need.sets, rank, cursors) &&
            matches(rank)) {
            ranks->push_back(rank);
        }
    }
    return ranks;
}

std::pair<uint32_t, uint32_t> QueryEngine::RankRange(const std::string& literal) const {
    // Every headword that begins with `literal` sorts between it and it followed by U+FFFF, the
    // highest primary weight of the collation.
    return {m_index.LowerBoundRank(literal), m_index.LowerBoundRank(literal + "\xEF\xBF\xBF")};
}

int64_t QueryEngine::Locate(const HitList& hits, std::string_view pattern, uint32_t& rank) const {
    const GlobPattern glob(TextFolding::Fold(pattern));
    const std::string literal(glob.LiteralPrefix());
    uint64_t row = 0;
    uint64_t end = hits.Size();
    if (!literal.empty()) {
        const auto [low, high] = RankRange(literal);
        row = hits.CountBelow(low);
        end = hits.CountBelow(high);
    }
    std::vector<uint32_t> page;
    // The first match is usually among the first rows; when it is not, larger pages keep the
    // cost of finding each page's start (a binary search for "*") small against the scan.
    uint64_t chunk = 256;
    while (row < end) {
        page.clear();
        hits.Page(row, std::min(chunk, end - row), page);
        if (page.empty()) {
            break;
        }
        for (size_t i = 0; i < page.size(); ++i) {
            if (glob.Matches(m_index.Folded(page[i]))) {
                rank = page[i];
                return static_cast<int64_t>(row + i);
            }
        }
        row += page.size();
        chunk = std::min<uint64_t>(chunk * 4, 65536);
    }
    return -1;
}
