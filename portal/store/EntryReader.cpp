#include "portal/store/EntryReader.h"

#include "portal/store/StoreCheck.h"
#include "portal/store/StoreWriter.h"
#include "portal/store/TextCompression.h"

#include <algorithm>

EntryReader::Connection::Connection(const std::string& path)
    : db(path, SqliteDb::Mode::ReadOnly),
      select(db.Prepare("SELECT t.html FROM entries e JOIN texts t ON t.id = e.text_id WHERE e.key = ?1")) {}

EntryReader::EntryReader(std::string dbPath, size_t connections) {
    for (size_t i = 0; i < std::max<size_t>(connections, 1); ++i) {
        m_idle.push_back(std::make_unique<Connection>(dbPath));
    }
    m_identity = StoreCheck::Identity(m_idle.front()->db, dbPath);
}

EntryReader::~EntryReader() = default;

std::unique_ptr<EntryReader::Connection> EntryReader::Acquire() {
    std::unique_lock lock(m_mutex);
    m_released.wait(lock, [this] { return !m_idle.empty(); });
    auto connection = std::move(m_idle.back());
    m_idle.pop_back();
    return connection;
}

void EntryReader::Release(std::unique_ptr<Connection> connection) {
    {
        std::lock_guard lock(m_mutex);
        m_idle.push_back(std::move(connection));
    }
    m_released.notify_one();
}

std::optional<std::string> EntryReader::Html(int64_t dictionaryId, int64_t entryId) {
    if (dictionaryId < 0 || dictionaryId > 65535 || entryId < 0 || entryId > 0xFFFFFFFFll) {
        return std::nullopt;
    }
    // The connection goes back to the pool, reset, however the lookup ends: a damaged store
    // throws, and a lost connection would leave the fixed pool short for good.
    struct Lease {
        EntryReader& reader;
        std::unique_ptr<Connection> connection;
        ~Lease() {
            connection->select.Reset();
            reader.Release(std::move(connection));
        }
    } lease{*this, Acquire()};
    SqliteDb::Statement& select = lease.connection->select;
    select.Bind(1, StoreWriter::EntryKey(static_cast<int>(dictionaryId), static_cast<uint32_t>(entryId)));
    if (!select.Step()) {
        return std::nullopt;
    }
    return TextCompression::Decompress(select.Text(0));
}
