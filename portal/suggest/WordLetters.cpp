/*
 * Decodes a UTF-8 word one code point at a time and keeps it only if every code point is a letter,
 * or a combining mark after a first code point. All letters must share one script, and no letter
 * may arrive once the cap is reached. Any other input gives an empty vector.
 */
#include "portal/suggest/WordLetters.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

std::vector<int32_t> WordLetters::OfOneScript(std::string_view utf8, size_t maxLetters) {
    std::vector<int32_t> letters;
    UScriptCode script = USCRIPT_INVALID_CODE;
    int32_t i = 0;
    const auto length = static_cast<int32_t>(utf8.size());
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const uint8_t*>(utf8.data()), i, length, c);
        // U8_NEXT yields a negative value for an ill-formed sequence; one bad byte rejects the
        // whole word.
        if (c < 0) {
            return {};
        }
        const int8_t kind = u_charType(c);
        const bool mark = kind == U_NON_SPACING_MARK || kind == U_COMBINING_SPACING_MARK;
        // A mark at the very start fails the letter test below, because u_isalpha accepts letters
        // only.
        if (mark && !letters.empty()) {
            letters.push_back(c);
            continue;
        }
        // The cap is checked against letters.size(), which counts the marks kept so far as well as
        // the letters.
        if (!u_isalpha(c) || letters.size() >= maxLetters) {
            return {};
        }
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode own = uscript_getScript(c, &status);
        if (U_FAILURE(status)) {
            return {};
        }
        // Common and Inherited code points take the word's script, so they neither set it nor
        // break it. The first letter with a script of its own fixes it: "a" sets Latin, and a
        // Cyrillic "б" after it returns empty.
        if (own != USCRIPT_COMMON && own != USCRIPT_INHERITED) {
            if (script != USCRIPT_INVALID_CODE && own != script) {
                return {};
            }
            script = own;
        }
        letters.push_back(c);
    }
    return letters;
}
