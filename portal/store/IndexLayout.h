#pragma once

#include <cstdint>

// The layout of a store's index file: everything `serve` needs of the headwords to answer
// searches, computed once by the import and laid out so that it is mapped read-only and used in
// place. A header with a table of sections, then the sections, each an array of one record type
// in the machine's byte order, starting at a multiple of 64 bytes. n is the number of
// headwords, D of dictionaries; a rank is a headword's position in the global order, a
// dictionary's position is its place among the store's dictionary ids in ascending order.
// Changing anything here means raising StoreFormat::kVersion.
struct IndexLayout {
    enum Section : uint32_t {
        HeadwordOffsets,      // uint32[n + 1]: where each headword starts in Headwords, then the end
        Headwords,            // UTF-8 bytes, the headwords as stored, in rank order
        FoldedOffsets,        // uint32[n + 1]
        Folded,               // the folded headwords (lower case), in rank order
        DictionaryOfRank,     // uint16[n]: the dictionary position of each rank
        EntryIds,             // uint32[n]
        DictionaryIds,        // uint32[D], ascending
        DictionaryRankStarts, // uint32[D + 1]: where each dictionary's ranks start in DictionaryRanks
        DictionaryRanks,      // uint32[n]: the ranks of each dictionary, ascending within it
        WordStarts,           // WordStart[]: every word start, sorted by the folded text from there
        LowLetters,           // uint16[LetterKeys::kLowLimit]: letter id of each code point below it
        HighLetters,          // HighLetter[], ascending by code point: the other letters' ids
        SetKeys,              // uint32[s], ascending: the letter and pair keys that some headword has
        Sets,                 // LetterSet[s], one per key
        SetBits,              // uint64[]: the bitmaps of the dense sets, (n + 63) / 64 words each
        SetLists,             // uint32[]: the ascending ranks of the sparse sets
        SectionCount
    };

    struct SectionEntry {
        uint64_t offset;
        uint64_t bytes;
        uint32_t crc; // CRC-32 of the section's bytes
        uint32_t reserved;
    };

    struct Header {
        char magic[8];      // kMagic
        uint32_t byteOrder; // kByteOrder as written by the machine that made the file
        uint32_t version;   // StoreFormat::kVersion
        uint64_t fileBytes;
        uint64_t identity; // also in the store's meta table: the pair was made by one import
        uint32_t headwords;
        uint32_t dictionaries;
        uint32_t flags;     // kLettersOverflow
        uint32_t headerCrc; // CRC-32 of the header with this field zero
        SectionEntry sections[SectionCount];
    };

    struct WordStart {
        uint32_t rank;
        uint16_t offset;     // byte offset of the word in the folded headword
        uint16_t dictionary; // position of the headword's dictionary
    };

    struct HighLetter {
        int32_t codePoint;
        uint32_t id;
    };

    // The headwords that have one letter or letter pair: a bitmap over ranks (dense) or a list of
    // ranks.
    struct LetterSet {
        uint32_t count = 0;
        uint32_t dense = 0;
        uint64_t offset = 0; // into SetBits (dense) or SetLists
    };

    static constexpr char kMagic[8] = {'B', 'E', 'S', 'E', 'D', 'K', 'O', 'X'};
    static constexpr uint32_t kByteOrder = 0x01020304;
    static constexpr uint32_t kLettersOverflow = 1; // some letters share LetterKeys::kOther
    static constexpr uint64_t kAlignment = 64;
};

static_assert(sizeof(IndexLayout::SectionEntry) == 24);
static_assert(sizeof(IndexLayout::Header) == 48 + 24 * IndexLayout::SectionCount);
static_assert(sizeof(IndexLayout::WordStart) == 8);
static_assert(sizeof(IndexLayout::HighLetter) == 8);
static_assert(sizeof(IndexLayout::LetterSet) == 16);
