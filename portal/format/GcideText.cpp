/*
 * Supplies the inline rules that turn GCIDE source text into entry text, and matches brackets and
 * parentheses in it. Each rule set pairs a text conversion with Target, which gives the word a
 * reference looks up, and Shown, which gives the word it displays. Each set is built once, on
 * first use, and returned by reference. The conversions chain: BodyText makes character codes
 * Unicode and "--" a dash, StressMarked turns stress marks into primes, and the spelling and
 * pronunciation variants then map "*".
 */
#include "portal/format/GcideText.h"

#include "portal/format/GcideCharacters.h"

namespace {

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement is never scanned again:
    // "a----b" with "--" to a dash gives two dashes.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string BodyText(std::string_view raw) {
    return Replaced(GcideCharacters::ToUnicode(raw), "--", "\u2014");
}

std::string StressMarked(std::string text) {
    return Replaced(Replaced(std::move(text), "\"", "\u2033"), "`", "\u2032");
}

std::string SpellingText(std::string_view raw) {
    return Replaced(StressMarked(BodyText(raw)), "*", "\u00B7");
}

// Pronunciations, also those of the inflected forms in the heading's brackets.
std::string PronunciationText(std::string_view raw) {
    return Replaced(StressMarked(BodyText(raw)), "*", "-");
}

// "{abortion[2]}": the number tells homographs apart, the index does not.
std::string WithoutHomographNumber(std::string word) {
    // Example "abortion[2]": open is 8 and the only non-digit from 9 on is the final ']' at 10, so
    // the word is cut to "abortion". Empty brackets, "a[]", are cut too; open > 0 keeps a word
    // that is nothing but a bracket.
    const size_t open = word.rfind('[');
    if (open != std::string::npos && open > 0 && word.back() == ']' &&
        word.find_first_not_of("0123456789", open + 1) == word.size() - 1) {
        word.erase(open);
    }
    return word;
}

std::string Target(std::string_view raw) {
    std::string word;
    for (char c : GcideCharacters::ToAscii(raw)) {
        if (c != '"' && c != '`' && c != '*') {
            word.push_back(c);
        }
    }
    return WithoutHomographNumber(std::move(word));
}

// A reference to a derived form keeps its syllables and stress ("{A*ba"sic}").
std::string Shown(std::string_view raw) {
    const bool marked = raw.find_first_of("\"`*") != std::string_view::npos;
    return WithoutHomographNumber(marked ? SpellingText(raw) : BodyText(raw));
}

} // namespace

const EntryMarkup::InlineRules& GcideText::Body() {
    static const EntryMarkup::InlineRules rules{BodyText, Target, Shown};
    return rules;
}

const EntryMarkup::InlineRules& GcideText::Heading() {
    static const EntryMarkup::InlineRules rules{PronunciationText, Target, Shown};
    return rules;
}

const EntryMarkup::InlineRules& GcideText::Spelling() {
    static const EntryMarkup::InlineRules rules{SpellingText, Target, Shown};
    return rules;
}

const EntryMarkup::InlineRules& GcideText::Pronunciation() {
    static const EntryMarkup::InlineRules rules{PronunciationText, Target, Shown};
    return rules;
}

size_t GcideText::ClosingBracket(std::string_view text, size_t open) {
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        // A character code such as "[=a]" is stepped over whole, so its brackets never change the
        // depth.
        if (const size_t code = GcideCharacters::CodeAt(text, i)) {
            i += code - 1;
        } else if (text[i] == '[') {
            ++depth;
        } else if (text[i] == ']' && --depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

size_t GcideText::ClosingParenthesis(std::string_view text, size_t open) {
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')' && --depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}
