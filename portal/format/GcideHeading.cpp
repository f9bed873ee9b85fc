/*
 * Splits the opening paragraph of a GCIDE article into heading HTML, etymology and the remaining
 * text. Read() takes each "word \spelling\" pair with an optional parenthesised pronunciation,
 * then grammar measured by GrammarLength(), then a bracket accepted by IsInflection(), then one
 * more bracket as the etymology. Example: "Table \Table\, n. [F. table.] 1. A smooth..." gives the
 * bold spelling with ", n." as heading, "[F. table.]" as etymology and "1. A smooth..." as rest.
 */
#include "portal/format/GcideHeading.h"

#include "portal/dictd/DictdLines.h"
#include "portal/format/EntryMarkup.h"
#include "portal/format/GcideText.h"

namespace {

constexpr size_t kLongestHeadword = 80;

size_t SkipBlanks(std::string_view text, size_t i, std::string_view blanks = " ") {
    while (i < text.size() && blanks.find(text[i]) != std::string_view::npos) {
        ++i;
    }
    return i;
}

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

// A headword before its "\spelling\": plain words, no brackets, braces or sentences; a further
// spelling of the same heading ("Mold \Mold\, Mould \Mould\") not even an abbreviation.
bool IsPlainHeadword(std::string_view text, bool further) {
    return text.size() <= kLongestHeadword && text.find_first_of("[]{}()\\") == std::string_view::npos &&
           (!further || text.find_first_of(".;:") == std::string_view::npos);
}

} // namespace

GcideHeading::Parts GcideHeading::Read(std::string_view text) {
    Parts parts;
    std::string heading;
    size_t i = 0;
    while (true) {
        const size_t open = text.find('\\', i);
        const size_t close = open == std::string_view::npos ? open : text.find('\\', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        std::string_view word = DictdLines::Trim(text.substr(i, open - i));
        // A further spelling follows its predecessor's comma ("Mold \Mold\, Mould \Mould\"), which
        // is dropped before the word is checked.
        while (!word.empty() && word[0] == ',') {
            word = DictdLines::Trim(word.substr(1));
        }
        // The first word that is not a plain headword ends the heading; `i` still points past the
        // last pair, so that text stays for the grammar and the body.
        if (!IsPlainHeadword(word, !heading.empty())) {
            break;
        }
        const std::string_view spelling = DictdLines::Trim(text.substr(open + 1, close - open - 1));
        // An empty spelling shows the word itself; with neither, no bold word is added.
        if (!spelling.empty() || !word.empty()) {
            heading += heading.empty() ? "<b>" : ", <b>";
            heading += EntryMarkup::Inline(spelling.empty() ? word : spelling, GcideText::Spelling()) + "</b>";
        }
        i = close + 1;
        const size_t paren = SkipBlanks(text, i);
        if (paren < text.size() && text[paren] == '(') {
            const size_t end = GcideText::ClosingParenthesis(text, paren);
            if (end != std::string_view::npos) {
                heading += " " + EntryMarkup::Inline(text.substr(paren, end - paren + 1), GcideText::Pronunciation());
                i = end + 1;
            }
        }
    }
    // Without a single usable pair nothing is split, and the caller falls back to a heading of its
    // own.
    if (heading.empty()) {
        parts.rest = text;
        return parts;
    }
    size_t grammar = SkipBlanks(text, i, " ,.");
    const size_t length = GrammarLength(text.substr(grammar));
    if (length > 0) {
        std::string_view part = text.substr(grammar, length);
        // A trailing ',' or ';' of the grammar run is left out of the heading.
        while (!part.empty() && (part.back() == ',' || part.back() == ';')) {
            part.remove_suffix(1);
        }
        heading += ", " + EntryMarkup::Inline(part, GcideText::Heading());
        i = grammar + length;
    }
    size_t next = SkipBlanks(text, i, " ,.");
    size_t end =
        next < text.size() && text[next] == '[' ? GcideText::ClosingBracket(text, next) : std::string_view::npos;
    // Only a bracket beginning with an inflection ("[pl. ...]", "[imp. & p. p. ...]") joins the
    // heading; the bracket after it, or this one when it is not an inflection, is the etymology.
    if (end != std::string_view::npos && IsInflection(text.substr(next + 1, end - next - 1))) {
        heading += " " + EntryMarkup::Inline(text.substr(next, end - next + 1), GcideText::Heading());
        next = SkipBlanks(text, end + 1, " ,");
        end = next < text.size() && text[next] == '[' ? GcideText::ClosingBracket(text, next) : std::string_view::npos;
    }
    if (end != std::string_view::npos) {
        parts.etymology = text.substr(next, end - next + 1);
        next = end + 1;
    }
    parts.heading = std::move(heading);
    parts.rest = DictdLines::Trim(text.substr(std::min(next, text.size())));
    return parts;
}

size_t GcideHeading::GrammarLength(std::string_view text) {
    size_t i = 0;
    size_t end = 0;
    while (i < text.size()) {
        i = SkipBlanks(text, i);
        // A "{...}" form counts only after some grammar (end > 0), so a paragraph opening with a
        // reference is not taken as grammar.
        if (i < text.size() && text[i] == '{' && end > 0) {
            // "n.; pl. {Tables} (-b'lz)": a plural form with its pronunciation.
            const size_t close = text.find('}', i);
            if (close == std::string_view::npos) {
                break;
            }
            i = SkipBlanks(text, close + 1);
            if (i < text.size() && text[i] == '(') {
                const size_t paren = GcideText::ClosingParenthesis(text, i);
                i = paren == std::string_view::npos ? i : paren + 1;
            }
        } else if (text.substr(i, 2) == "& " || text.substr(i, 3) == "or ") {
            i += text[i] == '&' ? 2 : 3;
            continue; // a joining word is grammar only when more grammar follows
        } else {
            // "n.", "v. t.", "prop. n."; a language only before a plural: "L. pl. {Abaci}".
            size_t letters = i + (i < text.size() && text[i] >= 'A' && text[i] <= 'Z' ? 1 : 0);
            while (letters < text.size() && IsLower(text[letters])) {
                ++letters;
            }
            // A run that starts with a capital is a language and must be followed by " pl.": "L.
            // pl. {Abaci}" is taken whole, while "L. tabula" stops at once.
            const bool language = letters > i && !IsLower(text[i]);
            // An abbreviation of more than 8 letters, or one not closed by '.', ends the grammar.
            if (letters == i || letters - i > 8 || letters >= text.size() || text[letters] != '.' ||
                (language && text.substr(letters + 1, 4) != " pl.")) {
                break;
            }
            i = letters + 1;
        }
        while (i < text.size() && (text[i] == ',' || text[i] == ';' || text[i] == '.')) {
            ++i;
        }
        // `end` moves only after a whole item, so a trailing "or " or an item that fails is not
        // counted.
        end = i;
    }
    return end;
}

bool GcideHeading::IsInflection(std::string_view bracket) {
    static constexpr std::string_view kStarts[] = {"imp.",    "p. p.", "p. pr.", "pl.",   "pret.", "pres.",   "superl.",
                                                   "compar.", "sing.", "obj.",   "poss.", "nom.",  "3d pers."};
    for (std::string_view start : kStarts) {
        if (bracket.starts_with(start)) {
            return true;
        }
    }
    return false;
}
