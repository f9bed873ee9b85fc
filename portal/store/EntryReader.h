#pragma once

#include "portal/store/ConnectionPool.h"
#include "portal/store/SqliteDb.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reads entry XHTML from the store for many worker threads: a fixed pool of read-only
// connections, each used by one thread at a time. They are all opened at the start, so they
// read the store that the index was loaded from even when an import later puts a new file in
// its place.
class EntryReader {
public:
    explicit EntryReader(std::string dbPath, size_t connections = 4);
    ~EntryReader();

    // The entry's XHTML, or nothing when the store has no such entry. An entry that stands for a
    // sub-entry inside a longer article ("Table linen" in "Table") has that sub-entry's bold
    // phrase marked id="podgeslo", so that the reader's view can go to it.
    std::optional<std::string> Html(int64_t dictionaryId, int64_t entryId);
    // The identity of the store these connections read (StoreCheck::Identity).
    uint64_t Identity() const { return m_identity; }

private:
    struct Connection {
        SqliteDb db;
        SqliteDb::Statement select;
        explicit Connection(const std::string& path);
    };

    ConnectionPool<Connection> m_pool;
    uint64_t m_identity = 0;
};
