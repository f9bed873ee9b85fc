#pragma once

#include "portal/index/GramIndex.h"
#include "portal/text/DictionaryInfo.h"
#include "portal/text/SlovenianCollator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The read-only, in-memory picture of a store that every request is served from. Headwords
// are held in global order, so a headword's rank is its index here and its `order` key.
// Besides the headwords it keeps, per dictionary, the sorted ranks of its headwords, and a
// word-start index: every position where a word of a folded headword begins, sorted by the
// folded text from there on, so that "a word begins with q" is one range of it; and the
// letter and letter-pair sets of the folded headwords, for wildcards (GramIndex).
class SearchIndex {
public:
    explicit SearchIndex(const std::string& dbPath);

    uint32_t Count() const { return static_cast<uint32_t>(m_dictIndex.size()); }
    const std::vector<DictionaryInfo>& Dictionaries() const { return m_dictionaries; }
    const std::string& Icon(size_t dictionaryIndex) const { return m_icons[dictionaryIndex]; }
    // Position of a dictionary id in Dictionaries(), -1 when the store has none with that id.
    int DictionaryIndex(int64_t id) const;

    std::string_view Headword(uint32_t rank) const { return Slice(m_headwords, m_headwordOffsets, rank); }
    std::string_view Folded(uint32_t rank) const { return Slice(m_folded, m_foldedOffsets, rank); }
    size_t DictionaryIndexOf(uint32_t rank) const { return m_dictIndex[rank]; }
    int DictionaryIdOf(uint32_t rank) const { return m_dictionaries[m_dictIndex[rank]].id; }
    uint32_t EntryIdOf(uint32_t rank) const { return m_entryIds[rank]; }
    const std::vector<uint32_t>& DictionaryRanks(size_t dictionaryIndex) const {
        return m_dictionaryRanks[dictionaryIndex];
    }

    struct WordStart {
        uint32_t rank;
        uint16_t offset;     // byte offset of the word in the folded headword
        uint16_t dictionary; // position of the headword's dictionary
    };
    // The word starts whose folded text from there begins with `prefix`, found by two binary
    // searches (no UTF-8 text contains the byte 0xFF, so prefix + 0xFF bounds the range).
    // A rank may come more than once.
    std::pair<const WordStart*, const WordStart*> WordStartRange(std::string_view prefix) const;
    // First rank whose headword sorts at or after `text` in the global order (Count() if none).
    uint32_t LowerBoundRank(std::string_view text) const;
    const GramIndex& Grams() const { return *m_grams; }

    double LoadSeconds() const { return m_loadSeconds; }

private:
    static std::string_view Slice(const std::string& pool, const std::vector<uint32_t>& offsets, uint32_t i) {
        return std::string_view(pool).substr(offsets[i], offsets[i + 1] - offsets[i]);
    }
    void SortWordStarts();
    std::string_view Suffix(const WordStart& w) const { return Folded(w.rank).substr(w.offset); }

    std::vector<DictionaryInfo> m_dictionaries;
    std::vector<std::string> m_icons;
    std::vector<int> m_idToIndex; // dictionary id -> position, -1 for none
    std::string m_headwords;
    std::vector<uint32_t> m_headwordOffsets;
    std::string m_folded;
    std::vector<uint32_t> m_foldedOffsets;
    std::vector<uint16_t> m_dictIndex;
    std::vector<uint32_t> m_entryIds;
    std::vector<std::vector<uint32_t>> m_dictionaryRanks;
    std::vector<WordStart> m_wordStarts;
    std::unique_ptr<GramIndex> m_grams;
    SlovenianCollator m_collator;
    double m_loadSeconds = 0;
};
