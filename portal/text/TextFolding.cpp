/*
 * Turns raw bytes into the forms the portal compares. ToValidUtf8 repairs the encoding and drops
 * characters XML cannot carry. NormalizeHeadword also collapses blanks and composes to NFC, and
 * Fold lower-cases that result with Slovene rules. Trim cuts the blanks and punctuation around a
 * word, and WordStarts lists where words begin in a folded text. ASCII and already clean input
 * take fast paths that skip ICU.
 */
#include "portal/text/TextFolding.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace {

bool IsValidUtf8(std::string_view s) {
    int32_t i = 0;
    const auto length = static_cast<int32_t>(s.size());
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, length, c);
        // U8_NEXT gives a negative code point for any ill-formed sequence.
        if (c < 0) {
            return false;
        }
    }
    return true;
}

// Valid UTF-8 without the characters ToValidUtf8 drops (control characters other than tab, line
// feed and carriage return; U+FFFE and U+FFFF).
bool IsCleanUtf8(std::string_view s) {
    // ASCII is checked byte by byte, so DEL (0x7F) fails here too. Only at a byte of 0x80 or more
    // is a whole sequence decoded, with the decoder limited to the at most four bytes left.
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const uint8_t c = p[i];
        if (c >= 0x20 && c < 0x7F) {
            ++i;
            continue;
        }
        if (c < 0x80) {
            if (c != '\t' && c != '\n' && c != '\r') {
                return false;
            }
            ++i;
            continue;
        }
        // `at` counts from p + i and ends at the decoded sequence's length, so i moves past
        // exactly that sequence.
        int32_t at = 0;
        UChar32 code = 0;
        U8_NEXT(p + i, at, static_cast<int32_t>(std::min<size_t>(n - i, 4)), code);
        if (code < 0 || code == 0xFFFE || code == 0xFFFF) {
            return false;
        }
        i += static_cast<size_t>(at);
    }
    return true;
}

bool IsAscii(std::string_view s) {
    for (char ch : s) {
        if (static_cast<unsigned char>(ch) >= 0x80) {
            return false;
        }
    }
    return true;
}

// What stands around a word without being part of it: blanks, control characters, punctuation
// (quotes and brackets among it), and the brackets and quotes that Unicode counts as symbols.
bool Surrounds(UChar32 c) {
    // * and ? never surround a word, so Trim keeps them as part of it.
    if (c == '*' || c == '?') {
        return false;
    }
    // These symbols are not punctuation to u_ispunct, so they are listed by hand: <, >, the
    // backtick and the acute accent.
    if (c == '<' || c == '>' || c == '`' || c == 0xB4 /* ´ */) {
        return true;
    }
    return u_isUWhiteSpace(c) || u_iscntrl(c) || u_ispunct(c) || u_charType(c) == U_SPACE_SEPARATOR;
}

} // namespace

void TextFolding::AppendCodePoint(std::string& out, int32_t c) {
    char buffer[4];
    int32_t n = 0;
    UBool error = false;
    // A code point U8_APPEND cannot encode, such as a surrogate or one above U+10FFFF, sets
    // `error` and appends nothing.
    U8_APPEND(reinterpret_cast<uint8_t*>(buffer), n, 4, c, error);
    if (!error) {
        out.append(buffer, static_cast<size_t>(n));
    }
}

// The length is read from the lead byte alone: 4 for F0–F7, 3 for E0–EF, 2 for C0–DF, and 1 for
// ASCII and for continuation or invalid bytes.
int TextFolding::SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) {
        return 4;
    }
    if (lead >= 0xE0 && lead < 0xF0) {
        return 3;
    }
    if (lead >= 0xC0 && lead < 0xE0) {
        return 2;
    }
    return 1;
}

