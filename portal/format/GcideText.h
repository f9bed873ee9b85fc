#pragma once

#include "portal/format/EntryMarkup.h"

#include <string>
#include <string_view>

// How GCIDE's inline text reads: character codes become letters everywhere, "--" a dash; in
// the heading the stress marks become primes (" heavy, ` light) and "*" between syllables a
// middle dot in the spelling, a hyphen in the pronunciation. References look up the word as
// the index spells it: in ASCII, without those marks and without a homograph number ("[2]").
class GcideText {
public:
    static const EntryMarkup::InlineRules& Body();
    static const EntryMarkup::InlineRules& Heading();
    static const EntryMarkup::InlineRules& Spelling();
    static const EntryMarkup::InlineRules& Pronunciation();

    // Position of the bracket that closes the one at `open`, skipping character codes; npos
    // when it is not closed.
    static size_t ClosingBracket(std::string_view text, size_t open);
    // Position of the parenthesis that closes the one at `open`, or npos.
    static size_t ClosingParenthesis(std::string_view text, size_t open);
};
