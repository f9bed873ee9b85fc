#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A dictionary file read whole, plain or gzip-compressed. A compressed file that is damaged or
// cut short gives the text before the damage, and says what is wrong, so that a reader can
// keep what is whole. Dictzip files (gzip whose header lists its blocks, each of which inflates
// on its own) are read block by block: a damaged block becomes a hole of its size, so that the
// text after it stays where it belongs and is read too.
class SourceFile {
public:
    // The most a dictionary file may hold, compressed or inflated: every offset of the formats
    // we read fits, and a file claiming more is a mistake or a trap, not a dictionary.
    static constexpr uint64_t kLargest = (uint64_t{4} << 30) - 1;

    struct Content {
        std::string bytes;
        std::string damage; // empty when the file was read whole
        // Stretches of `bytes` (offset, length) that stand for damaged blocks: zeros, not text.
        std::vector<std::pair<uint64_t, uint64_t>> holes;
    };

    // Throws std::runtime_error naming the file when it cannot be read at all: missing, a
    // folder, unreadable, or larger than kLargest.
    static Content Read(const std::string& path);
    // Whether `path` names a regular file.
    static bool Exists(const std::string& path);
    // The message for a file over kLargest, "4.2 GB is more than …".
    static std::string TooLarge(uint64_t bytes);
};
