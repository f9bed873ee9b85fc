#include "portal/index/SearchIndex.h"

#include "portal/store/SqliteDb.h"
#include "portal/text/TextFolding.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <thread>

namespace {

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
        if (info.id < 0 || info.id > 65535) {
            throw std::runtime_error("dictionary id out of range in the store");
        }
        if (static_cast<size_t>(info.id) >= m_idToIndex.size()) {
            m_idToIndex.resize(static_cast<size_t>(info.id) + 1, -1);
        }
        m_idToIndex[static_cast<size_t>(info.id)] = static_cast<int>(m_dictionaries.size());
        m_dictionaries.push_back(std::move(info));
        m_icons.emplace_back(dictionaries.Text(6));
    }
    m_dictionaryRanks.resize(m_dictionaries.size());

    auto count = db.Prepare("SELECT count(*) FROM headwords");
    count.Step();
    const auto n = static_cast<size_t>(count.Int(0));
    m_dictIndex.reserve(n);
    m_entryIds.reserve(n);
    m_headwordOffsets.reserve(n + 1);
    m_foldedOffsets.reserve(n + 1);
    m_headwordOffsets.push_back(0);
    m_foldedOffsets.push_back(0);

    auto headwords = db.Prepare("SELECT rank, dictionary_id, entry_id, headword FROM headwords ORDER BY rank");
    std::vector<uint16_t> starts;
    while (headwords.Step()) {
        const auto rank = static_cast<uint32_t>(m_dictIndex.size());
        if (headwords.Int(0) != rank) {
            throw std::runtime_error("the store's ranks are not consecutive");
        }
        const int dictionary = DictionaryIndex(headwords.Int(1));
        if (dictionary < 0) {
            throw std::runtime_error("a headword names an unknown dictionary");
        }
        m_dictIndex.push_back(static_cast<uint16_t>(dictionary));
        m_entryIds.push_back(static_cast<uint32_t>(headwords.Int(2)));
        m_dictionaryRanks[static_cast<size_t>(dictionary)].push_back(rank);
        const std::string_view headword = headwords.Text(3);
        m_headwords.append(headword);
        m_headwordOffsets.push_back(static_cast<uint32_t>(m_headwords.size()));
        const std::string folded = TextFolding::Lower(std::string(headword));
        m_folded.append(folded);
        m_foldedOffsets.push_back(static_cast<uint32_t>(m_folded.size()));
        for (uint16_t offset : TextFolding::WordStarts(folded)) {
            m_wordStarts.push_back(WordStart{rank, offset, static_cast<uint16_t>(dictionary)});
        }
    }
    // The two indexes read only the folded headwords: the letter index is built beside the sort.
    std::exception_ptr failed;
    std::thread grams([this, &failed] {
        try {
            m_grams = std::make_unique<GramIndex>(Count(), [this](uint32_t rank) { return Folded(rank); });
        } catch (...) {
            failed = std::current_exception();
        }
    });
    SortWordStarts();
    m_wordStarts.shrink_to_fit();
    grams.join();
    if (failed) {
        std::rethrow_exception(failed);
    }
    m_loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void SearchIndex::SortWordStarts() {
    // Comparing texts means two cache misses per comparison; the first 8 bytes of each suffix,
    // packed into an integer, decide most comparisons without them.
    struct Keyed {
        uint64_t key;
        uint32_t index;
    };
    std::vector<Keyed> keyed(m_wordStarts.size());
    for (size_t i = 0; i < m_wordStarts.size(); ++i) {
        const std::string_view suffix = Suffix(m_wordStarts[i]);
        uint64_t key = 0;
        for (size_t b = 0; b < 8; ++b) {
            key = (key << 8) | (b < suffix.size() ? static_cast<unsigned char>(suffix[b]) : 0u);
        }
        keyed[i] = Keyed{key, static_cast<uint32_t>(i)};
    }
    std::sort(keyed.begin(), keyed.end(), [this](const Keyed& x, const Keyed& y) {
        if (x.key != y.key) {
            return x.key < y.key;
        }
        const WordStart& a = m_wordStarts[x.index];
        const WordStart& b = m_wordStarts[y.index];
        const int c = Suffix(a).compare(Suffix(b));
        return c != 0 ? c < 0 : (a.rank != b.rank ? a.rank < b.rank : a.offset < b.offset);
    });
    std::vector<WordStart> sorted;
    sorted.reserve(keyed.size());
    for (const Keyed& k : keyed) {
        sorted.push_back(m_wordStarts[k.index]);
    }
    m_wordStarts = std::move(sorted);
}

int SearchIndex::DictionaryIndex(int64_t id) const {
    if (id < 0 || static_cast<uint64_t>(id) >= m_idToIndex.size()) {
        return -1;
    }
    return m_idToIndex[static_cast<size_t>(id)];
}

std::pair<const SearchIndex::WordStart*, const SearchIndex::WordStart*>
SearchIndex::WordStartRange(std::string_view prefix) const {
    const auto below = [this](const WordStart& w, std::string_view p) { return Suffix(w) < p; };
    const auto first = std::lower_bound(m_wordStarts.begin(), m_wordStarts.end(), prefix, below);
    const std::string bound = std::string(prefix) + '\xFF';
    const auto last = std::lower_bound(first, m_wordStarts.end(), std::string_view(bound), below);
    return {m_wordStarts.data() + (first - m_wordStarts.begin()), m_wordStarts.data() + (last - m_wordStarts.begin())};
}

uint32_t SearchIndex::LowerBoundRank(std::string_view text) const {
    uint32_t lo = 0;
    uint32_t hi = Count();
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (m_collator.Compare(Headword(mid), text) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}
