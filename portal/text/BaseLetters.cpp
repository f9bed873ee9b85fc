/*
 * Builds once, on first use, a table that maps every code point below U+0800 to its base. The base
 * is the first code point of its canonical decomposition, or a plain letter for the few stroke
 * letters. A second map lists, for each base that other code points reach, the base and all code
 * points that map to it. Of reads the table and Variants reads the map; code points outside the
 * table are their own base. The static local in GetTables makes the construction happen only once.
 */
#include "portal/text/BaseLetters.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <array>
#include <map>

namespace {

constexpr int32_t kTableLimit = 0x800; // one- and two-byte UTF-8: Latin, Greek, Cyrillic

// Letters with a stroke have no decomposition, yet read as their plain letter.
int32_t StrokeBase(int32_t c) {
    switch (c) {
    case 0x0111: // đ
        return 'd';
    case 0x0127: // ħ
        return 'h';
    case 0x0142: // ł
        return 'l';
    case 0x00F8: // ø
        return 'o';
    case 0x0167: // ŧ
        return 't';
    default:
        return c;
    }
}

struct Tables {
    std::array<int32_t, kTableLimit> base{};
    std::map<int32_t, std::vector<int32_t>> variants;

    Tables() {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
        for (int32_t c = 0; c < kTableLimit; ++c) {
            int32_t b = StrokeBase(c);
            icu::UnicodeString decomposed;
            // Only code points that StrokeBase leaves alone are decomposed, and if no NFD instance
            // could be had, each one stays its own base. For example, č (U+010D) decomposes to c +
            // U+030C, so its base is 'c'.
            if (b == c && U_SUCCESS(status) && nfd->getDecomposition(c, decomposed) && decomposed.length() > 0) {
                b = decomposed.char32At(0);
            }
            base[static_cast<size_t>(c)] = b;
        }
        for (int32_t c = 0; c < kTableLimit; ++c) {
            const int32_t b = base[static_cast<size_t>(c)];
            if (b != c) {
                auto& list = variants[b];
                // The first variant found for a base puts the base itself at the front: the list
                // for 'c' starts c, ç, ć and goes on in code point order.
                if (list.empty()) {
                    list.push_back(b);
                }
                list.push_back(c);
            }
        }
    }
};

const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

} // namespace

int32_t BaseLetters::Of(int32_t codePoint) {
    // Negative code points and those from U+0800 up bypass the table and come back unchanged.
    if (codePoint >= 0 && codePoint < kTableLimit) {
        return GetTables().base[static_cast<size_t>(codePoint)];
    }
    return codePoint;
}

std::vector<int32_t> BaseLetters::CodePoints(std::string_view utf8) {
    std::vector<int32_t> out;
    out.reserve(utf8.size());
    int32_t i = 0;
    const auto length = static_cast<int32_t>(utf8.size());
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const uint8_t*>(utf8.data()), i, length, c);
        // An ill-formed sequence decodes to a negative value and is dropped, while U8_NEXT still
        // moves past it.
        if (c >= 0) {
            out.push_back(c);
        }
    }
    return out;
}

std::vector<int32_t> BaseLetters::Variants(int32_t base) {
    const Tables& tables = GetTables();
    const auto found = tables.variants.find(base);
    // A code point that no other code point maps to gets a list holding only itself.
    return found != tables.variants.end() ? found->second : std::vector<int32_t>{base};
}
