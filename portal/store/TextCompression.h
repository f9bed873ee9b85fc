#pragma once

#include <string>
#include <string_view>

// Entry texts are stored deflated (zlib), which keeps a store of the real dictionaries at about
// a quarter of its size; a text is inflated on every entry request, which takes microseconds.
// Stored form: the text's length in 4 bytes (little-endian), then the zlib stream.
class TextCompression {
public:
    static std::string Compress(std::string_view text);
    // Throws std::runtime_error for data that is not a stored text.
    static std::string Decompress(std::string_view stored);
};
