#pragma once

#include "portal/dictd/DictdLines.h"

#include <string>
#include <string_view>
#include <vector>

// Groups the body lines of an indented dictd article into blocks. A paragraph is a run of
// lines wrapped by the source's tool: it starts after a blank line, at a sense number ("1.",
// "2:", "(a)") or a label ("Note:"), and its continuation lines sit at its text column or
// between its first line's indentation and the indented-block column. Lines indented to that
// column or beyond, outside a paragraph, form an indented block (quotations, code, tables).
class TextBlocks {
public:
    enum class Kind { Paragraph, Indented };
    struct Block {
        Kind kind = Kind::Paragraph;
        std::string marker;                  // "1.", "2:", "(a)" or a label with its colon; empty when none
        int indent = 0;                      // of the first line
        std::vector<DictdLines::Line> lines; // the marker cut from the first line; blank lines only in indented blocks
    };
    struct Style {
        int indentedFrom = 5;
        // When above 0, an indented block also needs this many columns more than the first
        // line of the paragraph before it (GCIDE indents quotations by six from their sense).
        int indentedBeyond = 0;
        std::vector<std::string_view> labels;
        // Indented blocks run on over blank lines (code and drawings keep their empty lines).
        bool indentedSpansBlankLines = true;
        // A paragraph that stops mid-sentence at a blank line goes on after it ("is known as"
        // / "" / "{Guy Fawkes Day}.").
        bool paragraphsSpanBlankLines = false;
        // A whole line that ends the block before it and is collected apart (a source note).
        bool (*isSourceLine)(std::string_view) = nullptr;
        // A whole line that belongs to the paragraph before it at any indentation ("[Obs.]").
        bool (*isTrailer)(std::string_view) = nullptr;
    };

    // Blocks of `lines` from `first` on; lines that isSourceLine accepts go to `sources`.
    static std::vector<Block> Split(const std::vector<DictdLines::Line>& lines, size_t first, const Style& style,
                                    std::vector<std::string>* sources = nullptr);

    // Length of the sense number or label that opens `text`, with the blanks after it; 0 when none.
    static size_t MarkerLength(std::string_view text, const std::vector<std::string_view>& labels);
    static bool IsNumberMarker(std::string_view marker) {
        return !marker.empty() && marker[0] >= '0' && marker[0] <= '9';
    }
    static bool IsLetterMarker(std::string_view marker) { return !marker.empty() && marker[0] == '('; }
};
