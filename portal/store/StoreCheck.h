#pragma once

#include <cstdint>
#include <string>

class SqliteDb;

// What `serve` checks of a store before it reads it: a file that is not a store, a store of
// another program, a store cut short (an interrupted copy, a full disk), a store of another
// format, and an index file that is missing, damaged or not the store's own are refused with a
// message that says which, instead of failing somewhere in the middle of reading them.
class StoreCheck {
public:
    // Throws std::runtime_error naming the file and the fault. Reads a few pages of each file.
    static void Verify(const std::string& path);
    // The identity that the import gave the store and its index file; throws when the store has
    // none (made before stores had one).
    static uint64_t Identity(SqliteDb& db, const std::string& path);
};
