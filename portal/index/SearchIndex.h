#pragma once

#include "portal/index/GramIndex.h"
#include "portal/store/IndexLayout.h"
#include "portal/text/DictionaryInfo.h"
#include "portal/text/SlovenianCollator.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class IndexFile;

// The read-only picture of a store that every request is served from: its dictionaries, read
// from the store, and its index file, mapped and used in place (the import made it, so a start
// computes nothing). Headwords are held in global order, so a headword's rank is its index here
// and its `order` key. Besides the headwords it keeps, per dictionary, the sorted ranks of its
// headwords, and a word-start index: every position where a word of a folded headword begins,
// sorted by the folded text from there on, so that "a word begins with q" is one range of it;
// and the letter and letter-pair sets of the folded headwords, for wildcards (GramIndex).
//
// The index file is checked at start only as far as that costs nothing (IndexFile), so every
// accessor keeps to the file whatever the large arrays hold: a rank past the end reads the last
// headword, a text's end past its pool is cut there.
class SearchIndex {
public:
    // Throws std::runtime_error, naming the fault, for a store or index file that cannot be
    // served.
    explicit SearchIndex(const std::string& dbPath);
    ~SearchIndex();

    uint32_t Count() const { return m_count; }
    const std::vector<DictionaryInfo>& Dictionaries() const { return m_dictionaries; }
    const std::string& Icon(size_t dictionaryIndex) const { return m_icons[dictionaryIndex]; }
    // Position of a dictionary id in Dictionaries(), -1 when the store has none with that id.
    int DictionaryIndex(int64_t id) const;

    std::string_view Headword(uint32_t rank) const { return Slice(m_headwords, m_headwordOffsets, rank); }
    std::string_view Folded(uint32_t rank) const { return Slice(m_folded, m_foldedOffsets, rank); }
    size_t DictionaryIndexOf(uint32_t rank) const {
        return std::min<size_t>(m_dictIndex[std::min(rank, m_last)], m_lastDictionary);
    }
    int DictionaryIdOf(uint32_t rank) const { return m_dictionaries[DictionaryIndexOf(rank)].id; }
    uint32_t EntryIdOf(uint32_t rank) const { return m_entryIds[std::min(rank, m_last)]; }
    std::span<const uint32_t> DictionaryRanks(size_t dictionaryIndex) const {
        return m_dictionaryRanks[dictionaryIndex];
    }

    using WordStart = IndexLayout::WordStart; // rank, offset of the word in the folded headword, dictionary position
    // The word starts whose folded text from there begins with `prefix`, found by two binary
    // searches (no UTF-8 text contains the byte 0xFF, so prefix + 0xFF bounds the range).
    // A rank may come more than once.
    std::pair<const WordStart*, const WordStart*> WordStartRange(std::string_view prefix) const;
    // First rank whose headword sorts at or after `text` in the global order (Count() if none).
    uint32_t LowerBoundRank(std::string_view text) const;
    const GramIndex& Grams() const { return *m_grams; }
    // The folded text of a word start's headword from the word on (cut to the headword).
    std::string_view Suffix(const WordStart& w) const {
        const std::string_view folded = Folded(w.rank);
        return folded.substr(std::min<size_t>(w.offset, folded.size()));
    }

    // Maps the whole index file into the process (IndexFile::Touch), until done or `stop`.
    void TouchPages(const std::atomic<bool>& stop) const;
    size_t FileBytes() const;

    // What the import that made the store named it (StoreCheck::Identity).
    uint64_t Identity() const { return m_identity; }
    double LoadSeconds() const { return m_loadSeconds; }

private:
    std::string_view Slice(std::string_view pool, std::span<const uint32_t> offsets, uint32_t rank) const {
        if (m_count == 0) {
            return {};
        }
        rank = std::min(rank, m_last);
        const size_t end = std::min<size_t>(offsets[rank + 1], pool.size());
        const size_t begin = std::min<size_t>(offsets[rank], end);
        return pool.substr(begin, end - begin);
    }

    std::vector<DictionaryInfo> m_dictionaries;
    std::vector<std::string> m_icons;
    std::vector<int> m_idToIndex; // dictionary id -> position, -1 for none
    std::unique_ptr<IndexFile> m_file;
    uint32_t m_count = 0;
    uint32_t m_last = 0; // the highest rank (0 in an empty store, whose accessors are not asked)
    size_t m_lastDictionary = 0;
    std::string_view m_headwords;
    std::span<const uint32_t> m_headwordOffsets;
    std::string_view m_folded;
    std::span<const uint32_t> m_foldedOffsets;
    std::span<const uint16_t> m_dictIndex;
    std::span<const uint32_t> m_entryIds;
    std::vector<std::span<const uint32_t>> m_dictionaryRanks;
    std::span<const WordStart> m_wordStarts;
    std::unique_ptr<GramIndex> m_grams;
    SlovenianCollator m_collator;
    uint64_t m_identity = 0;
    double m_loadSeconds = 0;
};
