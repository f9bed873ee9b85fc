#pragma once

#include "portal/SqliteDb.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Reads entry XHTML from the store for many worker threads: a small pool of read-only
// connections, each used by one thread at a time.
class EntryReader {
public:
    explicit EntryReader(std::string dbPath);
    ~EntryReader();

    // The entry's XHTML, or nothing when the store has no such entry.
    std::optional<std::string> Html(int64_t dictionaryId, int64_t entryId);

private:
    struct Connection {
        SqliteDb db;
        SqliteDb::Statement select;
        explicit Connection(const std::string& path);
    };

    std::unique_ptr<Connection> Acquire();
    void Release(std::unique_ptr<Connection> connection);

    std::string m_path;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Connection>> m_idle;
};
