/*
 * Wraps a SQLite connection and its prepared statements so that every failure becomes a
 * std::runtime_error carrying SQLite's message. A Statement keeps the connection only to read
 * error messages, and must be finalized before the connection it came from is closed. The
 * connection is opened without SQLite's own mutexes, so one thread at a time uses it.
 */
#include "portal/store/SqliteDb.h"

#include <sqlite3.h>

#include <stdexcept>

namespace {

[[noreturn]] void Fail(sqlite3* db, const char* what) {
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

} // namespace

SqliteDb::SqliteDb(const std::string& path, Mode mode) {
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Even on failure, sqlite3_open_v2 may leave a handle. The message is read from that handle
    // before it is closed.
    if (sqlite3_open_v2(path.c_str(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error("cannot open " + path + ": " + message);
    }
    // While another connection holds a lock, SQLite retries for up to 5 seconds before failing
    // with SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 5000);
}

SqliteDb::~SqliteDb() {
    // The _v2 form also closes when a statement outlives the connection object.
    sqlite3_close_v2(m_db);
}

void SqliteDb::Exec(const char* sql) {
    char* error = nullptr;
    // The text may hold several statements separated by semicolons. SQLite allocates the error
    // string, so it is freed with sqlite3_free.
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(std::string("SQL failed: ") + message);
    }
}

SqliteDb::Statement::Statement(sqlite3* db, std::string_view sql) : m_db(db) {
    // The length is passed, so the view need not end in a NUL. Any text after the first statement
    // is ignored.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) != SQLITE_OK) {
        Fail(db, "cannot prepare a statement");
    }
}

SqliteDb::Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

SqliteDb::Statement& SqliteDb::Statement::Bind(int index, int64_t value) {
    sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

SqliteDb::Statement& SqliteDb::Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may go away once Bind returns.
    sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteDb::Statement& SqliteDb::Statement::BindBlob(int index, std::string_view bytes) {
    sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteDb::Statement& SqliteDb::Statement::BindPointer(int index, void* pointer, const char* type) {
    // With no destructor passed, the statement never frees the object.
    sqlite3_bind_pointer(m_stmt, index, pointer, type, nullptr);
    return *this;
}

bool SqliteDb::Statement::Step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        return true;
    }
    // Any result other than a row or the end throws, and the statement is left unreset.
    if (rc != SQLITE_DONE) {
        Fail(m_db, "SQL step failed");
    }
    return false;
}

void SqliteDb::Statement::Run() {
    // A row, if the statement returns one, is ignored.
    Step();
    Reset();
}

void SqliteDb::Statement::Reset() {
    sqlite3_reset(m_stmt);
    // The bindings are also cleared, so on the next run any parameter that is not bound again is
    // NULL.
    sqlite3_clear_bindings(m_stmt);
}

int64_t SqliteDb::Statement::Int(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

std::string_view SqliteDb::Statement::Text(int column) const {
    // The value is read as a blob so its bytes come back without conversion. A NULL value gives an
    // empty view. The view stays valid only until the next Step or Reset.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    return data ? std::string_view(data, static_cast<size_t>(size)) : std::string_view();
}
