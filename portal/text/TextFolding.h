#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text rules that matching and ordering share: valid UTF-8, single blanks, and the
// case-insensitive "folded" form that queries and headwords are compared in.
class TextFolding {
public:
    // Valid UTF-8 without control characters; bytes that are not UTF-8 are read as Latin-1.
    static std::string ToValidUtf8(std::string_view bytes);
    // A headword as stored: valid UTF-8 in composed form (NFC), white space runs made one
    // blank, trimmed.
    static std::string NormalizeHeadword(std::string_view bytes);
    // Unicode lower case (Slovene rules) of the normalized text; č, š and ž stay letters of their
    // own, and ß is "ss", as it is written where the keyboard has no ß ("Strasse" for "Straße").
    static std::string Fold(std::string_view text);
    // Lower case of a text that is already normalized (a stored headword), ß as "ss".
    static std::string Lower(const std::string& normalized);
    // A typed or copied word without the blanks, punctuation, quotes and brackets around it
    // ("house," → "house", "»miza«" → "miza"); hyphens and apostrophes inside stay, and so do the
    // wildcards "*" and "?" wherever they stand. A text of nothing else is returned as it is.
    static std::string_view Trim(std::string_view text);
    // Byte offsets in a folded text where a word begins: 0, and every letter or digit that
    // follows a character that is neither.
    static std::vector<uint16_t> WordStarts(std::string_view folded);
    // `c` in UTF-8; a surrogate or a number past Unicode appends nothing.
    static void AppendCodePoint(std::string& out, int32_t c);
    // Number of bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
    static int SequenceLength(unsigned char lead);
};
