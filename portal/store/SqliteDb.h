#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A SQLite connection with prepared statements. Values only ever enter SQL as bound parameters.
class SqliteDb {
public:
    enum class Mode { ReadOnly, Create };

    class Statement {
    public:
        Statement(sqlite3* db, std::string_view sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        Statement(Statement&& other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt) { other.m_stmt = nullptr; }
        Statement& operator=(Statement&&) = delete;

        Statement& Bind(int index, int64_t value);
        Statement& Bind(int index, std::string_view text);
        Statement& BindBlob(int index, std::string_view bytes);
        // Hands a C++ object to an SQL function of ours, which finds it by the same type name.
        Statement& BindPointer(int index, void* pointer, const char* type);
        // True while a row is available.
        bool Step();
        // Runs a statement that returns no rows, then resets it for the next use.
        void Run();
        void Reset();

        int64_t Int(int column) const;
        std::string_view Text(int column) const;

    private:
        sqlite3* m_db;
        sqlite3_stmt* m_stmt = nullptr;
    };

    SqliteDb(const std::string& path, Mode mode);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    void Exec(const char* sql);
    Statement Prepare(std::string_view sql) { return Statement(m_db, sql); }
    // For extensions that register functions of their own (the full-text search).
    sqlite3* Handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};
