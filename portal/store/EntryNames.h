#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The names an entry text gives: the spellings in bold of its heading paragraph (GCIDE heads an
// article "Ta″ble" or "Cal″i·ber, Cal″ibre") and the phrases in bold that its body explains
// (GCIDE's "Table linen" in the article "Table"). With them the import tells a row whose
// headword the article is written under from one whose article only lists it (an alternative
// form, a phrase, a word named in a sense), and finds the phrase that such a row stands for.
// Names are compared as Key()s; the import keeps those of every text packed (Pack), a few bytes
// a text.
class EntryNames {
public:
    // The names of an entry's XHTML: each spelling of the heading as "=" key "\n", each phrase of
    // the body as its place among the entry's bold elements (counted from 1) ":" key "\n". A bold
    // text without two letters is a sense number ("1.", "(a)"), not a phrase.
    static std::string Pack(std::string_view xhtml);
    // Whether the text's heading could be read: it has a spelling with a letter or digit.
    static bool HasHeading(std::string_view packed);
    // Whether `key` is a spelling of the heading.
    static bool Heads(std::string_view packed, std::string_view key);
    // The place of the body's first phrase that is `key`, 0 when none is.
    static uint32_t Phrase(std::string_view packed, std::string_view key);
    // A text's letters and digits in lower case, without their marks or anything between them:
    // "Ta″ble" → "table", "Abbé" → "abbe", "Ice cream" → "icecream"; ß is "ss".
    static std::string Key(std::string_view text);
    // `xhtml` with the bold element at `place` (from 1) marked as the sub-entry that a row stands
    // for, id="podgeslo"; unchanged when the entry has no bold element there.
    static std::string Marked(std::string xhtml, uint32_t place);
};
