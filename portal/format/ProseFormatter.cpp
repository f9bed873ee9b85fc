/*
 * Turns plain-prose dictd articles into entry markup, one static function per family. Each splits
 * the text into lines, makes the heading from the first filled line (FOLDOC and Jargon also take
 * the lines just after it), then gives the lines after the heading to ProseBody::Add with a Style
 * set for that family. VERA skips ProseBody and makes its remainder one paragraph.
 */
#include "portal/format/ProseFormatter.h"

#include "portal/format/EntryMarkup.h"
#include "portal/format/ProseBody.h"

#include <algorithm>

namespace {

std::string Bold(std::string_view text) {
    return EntryMarkup::Tagged("b", EntryMarkup::Inline(text));
}

// "(1998-09-17)": the date FOLDOC's editors last changed the article.
bool IsDate(std::string_view text) {
    // Needs exactly twelve characters: parentheses around four digits, dash, two digits, dash, two
    // digits, so only positions 5 and 8 may be dashes; month and day ranges are not checked.
    if (text.size() != 12 || text.front() != '(' || text.back() != ')') {
        return false;
    }
    for (size_t i = 1; i < 11; ++i) {
        const bool dash = i == 5 || i == 8;
        if (dash ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) {
            return false;
        }
    }
    return true;
}

// "{Lisp}" looks up Lisp; "{FTP nluug.nl (ftp://ftp.nluug.nl/pub)}" names a web address, which
// is shown as it is.
std::string FoldocTarget(std::string_view reference) {
    // Only a reference containing "://" gets an empty target; any other keeps its own text as the
    // target.
    return reference.find("://") == std::string_view::npos ? std::string(reference) : std::string();
}

} // namespace

std::string ProseFormatter::Foldoc(std::string_view text) {
    const std::vector<DictdLines::Line> lines = DictdLines::Split(text);
    EntryMarkup markup;
    size_t i = DictdLines::FirstFilled(lines);
    std::string heading;
    // Takes the lines up to the first blank one, the first in bold and the rest after ", "; the
    // loop leaves i on that blank line or the end, where the body starts.
    for (; i < lines.size() && !lines[i].Blank(); ++i) {
        heading += heading.empty() ? Bold(lines[i].text) : ", " + EntryMarkup::Inline(lines[i].text);
    }
    if (!heading.empty()) {
        markup.Heading(heading);
    }
    ProseBody::Style style;
    style.blocks.indentedFrom = 4; // the text stands at 3, code and tables further in
    style.wrapWidth = 66;
    style.categories = true;
    style.rules.target = FoldocTarget;
    style.isNote = IsDate;
    ProseBody::Add(markup, lines, i, style);
    return markup.Finish();
}

std::string ProseFormatter::Jargon(std::string_view text) {
    const std::vector<DictdLines::Line> lines = DictdLines::Split(text);
    EntryMarkup markup;
    size_t i = DictdLines::FirstFilled(lines);
    if (i < lines.size()) {
        // The loop below stops at a blank line or a line indented four or more, leaving i where
        // ProseBody starts.
        std::string heading = Bold(lines[i].text);
        // " /foo/", " n.": pronunciation and part of speech just below the headword.
        for (++i; i < lines.size() && !lines[i].Blank() && lines[i].indent < 4; ++i) {
            heading += " " + EntryMarkup::Inline(lines[i].text);
        }
        markup.Heading(heading);
    }
    ProseBody::Style style;
    style.blocks.indentedFrom = 6;
    style.wrapWidth = 80;
    ProseBody::Add(markup, lines, i, style);
    return markup.Finish();
}

std::string ProseFormatter::Vera(std::string_view text) {
    const std::vector<DictdLines::Line> lines = DictdLines::Split(text);
    EntryMarkup markup;
    const size_t i = DictdLines::FirstFilled(lines);
    if (i < lines.size()) {
        // Every later line, blank or not, is joined into the one paragraph.
        markup.Heading(Bold(lines[i].text));
        // The expansion's wrapped lines start at the left margin.
        markup.Paragraph(EntryMarkup::Inline(DictdLines::Joined(lines, i + 1, lines.size())));
    }
    return markup.Finish();
}

std::string ProseFormatter::Plain(std::string_view text) {
    const std::vector<DictdLines::Line> lines = DictdLines::Split(text);
    EntryMarkup markup;
    const size_t i = DictdLines::FirstFilled(lines);
    if (i < lines.size()) {
        markup.Heading(Bold(lines[i].text));
    }
    ProseBody::Style style;
    // base becomes the smallest indent of the filled body lines and wrapWidth the column where the
    // widest ends: body lines at indent 2, the widest ending at 70, give wrapWidth 70 and indented
    // blocks from column 6. With no filled body line, indentedFrom is 4.
    int base = -1;
    style.wrapWidth = 0;
    for (size_t k = i + 1; k < lines.size(); ++k) {
        if (!lines[k].Blank()) {
            base = base < 0 ? lines[k].indent : std::min(base, lines[k].indent);
            style.wrapWidth = std::max(style.wrapWidth, static_cast<size_t>(lines[k].indent) + lines[k].text.size());
        }
    }
    style.blocks.indentedFrom = std::max(base, 0) + 4;
    ProseBody::Add(markup, lines, i + 1, style);
    return markup.Finish();
}
