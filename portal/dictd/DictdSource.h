#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One dictd database: the ".index" file (headword, offset and length in dictd's base-64 digits,
// tab-separated) with its ".dict" or dictzip ".dict.dz" text. The whole text is inflated into
// memory once, which is quick even for the largest packages.
class DictdSource {
public:
    struct Entry {
        std::string headword;
        std::string text;
        uint64_t offset = 0; // where the text stands: index lines that share it share the article
        uint64_t length = 0;
    };

    // `basePath` is the path without ".index"; throws when a file is missing or unreadable.
    explicit DictdSource(const std::string& basePath);

    // Entries in index order, without the "00-database-…" meta entries.
    size_t Count() const { return m_index.size(); }
    bool Next(Entry& entry);

    static bool IsMetaHeadword(const std::string& headword);
    static bool DecodeNumber(const std::string& digits, uint64_t& value);

private:
    struct IndexLine {
        std::string headword;
        uint64_t offset;
        uint64_t length;
    };

    std::vector<IndexLine> m_index;
    std::string m_text;
    size_t m_next = 0;
};
