#pragma once

#include <unicode/utf8.h>

#include <cstdint>
#include <string_view>

// How the letter index numbers what it indexes: every letter of the folded headwords gets an
// id (in the order letters are first met), the start and end of a headword count as the letter
// kBoundary, and each letter and each pair of adjacent letters is a key. The import builds the
// sets by these keys and the service looks patterns up by them, so both use this.
struct LetterKeys {
    static constexpr uint32_t kLetters = 1024;                   // letter ids, the boundary included
    static constexpr uint16_t kBoundary = 0;                     // start or end of a headword
    static constexpr uint16_t kOther = kLetters - 1;             // every letter past the first 1022
    static constexpr uint32_t kKeys = kLetters * (kLetters + 1); // singles, then pairs
    static constexpr int32_t kLowLimit = 0x800;                  // code points with a one- or two-byte UTF-8 sequence

    static uint32_t Single(uint16_t a) { return a; }
    static uint32_t Pair(uint16_t a, uint16_t b) { return kLetters + uint32_t{a} * kLetters + b; }

    // Calls each(code point) for every valid code point of `text`.
    template <typename Each> static void ForEachCodePoint(std::string_view text, Each each) {
        int32_t i = 0;
        const auto length = static_cast<int32_t>(text.size());
        while (i < length) {
            UChar32 c = 0;
            U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, length, c);
            if (c >= 0) {
                each(c);
            }
        }
    }
};
