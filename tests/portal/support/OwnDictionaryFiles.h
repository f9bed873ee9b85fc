#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Dictionary files of the formats the portal reads, written by the tests byte by byte from
// the formats' descriptions: StarDict's three files, gzip (and so dictzip) text, UTF-16.
namespace OwnDictionaryFiles {

struct StarDictEntry {
    std::string word;
    std::string article; // the bytes in the .dict; "=K" points to the article of entry K
};

struct StarDictOptions {
    std::string sameTypeSequence = "m";                     // empty: every field names its type
    bool offsets64 = false;                                 // version 3.0.0 with idxoffsetbits=64
    bool gzipIndex = false;                                 // .idx.gz
    bool dictzip = false;                                   // .dict.dz
    std::vector<std::pair<std::string, uint32_t>> synonyms; // word, index into the entries
    std::string extraHeader;                                // lines added to the .ifo
};

// Writes BASE.ifo, BASE.idx (or .idx.gz), BASE.dict (or .dict.dz) and BASE.syn when there are
// synonyms; returns the path of the .ifo.
std::string WriteStarDict(const std::string& base, const std::string& name, const std::vector<StarDictEntry>& entries,
                          const StarDictOptions& options = {});

std::string Gzip(std::string_view bytes);
// UTF-8 text as UTF-16 of either byte order, with or without a byte order mark.
std::string Utf16(std::string_view utf8, bool bigEndian, bool byteOrderMark);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
// A field as it stands in an article without a type sequence: its type, then the text and a
// NUL (lower-case types) or the size in four bytes and the data (upper-case ones).
std::string Field(char type, std::string_view data);
std::string BigEndian32(uint32_t value);

} // namespace OwnDictionaryFiles
