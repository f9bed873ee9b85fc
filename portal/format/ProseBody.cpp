/*
 * Renders the blocks that TextBlocks finds in a plain-text article into EntryMarkup. Add splits
 * the lines from index `first` and sends each block to Indented or to Paragraph. Paragraph picks a
 * label, a note, categories or plain text by the block's marker and opening. Indented chooses
 * between a blockquote that keeps the source's deliberate line breaks and preformatted text.
 */
#include "portal/format/ProseBody.h"

#include "portal/format/EntryMarkup.h"

#include <algorithm>

namespace {

// An opening "<...>" counts as categories only when its '>' is within this many characters of the
// start.
constexpr size_t kLongestCategory = 80;

} // namespace

void ProseBody::Add(EntryMarkup& markup, const std::vector<DictdLines::Line>& lines, size_t first, const Style& style) {
    for (const TextBlocks::Block& block : TextBlocks::Split(lines, first, style.blocks)) {
        if (block.kind == TextBlocks::Kind::Indented) {
            Indented(markup, block, style);
        } else {
            Paragraph(markup, block, style);
        }
    }
}

void ProseBody::Paragraph(EntryMarkup& markup, const TextBlocks::Block& block, const Style& style) {
    const std::string joined = DictdLines::Joined(block.lines, 0, block.lines.size());
    std::string_view text = joined;
    const bool sub = TextBlocks::IsLetterMarker(block.marker);
    // A marker that is neither a number nor a letter labels the whole paragraph; a lettered marker
    // makes a paragraph of class "sub".
    if (!block.marker.empty() && !sub && !TextBlocks::IsNumberMarker(block.marker)) {
        markup.Labelled(block.marker, EntryMarkup::Inline(text, style.rules));
        return;
    }
    if (block.marker.empty() && style.isNote && style.isNote(text)) {
        markup.Paragraph(EntryMarkup::Escaped(text), "src");
        return;
    }
    std::string html =
        block.marker.empty() ? std::string() : EntryMarkup::Tagged("b", EntryMarkup::Escaped(block.marker)) + " ";
    const size_t close = text.find('>');
    // Example "<language, programming> An ...": close is 22 and no '<' lies before it, so
    // "language, programming" goes in italics and the rest follows after a blank.
    if (style.categories && !text.empty() && text[0] == '<' && close != std::string_view::npos &&
        close <= kLongestCategory && text.find('<', 1) > close) {
        // "<language, programming>" names the fields the article belongs to.
        html += EntryMarkup::Tagged("i", EntryMarkup::Escaped(DictdLines::Trim(text.substr(1, close - 1))));
        text = DictdLines::Trim(text.substr(close + 1));
        html += text.empty() ? "" : " ";
    }
    html += EntryMarkup::Inline(text, style.rules);
    markup.Paragraph(html, sub ? "sub" : "");
}

void ProseBody::Indented(EntryMarkup& markup, const TextBlocks::Block& block, const Style& style) {
    if (IsPreformatted(block)) {
        // Each line keeps its indent relative to the smallest one among non-blank lines: indents 4
        // and 6 become 0 and 2 spaces, and blank lines stay empty.
        int left = block.lines.front().indent;
        for (const DictdLines::Line& line : block.lines) {
            left = line.Blank() ? left : std::min(left, line.indent);
        }
        std::string text;
        for (const DictdLines::Line& line : block.lines) {
            text += text.empty() ? "" : "\n";
            text += std::string(line.Blank() ? 0 : static_cast<size_t>(line.indent - left), ' ');
            text += line.text;
        }
        markup.Append("<pre>" + EntryMarkup::Escaped(text) + "</pre>");
        return;
    }
    std::string html;
    std::string run;
    const std::vector<DictdLines::Line>& lines = block.lines;
    for (size_t k = 0; k < lines.size(); ++k) {
        DictdLines::Join(run, lines[k].text);
        // Example with wrapWidth 72: a line at indent 4 holding 30 characters, followed by one
        // whose first word has 5, reaches 4 + 30 + 1 + 5 = 40 < 72, so the break is kept as verse.
        // A line that nearly fills the width is joined to the next.
        const bool hardBreak = k + 1 < lines.size() && static_cast<size_t>(lines[k].indent) + lines[k].text.size() + 1 +
                                                               DictdLines::FirstWordLength(lines[k + 1].text) <
                                                           style.wrapWidth;
        if (hardBreak) {
            html += EntryMarkup::Inline(run, style.rules) + "<br/>";
            run.clear();
        }
    }
    html += EntryMarkup::Inline(run, style.rules);
    markup.Append("<blockquote><p>" + html + "</p></blockquote>");
}

bool ProseBody::IsPreformatted(const TextBlocks::Block& block) {
    for (const DictdLines::Line& line : block.lines) {
        if (line.Blank() || line.indent != block.indent || line.text.find("  ") != std::string_view::npos ||
            line.text.find('\t') != std::string_view::npos) {
            return true; // code, columns, or a drawing with empty lines
        }
        const char first = line.text[0];
        // A first byte of 0x80 or above, the start of a non-ASCII character, reads as prose.
        if (!DictdLines::IsAsciiAlnum(first) && static_cast<unsigned char>(first) < 0x80 &&
            std::string_view("\"'([").find(first) == std::string_view::npos) {
            return true; // "| x |", "/* code */", "= 1"
        }
    }
    return false;
}
