#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Letters without their marks: č, ć → c, ä → a, é → e, ñ → n, đ → d. Readers type words on
// keyboards without carons or umlauts; comparing the base letters finds "hiša" for "hisa".
// Works on folded (lower-case, composed) text.
class BaseLetters {
public:
    // The base of one code point; a code point without a mark is its own base.
    static int32_t Of(int32_t codePoint);
    // The code points of a UTF-8 text; bytes that are not UTF-8 are skipped.
    static std::vector<int32_t> CodePoints(std::string_view utf8);
    // Every code point below U+0800 (Latin, Greek, Cyrillic) whose base is `base`, `base` first.
    static std::vector<int32_t> Variants(int32_t base);
};
