/*
 * Derives comparison keys for an entry's names and keeps them in a small line format that the
 * lookups read back. Pack scans every "<b>" of the XHTML in order, numbering them from 1, turns
 * each one's content into plain text (TextOf) and then a Key, and writes heading spellings before
 * body phrases. Heads and Phrase search that packed text line by line. Marked counts "<b>" exactly
 * as Pack does, so a place from Phrase picks out the same element in the XHTML.
 */
#include "portal/store/EntryNames.h"

#include "portal/text/BaseLetters.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace {

constexpr std::string_view kBold = "<b>";
constexpr std::string_view kBoldEnd = "</b>";
constexpr std::string_view kHeading = "<div class=\"entry\"><p class=\"headword\">";

// The text of a bold element's content: tags and entities left out (the formatters write every
// letter as itself, so an entity is never one).
std::string TextOf(std::string_view inner) {
    std::string text;
    for (size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '<') {
            // An unclosed tag or entity drops the rest of the content.
            const size_t end = inner.find('>', i);
            i = end == std::string_view::npos ? inner.size() : end;
        } else if (inner[i] == '&') {
            const size_t end = inner.find(';', i);
            i = end == std::string_view::npos ? inner.size() : end;
            // The space is dropped later by Key, so an entity only separates letters: "a&amp;b"
            // keys as "ab".
            text.push_back(' ');
        } else {
            text.push_back(inner[i]);
        }
    }
    return text;
}

// A sense number ("1.", "(a)") is no phrase.
bool IsPhrase(std::string_view key) {
    int letters = 0;
    // Counts alphabetic code points of the key: "1." keys as "1" with none and "(a)" as "a" with
    // one, so neither is a phrase.
    for (const int32_t c : BaseLetters::CodePoints(key)) {
        letters += u_isalpha(c) ? 1 : 0;
    }
    return letters >= 2;
}

void AppendUtf8(std::string& out, int32_t c) {
    char buffer[4];
    int32_t n = 0;
    UBool error = false;
    // An invalid code point sets error and nothing is appended.
    U8_APPEND(reinterpret_cast<uint8_t*>(buffer), n, 4, c, error);
    if (!error) {
        out.append(buffer, static_cast<size_t>(n));
    }
}

} // namespace

std::string EntryNames::Key(std::string_view text) {
    std::string key;
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    while (i < length) {
        UChar32 c = 0;
        // A malformed UTF-8 sequence yields a negative c and is skipped, as is any character that
        // is not a letter or digit.
        U8_NEXT(bytes, i, length, c);
        if (c < 0 || !u_isalnum(c)) {
            continue;
        }
        c = BaseLetters::Of(u_tolower(c));
        // A code point that comes out as U+00DF (ß) is written as "ss".
        if (c == 0xDF) {
            key += "ss";
        } else {
            AppendUtf8(key, c);
        }
    }
    return key;
}

std::string EntryNames::Pack(std::string_view xhtml) {
    std::string packed;
    size_t headingEnd = 0;
    // A heading is recognised only when the text opens with exactly kHeading. It ends at the first
    // "</p>" after that, and without one no bold is taken as heading.
    if (xhtml.starts_with(kHeading)) {
        headingEnd = xhtml.find("</p>", kHeading.size());
        if (headingEnd == std::string_view::npos) {
            headingEnd = 0;
        }
    }
    uint32_t place = 0;
    // "<br>" never matches "<b>". Every bold raises place, heading ones and ones with empty keys
    // included, so places agree with Marked's count.
    for (size_t at = xhtml.find(kBold); at != std::string_view::npos; at = xhtml.find(kBold, at + kBold.size())) {
        ++place;
        const size_t end = xhtml.find(kBoldEnd, at);
        // A bold that is never closed ends the scan.
        if (end == std::string_view::npos) {
            break;
        }
        const std::string text = TextOf(xhtml.substr(at + kBold.size(), end - at - kBold.size()));
        const std::string key = Key(text);
        if (key.empty()) {
            continue;
        }
        // Heading bolds stand before every body bold, so all "=" lines precede the phrase lines.
        // For a heading <b>Table</b> followed by <b>1.</b> and <b>Table linen</b>, the result is
        // "=table\n3:tablelinen\n"; "1." is no phrase but still takes place 2.
        if (at < headingEnd) {
            packed += '=' + key + '\n';
        } else if (IsPhrase(key)) {
            packed += std::to_string(place) + ':' + key + '\n';
        }
    }
    return packed;
}

bool EntryNames::HasHeading(std::string_view packed) {
    // Heading lines come first, so the text has a heading exactly when its first line is one.
    return packed.starts_with('=');
}

bool EntryNames::Heads(std::string_view packed, std::string_view key) {
    // Reads only the leading "=" lines, stopping at the first phrase line; it expects every line
    // to end in "\n", as Pack writes them.
    for (size_t at = 0; at < packed.size() && packed[at] == '=';) {
        const size_t end = packed.find('\n', at);
        if (packed.substr(at + 1, end - at - 1) == key) {
            return true;
        }
        at = end + 1;
    }
    return false;
}

uint32_t EntryNames::Phrase(std::string_view packed, std::string_view key) {
    for (size_t at = 0; at < packed.size();) {
        const size_t end = packed.find('\n', at);
        const size_t colon = packed.find(':', at);
        // Heading lines are skipped; on a phrase line, the digits before the colon are the place,
        // read in decimal.
        if (packed[at] != '=' && colon < end && packed.substr(colon + 1, end - colon - 1) == key) {
            uint32_t place = 0;
            for (size_t i = at; i < colon; ++i) {
                place = place * 10 + static_cast<uint32_t>(packed[i] - '0');
            }
            return place;
        }
        at = end + 1;
    }
    // Places start at 1, so 0 cannot be a found phrase.
    return 0;
}

std::string EntryNames::Marked(std::string xhtml, uint32_t place) {
    size_t at = std::string::npos;
    // Place 0 skips the loop, leaving at as npos and the text unchanged.
    for (uint32_t i = 0; i < place; ++i) {
        at = xhtml.find(kBold, at == std::string::npos ? 0 : at + kBold.size());
        if (at == std::string::npos) {
            return xhtml;
        }
    }
    if (at != std::string::npos) {
        // Inserting after "<b" turns the tag into <b id="podgeslo">.
        xhtml.insert(at + 2, " id=\"podgeslo\"");
    }
    return xhtml;
}
