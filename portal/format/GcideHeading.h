#pragma once

#include <string>
#include <string_view>

// The first paragraph of a GCIDE article, "Table \Ta"ble\ (t[=a]"b'l), n. [F., fr. L. tabula
// a board.] (Arch.) A ...", read as its parts: the heading (each spelling in bold, the
// pronunciation, the part of speech and the inflected forms), then the etymology in brackets
// and whatever text follows, which belong to the body.
class GcideHeading {
public:
    struct Parts {
        std::string heading;   // inline XHTML; empty when the paragraph has no "\spelling\"
        std::string etymology; // source text of the bracket, brackets included
        std::string rest;      // source text after it
    };

    static Parts Read(std::string_view paragraph);

private:
    // Length of the part of speech at the start of `text` ("n.", "v. t. & i.", "n.; pl. {-men}.").
    static size_t GrammarLength(std::string_view text);
    // True for "[imp. & p. p. {Tabled}; ...]", "[pl. {Tables}]": inflected forms, not etymology.
    static bool IsInflection(std::string_view bracket);
};
