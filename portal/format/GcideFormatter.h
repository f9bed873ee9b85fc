#pragma once

#include "portal/format/TextBlocks.h"

#include <string>
#include <string_view>

class EntryMarkup;

// GCIDE articles: the heading from the first paragraph (see GcideHeading); the etymology and
// the first sense after it; each numbered sense, lettered sub-sense ("(a)", class "sub"),
// labelled note ("Note:", "Syn:", "Usage:") and phrase ("{Table linen}, ...") a paragraph;
// quotations indented in the source a blockquote whose verse keeps its lines and whose
// author follows in italics; the source notes ("[1913 Webster]") once, at the end (class "src").
class GcideFormatter {
public:
    static std::string Format(std::string_view text);

private:
    static void Paragraph(EntryMarkup& markup, const TextBlocks::Block& block);
    static void Quotation(EntryMarkup& markup, const TextBlocks::Block& block);
    static bool IsSourceLine(std::string_view line);
    static bool IsTrailer(std::string_view line);
};
