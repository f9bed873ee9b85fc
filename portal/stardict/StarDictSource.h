#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One StarDict dictionary: its ".ifo" header, the ".idx" (or ".idx.gz") list of headwords with
// the offset and size of each article in the ".dict" (or dictzip ".dict.dz"), and the ".syn"
// synonyms when present, each naming the headword whose article it shares. Offsets are 32 or
// 64 bits (the header's idxoffsetbits). An article is a sequence of typed fields: the header's
// sametypesequence gives their types once for all, or else each field opens with its type.
//
// Damage does not stop the reading: an index that ends inside a headword, articles beyond the
// end of the text, a text whose compression breaks off, synonyms of headwords that are not
// there. The source keeps what is whole and says, one line each, what was wrong (Problems()).
// A header that is no StarDict header, or files that are missing, throw std::runtime_error
// naming the file.
class StarDictSource {
public:
    struct Header {
        std::string version;
        std::string name;
        std::string author;
        std::string description;
        std::string sameTypeSequence; // empty: each field names its type
        uint64_t wordCount = 0;
        uint64_t synonymCount = 0;
        uint64_t indexFileSize = 0;
        int offsetBits = 32;
    };

    struct Field {
        char type = 'm';
        std::string data;
    };

    struct Entry {
        std::vector<std::string> headwords; // the index's word first, then its synonyms
        std::vector<Field> fields;          // text and markup fields, in the article's order
        uint32_t resources = 0;             // fields of sound, picture or file types left out
        uint64_t offset = 0;                // where the article stands: entries that share it share the text
        uint64_t size = 0;
    };

    // `ifoPath` names the ".ifo"; the other files are found beside it by its base name.
    explicit StarDictSource(const std::string& ifoPath);

    const Header& Info() const { return m_header; }
    // Entries in index order; an entry whose article cannot be read is left out (and counted in
    // Problems()).
    size_t Count() const { return m_index.size(); }
    bool Next(Entry& entry);
    // One line for each kind of damage met so far, naming the file.
    std::vector<std::string> Problems() const;
    // Bytes of dictionary text: the inflated article file.
    uint64_t TextBytes() const { return m_text.size(); }

    static Header ReadHeader(std::string_view ifoText, const std::string& ifoPath);
    // Splits an article into its fields; a field cut short by the article's end is kept as far as
    // it goes and makes `damaged` true. Resource fields are counted, not kept.
    static std::vector<Field> SplitFields(std::string_view article, std::string_view sameTypeSequence,
                                          uint32_t& resources, bool& damaged);
    // Whether a field type carries text or markup, not a resource (sound, picture, file list).
    static bool IsTextType(char type);

private:
    struct IndexItem {
        uint32_t word;                  // offset into m_words
        uint32_t synonyms = UINT32_MAX; // first synonym in m_synonymOf order, or none
        uint64_t offset;
        uint64_t size;
    };

    void ReadIndex(const std::string& path, const std::string& bytes);
    void ReadSynonyms(const std::string& path, const std::string& bytes);

    std::string m_base;
    Header m_header;
    std::string m_words; // the headwords, each ended by a NUL
    std::vector<IndexItem> m_index;
    // Synonyms grouped by the index item they name: (item, offset into m_synonymWords).
    std::vector<std::pair<uint32_t, uint32_t>> m_synonyms;
    std::string m_synonymWords;
    std::string m_text;
    std::vector<std::pair<uint64_t, uint64_t>> m_holes; // damaged blocks of the text
    std::string m_textPath;
    size_t m_next = 0;
    std::vector<std::string> m_problems;
    uint64_t m_pastEnd = 0;
    uint64_t m_inHoles = 0;
    uint64_t m_damagedArticles = 0;
};
