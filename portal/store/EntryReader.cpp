/*
 * Serves entry XHTML from a pool of read-only store connections, each holding one prepared
 * statement that maps an entry key to its compressed text and sub-entry number. Html checks the
 * ids, leases a connection, runs the statement, inflates the text and, for a sub-entry, passes it
 * through EntryNames::Marked. The store's identity is read once, from the first connection, when
 * the reader is built.
 */
#include "portal/store/EntryReader.h"

#include "portal/store/EntryNames.h"
#include "portal/store/StoreCheck.h"
#include "portal/store/StoreWriter.h"
#include "portal/store/TextCompression.h"

#include <algorithm>

EntryReader::Connection::Connection(const std::string& path)
    : db(path, SqliteDb::Mode::ReadOnly),
      select(db.Prepare("SELECT t.html, e.sub_entry FROM entries e JOIN texts t ON t.id = e.text_id"
                        " WHERE e.key = ?1")) {}

EntryReader::EntryReader(std::string dbPath, size_t connections) {
    // Asking for zero connections still opens one, so a lease always has something to hand out.
    for (size_t i = 0; i < std::max<size_t>(connections, 1); ++i) {
        m_pool.Add(std::make_unique<Connection>(dbPath));
    }
    m_identity = StoreCheck::Identity(m_pool.First().db, dbPath);
}

EntryReader::~EntryReader() = default;

std::optional<std::string> EntryReader::Html(int64_t dictionaryId, int64_t entryId) {
    // Larger ids would be cut short by the casts to int and uint32_t below, so they return nothing
    // instead.
    if (dictionaryId < 0 || dictionaryId > 65535 || entryId < 0 || entryId > 0xFFFFFFFFll) {
        return std::nullopt;
    }
    const ConnectionPool<Connection>::Lease lease(m_pool);
    SqliteDb::Statement& select = lease->select;
    // Reset however the lookup ends, so an idle connection holds no read of the store open.
    struct ResetAtEnd {
        SqliteDb::Statement& statement;
        ~ResetAtEnd() { statement.Reset(); }
    } reset{select};
    select.Bind(1, StoreWriter::EntryKey(static_cast<int>(dictionaryId), static_cast<uint32_t>(entryId)));
    if (!select.Step()) {
        return std::nullopt;
    }
    const int64_t subEntry = select.Int(1);
    std::string html = TextCompression::Decompress(select.Text(0));
    // Only a positive sub_entry that fits in 32 bits marks the text; 0, a negative value or a
    // larger one leaves it as stored.
    if (subEntry > 0 && subEntry <= UINT32_MAX) {
        html = EntryNames::Marked(std::move(html), static_cast<uint32_t>(subEntry));
    }
    return html;
}
