/*
 * Turns an entry text into its stored form and back: Compress writes the text's byte length as
 * four little-endian bytes and then a zlib stream at level 6, and Decompress reads that length,
 * allocates exactly that much and inflates into it.
 */
#include "portal/store/TextCompression.h"

#include <zlib.h>

#include <stdexcept>

std::string TextCompression::Compress(std::string_view text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(4 + size, '\0');
    const auto n = static_cast<uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) {
        out[static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    }
    if (compress2(reinterpret_cast<Bytef*>(out.data() + 4), &size, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), 6) != Z_OK) {
        throw std::runtime_error("cannot compress an entry text");
    }
    out.resize(4 + size);
    return out;
}

std::string TextCompression::Decompress(std::string_view stored) {
    if (stored.size() < 4) {
        throw std::runtime_error("stored text too short");
    }
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) {
        n |= static_cast<uint32_t>(static_cast<unsigned char>(stored[static_cast<size_t>(i)])) << (8 * i);
    }
    // A damaged header could claim up to 4 GiB, so anything above 64 MiB is rejected before
    // allocating.
    if (n > (64u << 20)) {
        throw std::runtime_error("stored text too long");
    }
    std::string out(n, '\0');
    uLongf size = n;
    // A stream that inflates to fewer bytes than the header states counts as damaged too.
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(stored.data() + 4),
                   static_cast<uLong>(stored.size() - 4)) != Z_OK ||
        size != n) {
        throw std::runtime_error("stored text is damaged");
    }
    return out;
}
