#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class SqliteDb;

// Fills the store's full-text index (FullTextTable) from the entry texts already written: the
// visible text of each, under the rank of the entry it is shown under. Rows go in in ascending
// id, the order in which the index takes them fastest, and the index is merged into one
// segment at the end, the form that reads fastest.
class FullTextWriter {
public:
    using Progress = std::function<void(const std::string& stage, uint64_t done, uint64_t total)>;
    // (rank, text id) pairs, ascending by rank, one per text.
    using Texts = std::vector<std::pair<uint32_t, int64_t>>;

    static void Build(SqliteDb& db, const Texts& texts, const Progress& progress);
};
