#pragma once

#include "portal/store/IndexLayout.h"
#include "portal/store/LetterSetsBuilder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Makes a store's index file (IndexLayout) from its headwords in the global order: folds them,
// sorts their word starts, builds the letter index and each dictionary's ranks. Building is the
// costly part (seconds for millions of headwords), done once by the import instead of at every
// start of the service.
class IndexWriter {
public:
    // `dictionaryIds`: every dictionary of the store, ascending.
    explicit IndexWriter(const std::vector<int>& dictionaryIds);

    // The next headword in the global order; its dictionary must be one of the ids given.
    void Add(int dictionaryId, uint32_t entryId, std::string_view headword);
    // Builds every section and returns the identity of the result: a hash of all of it, so an
    // import of the same headwords gives the same file, and a store and an index file of
    // different imports tell that they do not belong together.
    uint64_t Build();
    // Writes the built file to `path` and syncs it to disk.
    void Write(const std::string& path) const;

private:
    struct Piece {
        const void* data = nullptr;
        size_t bytes = 0;
    };
    template <typename T> void Set(IndexLayout::Section section, const std::vector<T>& values) {
        m_pieces[section] = Piece{values.data(), values.size() * sizeof(T)};
    }
    void SortWordStarts();

    std::vector<uint32_t> m_dictionaryIds;
    std::vector<int> m_positionOfId; // dictionary id -> position, -1 for none
    std::string m_headwords;
    std::vector<uint32_t> m_headwordOffsets{0};
    std::string m_folded;
    std::vector<uint32_t> m_foldedOffsets{0};
    std::vector<uint16_t> m_dictionaryOfRank;
    std::vector<uint32_t> m_entryIds;
    std::vector<uint32_t> m_rankStarts;
    std::vector<uint32_t> m_ranks;
    std::vector<IndexLayout::WordStart> m_wordStarts;
    LetterSetsBuilder::Tables m_letters;

    Piece m_pieces[IndexLayout::SectionCount];
    IndexLayout::Header m_header{};
};
