/*
 * Builds the in-memory view of a store for serving: it reads the dictionaries table in id order,
 * opens the index file with the store's identity and refuses it unless it lists the same
 * dictionary ids in the same order, then keeps spans straight into the mapped file for headwords,
 * folded text, rank tables and word starts. The per-dictionary positions in the file only mean
 * something once that order is confirmed, so the check must come before any span is taken.
 * LowerBoundRank and WordStartRange answer queries over these spans by binary search.
 */
#include "portal/index/SearchIndex.h"

#include "portal/store/IndexFile.h"
#include "portal/store/SqliteDb.h"
#include "portal/store/StoreCheck.h"
#include "portal/store/StoreFormat.h"

#include <chrono>
#include <stdexcept>

namespace {

// Empty codes are skipped. "sl,,en," gives {"sl", "en"}: the gap between the commas has end ==
// start, and after the trailing comma start reaches the size and the loop ends.
std::vector<std::string> SplitCodes(std::string_view text) {
    std::vector<std::string> codes;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            codes.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return codes;
}

} // namespace

SearchIndex::SearchIndex(const std::string& dbPath) {
    const auto started = std::chrono::steady_clock::now();
    SqliteDb db(dbPath, SqliteDb::Mode::ReadOnly);
    auto dictionaries = db.Prepare("SELECT id, name, author, languages, type, lingualism, icon FROM dictionaries"
                                   " ORDER BY id");
    while (dictionaries.Step()) {
        DictionaryInfo info;
        info.id = static_cast<int>(dictionaries.Int(0));
        info.name = dictionaries.Text(1);
        info.author = dictionaries.Text(2);
        info.languages = SplitCodes(dictionaries.Text(3));
        info.type = static_cast<int>(dictionaries.Int(4));
        info.lingualism = static_cast<int>(dictionaries.Int(5));
        // Ids are bounded so that the id-to-position table below never grows past 65536 entries.
        if (info.id < 0 || info.id > 65535) {
            throw std::runtime_error("dictionary id out of range in the store");
        }
        if (static_cast<size_t>(info.id) >= m_idToIndex.size()) {
            m_idToIndex.resize(static_cast<size_t>(info.id) + 1, -1);
        }
        // The position is the size before the push, so m_idToIndex, m_dictionaries and m_icons
        // share one index per dictionary.
        m_idToIndex[static_cast<size_t>(info.id)] = static_cast<int>(m_dictionaries.size());
        m_dictionaries.push_back(std::move(info));
        m_icons.emplace_back(dictionaries.Text(6));
    }
    // The identity is taken from the open store and passed to the index file, tying the file to
    // this store.
    m_identity = StoreCheck::Identity(db, dbPath);
    m_file = std::make_unique<IndexFile>(dbPath, m_identity);

    const auto ids = m_file->Array<uint32_t>(IndexLayout::DictionaryIds);
    // Ranks and word starts name dictionaries by position, not by id, so the file's id list must
    // match the store's element by element, not merely as a set.
    bool same = ids.size() == m_dictionaries.size();
    for (size_t i = 0; same && i < ids.size(); ++i) {
        same = ids[i] == static_cast<uint32_t>(m_dictionaries[i].id);
    }
    if (!same) {
        throw std::runtime_error("the index file " + StoreFormat::IndexPath(dbPath) +
                                 " names other dictionaries than its store (" + StoreFormat::Remake(dbPath) + ")");
    }
    m_count = m_file->Count();
    // m_last is the clamp used by every rank accessor; in an empty store it is 0 and Slice returns
    // empty text before using it.
    m_last = m_count == 0 ? 0 : m_count - 1;
    m_lastDictionary = m_dictionaries.empty() ? 0 : m_dictionaries.size() - 1;
    m_headwords = m_file->Bytes(IndexLayout::Headwords);
    m_headwordOffsets = m_file->Array<uint32_t>(IndexLayout::HeadwordOffsets);
    m_folded = m_file->Bytes(IndexLayout::Folded);
    m_foldedOffsets = m_file->Array<uint32_t>(IndexLayout::FoldedOffsets);
    m_dictIndex = m_file->Array<uint16_t>(IndexLayout::DictionaryOfRank);
    m_entryIds = m_file->Array<uint32_t>(IndexLayout::EntryIds);
    const auto starts = m_file->Array<uint32_t>(IndexLayout::DictionaryRankStarts);
    const auto ranks = m_file->Array<uint32_t>(IndexLayout::DictionaryRanks);
    for (size_t i = 0; i < m_dictionaries.size(); ++i) {
        // The starts array has one entry per dictionary plus one. With starts {0, 3, 7},
        // dictionary 0 gets ranks[0..3) and dictionary 1 gets ranks[3..7).
        m_dictionaryRanks.push_back(ranks.subspan(starts[i], starts[i + 1] - starts[i]));
    }
    m_wordStarts = m_file->Array<WordStart>(IndexLayout::WordStarts);
    m_grams = std::make_unique<GramIndex>(*m_file);
    // The time covers reading the store and mapping the file, not touching its pages (TouchPages).
    m_loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

SearchIndex::~SearchIndex() = default;

void SearchIndex::TouchPages(const std::atomic<bool>& stop) const {
    m_file->Touch(stop);
}

size_t SearchIndex::FileBytes() const {
    return m_file->Size();
}

int SearchIndex::DictionaryIndex(int64_t id) const {
    // Negative ids, ids past the table and ids that fall in a gap all give -1; gaps hold -1
    // because the table is grown with that fill.
    if (id < 0 || static_cast<uint64_t>(id) >= m_idToIndex.size()) {
        return -1;
    }
    return m_idToIndex[static_cast<size_t>(id)];
}

std::pair<const SearchIndex::WordStart*, const SearchIndex::WordStart*>
SearchIndex::WordStartRange(std::string_view prefix) const {
    // The comparator takes the prefix as a string_view, so lower_bound searches the word starts by
    // their suffix text without building strings.
    const auto below = [this](const WordStart& w, std::string_view p) { return Suffix(w) < p; };
    const auto first = std::lower_bound(m_wordStarts.begin(), m_wordStarts.end(), prefix, below);
    // For "hi" the bound is "hi\xFF". Every suffix starting with "hi" compares below it, because
    // its third byte is below 0xFF or it ends there. The comparison is bytewise, as memcmp would
    // do it.
    const std::string bound = std::string(prefix) + '\xFF';
    // The second search starts at first, since the end of the range cannot come before its
    // beginning.
    const auto last = std::lower_bound(first, m_wordStarts.end(), std::string_view(bound), below);
    return {m_wordStarts.data() + (first - m_wordStarts.begin()), m_wordStarts.data() + (last - m_wordStarts.begin())};
}

uint32_t SearchIndex::LowerBoundRank(std::string_view text) const {
    uint32_t lo = 0;
    uint32_t hi = Count();
    while (lo < hi) {
        // Computing mid from hi - lo keeps the sum from overflowing. This only works because
        // headwords are stored in the collator's order. With headwords a, b, d, e and text "c":
        // mid 2 ("d") sets hi to 2; mid 1 ("b") sets lo to 2; the result is 2.
        const uint32_t mid = lo + (hi - lo) / 2;
        if (m_collator.Compare(Headword(mid), text) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}
