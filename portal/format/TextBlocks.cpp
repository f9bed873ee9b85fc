#include "portal/format/TextBlocks.h"

#include <algorithm>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "(a)", "(iv)", "(12)": one letter, a small roman number or digits in parentheses.
size_t LetterMarkerLength(std::string_view text) {
    const size_t close = text.find(')');
    if (text.empty() || text[0] != '(' || close == std::string_view::npos || close < 2 || close > 5) {
        return 0;
    }
    const std::string_view inner = text.substr(1, close - 1);
    const bool single = inner.size() == 1 && inner[0] >= 'a' && inner[0] <= 'z';
    const bool roman = inner.find_first_not_of("ivx") == std::string_view::npos;
    const bool digits = inner.size() <= 2 && inner.find_first_not_of("0123456789") == std::string_view::npos;
    return single || roman || digits ? close + 1 : 0;
}

bool EndsSentence(std::string_view text) {
    if (text.empty()) {
        return true;
    }
    const char last = text.back();
    return std::string_view(".;:!?)]\"'").find(last) != std::string_view::npos || text.ends_with("\u201D") ||
           text.ends_with("\u2019");
}

// "{IEEE publication" / "" / "(http://ieee.org/...)}.": a reference that the paragraph's last
// line opens and leaves open goes on, past a blank line or a change of margin.
bool HasOpenReference(const TextBlocks::Block& block) {
    const std::string_view last = block.lines.back().text;
    const size_t open = last.rfind('{');
    return open != std::string_view::npos && last.find('}', open) == std::string_view::npos;
}

// Whether a line that opens with a sense number or letter starts a sense, or only goes on
// with the paragraph before it: after a full stop it starts one; "See {Pair}, n.," / "1."
// and "capture sense" / "2.  All these" are numbers inside a sentence, while
// "{Cold abscess}," / "(a) an abscess" and a number further in or out than the line before open one.
bool StartsSense(const TextBlocks::Block& paragraph, const DictdLines::Line& line, size_t markerLength) {
    const DictdLines::Line& before = paragraph.lines.back();
    if (EndsSentence(before.text)) {
        return true;
    }
    if (markerLength == line.text.size()) {
        return false;
    }
    // The first line is kept at its text column; its own margin is the paragraph's.
    const int margin = paragraph.lines.size() == 1 ? paragraph.indent : before.indent;
    const std::string_view marker = DictdLines::Trim(line.text.substr(0, markerLength));
    const bool letter =
        TextBlocks::IsLetterMarker(marker) && !IsDigit(marker[1]); // "sleep" / "(2) with" is a manual section
    return letter || line.indent != margin;
}

} // namespace

size_t TextBlocks::MarkerLength(std::string_view text, const std::vector<std::string_view>& labels) {
    size_t length = 0;
    size_t digits = 0;
    while (digits < text.size() && digits < 3 && IsDigit(text[digits])) {
        ++digits;
    }
    if (digits > 0 && digits < 3 && digits < text.size() && (text[digits] == '.' || text[digits] == ':')) {
        length = digits + 1;
    } else if (const size_t letter = LetterMarkerLength(text)) {
        length = letter;
    } else {
        for (std::string_view label : labels) {
            if (text.size() > label.size() && text.starts_with(label) && text[label.size()] == ':') {
                length = label.size() + 1;
                break;
            }
        }
    }
    if (length == 0 || (length < text.size() && text[length] != ' ')) {
        return 0; // "1.5 volts", "(a)b": not a marker
    }
    while (length < text.size() && text[length] == ' ') {
        ++length;
    }
    return length;
}

std::vector<TextBlocks::Block> TextBlocks::Split(const std::vector<DictdLines::Line>& lines, size_t first,
                                                 const Style& style, std::vector<std::string>* sources) {
    std::vector<Block> blocks;
    bool open = false;  // the last block still takes lines
    int textColumn = 0; // of the open paragraph
    int indentedFrom = style.indentedFrom;
    size_t pendingBlanks = 0;
    for (size_t i = first; i < lines.size(); ++i) {
        const DictdLines::Line& line = lines[i];
        if (line.Blank()) {
            ++pendingBlanks;
            continue;
        }
        const bool afterBlank = pendingBlanks > 0;
        Block* last = open ? &blocks.back() : nullptr;
        const bool paragraphGoesOn =
            last && last->kind == Kind::Paragraph && MarkerLength(line.text, style.labels) == 0 &&
            (HasOpenReference(*last) ||
             (style.paragraphsSpanBlankLines && !EndsSentence(last->lines.back().text) && line.indent <= textColumn));
        const bool spans = paragraphGoesOn || (last && last->kind == Kind::Indented && style.indentedSpansBlankLines &&
                                               line.indent >= indentedFrom);
        if (afterBlank && last && !spans) {
            open = false;
            last = nullptr;
        }
        if (style.isSourceLine && style.isSourceLine(line.text)) {
            if (sources) {
                sources->emplace_back(line.text);
            }
            open = false;
            pendingBlanks = 0;
            continue;
        }
        if (last && last->kind == Kind::Indented && line.indent >= indentedFrom) {
            for (; pendingBlanks > 0; --pendingBlanks) {
                last->lines.push_back({});
            }
            last->lines.push_back(line);
            continue;
        }
        pendingBlanks = 0;
        const size_t marker = MarkerLength(line.text, style.labels);
        if (last && last->kind == Kind::Paragraph) {
            const bool trailer = style.isTrailer && style.isTrailer(line.text);
            const bool startsSense = marker > 0 && StartsSense(*last, line, marker);
            const bool continues = line.indent == textColumn || paragraphGoesOn || HasOpenReference(*last) ||
                                   (line.indent >= last->indent && line.indent < indentedFrom);
            if (trailer || (continues && !startsSense)) {
                last->lines.push_back(line);
                continue;
            }
        }
        Block block;
        block.indent = line.indent;
        if (line.indent >= indentedFrom) {
            block.kind = Kind::Indented;
            block.lines.push_back(line);
        } else {
            block.marker = DictdLines::Trim(line.text.substr(0, marker));
            block.lines.push_back({line.indent + static_cast<int>(marker), line.text.substr(marker)});
            textColumn = line.indent + static_cast<int>(marker);
            if (style.indentedBeyond > 0) {
                indentedFrom = std::max(style.indentedFrom, line.indent + style.indentedBeyond);
            }
        }
        blocks.push_back(std::move(block));
        open = true;
    }
    return blocks;
}