std::string TextFolding::ToValidUtf8(std::string_view bytes) {
    // Most text is already what it should be: one pass tells, and a copy does.
    if (IsCleanUtf8(bytes)) {
        return std::string(bytes);
    }
    std::string out;
    out.reserve(bytes.size());
    // When the whole text is valid UTF-8, it is decoded as such and only the dropped characters
    // go. Otherwise each byte is read as a Latin-1 character, so a lone 0xE8 becomes è (C3 A8).
    const bool utf8 = IsValidUtf8(bytes);
    int32_t i = 0;
    const auto length = static_cast<int32_t>(bytes.size());
    while (i < length) {
        UChar32 c = 0;
        if (utf8) {
            U8_NEXT(reinterpret_cast<const uint8_t*>(bytes.data()), i, length, c);
        } else {
            c = static_cast<unsigned char>(bytes[static_cast<size_t>(i++)]);
        }
        // XML 1.0 allows tab, line feed and carriage return among the control characters.
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F || c == 0xFFFE || c == 0xFFFF) {
            continue;
        }
        AppendCodePoint(out, c);
    }
    return out;
}

std::string TextFolding::NormalizeHeadword(std::string_view bytes) {
    const std::string valid = ToValidUtf8(bytes);
    std::string out;
    out.reserve(valid.size());
    bool blank = false;
    // Blanks at either end are dropped and each run inside becomes one space: "  a \t b " becomes
    // "a b".
    for (char ch : valid) {
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
            blank = !out.empty();
            continue;
        }
        if (blank) {
            out.push_back(' ');
            blank = false;
        }
        out.push_back(ch);
    }
    // ASCII has nothing to compose, so ICU is skipped.
    if (IsAscii(out)) {
        return out;
    }
    // Composed form, so that "c" with a combining caron is the letter č everywhere.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return out;
    }
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(out);
    // Text that is already composed, the usual case, comes back without a new string being built;
    // any ICU failure returns the blank-collapsed text uncomposed.
    if (nfc->isNormalized(u, status)) {
        return out;
    }
    status = U_ZERO_ERROR;
    const icu::UnicodeString composed = nfc->normalize(u, status);
    std::string result;
    composed.toUTF8String(result);
    return U_SUCCESS(status) ? result : out;
}

std::string TextFolding::Fold(std::string_view text) {
    return Lower(NormalizeHeadword(text));
}

std::string TextFolding::Lower(const std::string& normalized) {
    bool ascii = true;
    for (char ch : normalized) {
        if (static_cast<unsigned char>(ch) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Pure ASCII is lowered by hand, A–Z only, without ICU.
    if (ascii) {
        std::string out = normalized;
        for (char& ch : out) {
            if (ch >= 'A' && ch <= 'Z') {
                ch = static_cast<char>(ch - 'A' + 'a');
            }
        }
        return out;
    }
    static const icu::Locale slovene("sl");
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(normalized);
    u.toLower(slovene);
    // After Slovene lower-casing, ß becomes "ss", so "Straße" folds to "strasse".
    u.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0xDF)), icu::UnicodeString("ss", -1, US_INV));
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string_view TextFolding::Trim(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t begin = 0;
    // Code points are cut from the front while they surround the word; an ill-formed sequence (c <
    // 0) is cut as well.
    while (begin < length) {
        int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (c >= 0 && !Surrounds(c)) {
            break;
        }
        begin = next;
    }
    int32_t end = length;
    // U8_PREV steps back one code point at a time from the end and never passes `begin`.
    while (end > begin) {
        int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, 0, previous, c);
        if (c >= 0 && !Surrounds(c)) {
            break;
        }
        end = previous;
    }
    // Text made only of surrounding characters, or empty text, comes back whole rather than empty:
    // "(!)" stays "(!)".
    if (begin >= end) {
        return text;
    }
    return text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

// Offset 0 always opens the list. After it, each alphanumeric code point that follows a
// non-alphanumeric one marks a word start: "na-pol hiša" gives 0, 3, 7. Offsets are uint16_t, so
// only the first 65535 bytes are scanned.
std::vector<uint16_t> TextFolding::WordStarts(std::string_view folded) {
    std::vector<uint16_t> starts{0};
    bool previousWordChar = true;
    int32_t i = 0;
    const auto length = static_cast<int32_t>(std::min<size_t>(folded.size(), 0xFFFF));
    while (i < length) {
        const int32_t at = i;
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const uint8_t*>(folded.data()), i, length, c);
        // An ill-formed sequence counts as a separator, like any code point that is not a letter
        // or digit.
        const bool wordChar = c >= 0 && u_isalnum(c);
        if (wordChar && !previousWordChar && at > 0) {
            starts.push_back(static_cast<uint16_t>(at));
        }
        previousWordChar = wordChar;
    }
    return starts;
}
