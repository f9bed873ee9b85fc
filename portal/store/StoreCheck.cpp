/*
 * Checks a store file in order of cost: the file exists and is regular, begins with the SQLite
 * header, is not shorter than its header says, opens, has the four tables, and has the expected
 * format. Last, it opens the index file with the store's identity. Each step throws a message
 * naming the file, so the first step that fails decides what the user reads.
 */
#include "portal/store/StoreCheck.h"

#include "portal/store/IndexFile.h"
#include "portal/store/SqliteDb.h"
#include "portal/store/StoreFormat.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// Reads `count` bytes as a big-endian number. Example: {0x10, 0x00} gives 4096.
uint32_t BigEndian(const unsigned char* bytes, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

} // namespace

void StoreCheck::Verify(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        throw std::runtime_error("cannot open the store " + path + ": no such file");
    }
    if (!S_ISREG(st.st_mode)) {
        throw std::runtime_error("cannot open the store " + path + ": not a file");
    }
    const std::string notStore = path + " is not a Besedko store (make one with besedko-portal import or synth)";
    unsigned char header[100] = {};
    std::ifstream file(path, std::ios::binary);
    // A file shorter than the 100-byte header fails the read.
    if (!file || !file.read(reinterpret_cast<char*>(header), sizeof header)) {
        throw std::runtime_error(notStore + ": it is too short to be a database");
    }
    // The literal's terminating NUL is among the 16 bytes compared.
    if (std::memcmp(header, "SQLite format 3", 16) != 0) {
        throw std::runtime_error(notStore + ": it is no SQLite database");
    }

    // SQLite's header names the database's size in pages; it is trusted when the change counter
    // matches the "valid for" number, as it does for every database SQLite 3.7 or later wrote.
    uint64_t pageSize = BigEndian(header + 16, 2);
    if (pageSize == 1) {
        pageSize = 65536;
    }
    const uint32_t pages = BigEndian(header + 28, 4);
    const bool sizeValid = pages != 0 && BigEndian(header + 24, 4) == BigEndian(header + 92, 4);
    // The product is taken in 64 bits. A file longer than its header says passes this check.
    if (sizeValid && static_cast<uint64_t>(st.st_size) < pageSize * pages) {
        throw std::runtime_error(path + " is cut short: it holds " + std::to_string(st.st_size) + " bytes of the " +
                                 std::to_string(pageSize * pages) + " its header names (an interrupted copy?)");
    }

    std::set<std::string> tables;
    std::unique_ptr<SqliteDb> db;
    // Any error while opening or listing the tables is reworded as damage to the file.
    try {
        db = std::make_unique<SqliteDb>(path, SqliteDb::Mode::ReadOnly);
        auto list = db->Prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
        while (list.Step()) {
            tables.emplace(list.Text(0));
        }
    } catch (const std::exception& e) {
        throw std::runtime_error(path + " is damaged: " + e.what());
    }
    for (const char* table : {"dictionaries", "texts", "entries", "headwords"}) {
        if (!tables.count(table)) {
            throw std::runtime_error(notStore + ": it has no table \"" + std::string(table) + "\"");
        }
    }
    // The format is SQLite's "user version" in the header.
    const uint32_t format = BigEndian(header + 60, 4);
    if (format != StoreFormat::kVersion) {
        throw std::runtime_error(path + " is a store of format " + std::to_string(format) +
                                 ", and this besedko-portal serves format " + std::to_string(StoreFormat::kVersion) +
                                 " (" + StoreFormat::Remake(path) + ")");
    }
    // The object is only constructed and discarded, so whatever IndexFile's constructor throws for
    // this path and identity reaches the caller. db is set here because every failure above threw.
    const IndexFile index(path, Identity(*db, path));
}

uint64_t StoreCheck::Identity(SqliteDb& db, const std::string& path) {
    try {
        // Without a meta table, the prepare throws and the catch below handles it; a table with no
        // identity row falls through to the same message.
        auto select = db.Prepare("SELECT value FROM meta WHERE key = 'identity'");
        if (select.Step()) {
            // The writer stores the unsigned identity as an int64, and the cast back restores the
            // same 64 bits.
            return static_cast<uint64_t>(select.Int(0));
        }
    } catch (const std::exception&) {
        // no table "meta": fall through to the message below
    }
    throw std::runtime_error(path + " has no identity, so no index file can be told to be its own (" +
                             StoreFormat::Remake(path) + ")");
}
