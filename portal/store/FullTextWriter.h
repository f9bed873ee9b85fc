#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SqliteDb;

// Fills the store's full-text index (FullTextTable). The visible text of each entry text is
// kept as the text is added, in a spool file beside the store, so that the end of the import
// neither reads nor inflates the texts again; the index then takes them in ascending row id,
// the order in which it takes them fastest, and is merged into one segment, the form that
// reads fastest.
class FullTextWriter {
public:
    using Progress = std::function<void(const std::string& stage, uint64_t done, uint64_t total)>;
    // (rank, text id) pairs, ascending by rank, one per text.
    using Texts = std::vector<std::pair<uint32_t, int64_t>>;

    explicit FullTextWriter(std::string spoolPath);
    ~FullTextWriter();
    FullTextWriter(const FullTextWriter&) = delete;
    FullTextWriter& operator=(const FullTextWriter&) = delete;

    // Keeps the visible text of the next text (ids count from 1).
    void Keep(std::string_view visible);
    void Build(SqliteDb& db, const Texts& texts, const Progress& progress);

private:
    std::string m_spoolPath;
    int m_fd = -1;
    std::vector<uint64_t> m_ends; // where the text of id i + 1 ends in the spool
    std::vector<uint32_t> m_words;
};
