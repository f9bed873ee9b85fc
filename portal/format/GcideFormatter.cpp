/*
 * Lays out a GCIDE article. Format() splits the lines into blocks with TextBlocks, using GCIDE's
 * indents and labels and collecting the source notes it reports through `sources`. The first block
 * yields heading, etymology and first sense through GcideHeading; each later block becomes a
 * paragraph by Paragraph() or, when indented, a blockquote by Quotation(). The source notes close
 * the entry, each written once.
 */
#include "portal/format/GcideFormatter.h"

#include "portal/format/EntryMarkup.h"
#include "portal/format/GcideHeading.h"
#include "portal/format/GcideText.h"

#include <algorithm>

namespace {

// Quotations stand six columns right of the sense they illustrate (9 under a paragraph at 3,
// 12 under "   1. "); their authors stand right-aligned from about column 50.
constexpr int kQuotationColumn = 9;
constexpr int kQuotationIndent = 6;
// Lines at this column or further right are read as an author line or its continuation, never as
// verse.
constexpr int kAuthorColumn = 30;
// The source was wrapped at 65 columns: a line that would still have taken the next word
// was broken on purpose (a line of verse). In a quotation whose lines all begin with a
// capital, a line that ends with a stop is verse unless it runs on well past that width.
constexpr size_t kWrapWidth = 64;
constexpr size_t kVerseWidth = 72;

bool StartsLikeVerse(std::string_view line) {
    // A capital, a quote mark or '[' at the start; only a quotation whose lines all start so gets
    // the wider verse allowance.
    return !line.empty() && ((line[0] >= 'A' && line[0] <= 'Z') || line[0] == '"' || line[0] == '\'' || line[0] == '[');
}

bool EndsWithStop(std::string_view line) {
    return !line.empty() && std::string_view(",;:.!?").find(line.back()) != std::string_view::npos;
}

bool IsVerseBreak(const DictdLines::Line& line, const DictdLines::Line& next, bool verse) {
    // The line's end column plus a blank and the next line's first word. Example: indent 9, 40
    // bytes of text and a next word of 6 make 56, within 64, so the word would have fitted and the
    // break is kept; at 70 it is kept only in verse after a stop.
    const size_t width =
        static_cast<size_t>(line.indent) + line.text.size() + 1 + DictdLines::FirstWordLength(next.text);
    return width <= kWrapWidth || (verse && width <= kVerseWidth && EndsWithStop(line.text));
}

bool IsSourceWord(std::string_view word) {
    // "AS", "PJC.", "MW10": contributors' initials and dictionary sigla.
    size_t letters = 0;
    // Two or more capitals, then any digits, then at most one final '.': "AB12." passes, "Ab" does
    // not.
    while (letters < word.size() && word[letters] >= 'A' && word[letters] <= 'Z') {
        ++letters;
    }
    size_t digits = letters;
    while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9') {
        ++digits;
    }
    return word == "+" ||
           (letters >= 2 && (digits == word.size() || (digits + 1 == word.size() && word.back() == '.')));
}

// "{Table anvil}, a small anvil ...": the phrase that a paragraph defines, in bold.
std::string PhraseParagraph(std::string_view text) {
    const size_t close = text.find('}');
    if (text.empty() || text[0] != '{' || close == std::string_view::npos) {
        return EntryMarkup::Inline(text, GcideText::Body());
    }
    const std::string_view rest = text.substr(close + 1);
    // InlinePiece keeps the blank after the phrase: "{Table anvil}, a small anvil" gives the bold
    // link, then ", a small anvil".
    return EntryMarkup::Tagged("b", EntryMarkup::Inline(text.substr(0, close + 1), GcideText::Body())) +
           EntryMarkup::InlinePiece(rest, GcideText::Body());
}

} // namespace

std::string GcideFormatter::Format(std::string_view text) {
    const std::vector<DictdLines::Line> lines = DictdLines::Split(text);
    TextBlocks::Style style;
    style.indentedFrom = kQuotationColumn;
    style.indentedBeyond = kQuotationIndent;
    style.labels = {"Note", "Syn", "Usage"};
    style.indentedSpansBlankLines = false;
    style.paragraphsSpanBlankLines = true;
    style.isSourceLine = IsSourceLine;
    style.isTrailer = IsTrailer;
    std::vector<std::string> sources;
    const std::vector<TextBlocks::Block> blocks = TextBlocks::Split(lines, 0, style, &sources);

    EntryMarkup markup;
    if (!blocks.empty()) {
        const TextBlocks::Block& first = blocks.front();
        // The marker goes back in front of the first block's text so that GcideHeading reads the
        // whole opening paragraph.
        std::string head = first.marker.empty() ? std::string() : first.marker + " ";
        head += DictdLines::Joined(first.lines, 0, first.lines.size());
        GcideHeading::Parts parts = GcideHeading::Read(head);
        if (parts.heading.empty()) {
            // No "\spelling\": the first line is the heading, as the source wrote it.
            parts.heading = EntryMarkup::Tagged("b", EntryMarkup::Inline(first.lines[0].text, GcideText::Heading()));
            parts.rest = DictdLines::Joined(first.lines, 1, first.lines.size());
        }
        markup.Heading(parts.heading);
        // Paragraph drops an empty etymology or rest, so a heading-only article gets just its
        // heading.
        markup.Paragraph(EntryMarkup::Inline(parts.etymology, GcideText::Body()));
        markup.Paragraph(PhraseParagraph(parts.rest));
    }
    for (size_t i = 1; i < blocks.size(); ++i) {
        if (blocks[i].kind == TextBlocks::Kind::Indented) {
            Quotation(markup, blocks[i]);
        } else {
            Paragraph(markup, blocks[i]);
        }
    }
    std::string notes;
    for (size_t i = 0; i < sources.size(); ++i) {
        // Keeps a note only if it did not occur earlier, so repeats go and first-seen order stays.
        if (std::find(sources.begin(), sources.begin() + static_cast<std::ptrdiff_t>(i), sources[i]) ==
            sources.begin() + static_cast<std::ptrdiff_t>(i)) {
            notes += (notes.empty() ? "" : " ") + sources[i];
        }
    }
    markup.Paragraph(EntryMarkup::Escaped(notes), "src");
    return markup.Finish();
}

void GcideFormatter::Paragraph(EntryMarkup& markup, const TextBlocks::Block& block) {
    const std::string text = DictdLines::Joined(block.lines, 0, block.lines.size());
    const std::string& marker = block.marker;
    // Any other marker is a label such as "Note"; its paragraph gets no phrase reading.
    if (!marker.empty() && !TextBlocks::IsNumberMarker(marker) && !TextBlocks::IsLetterMarker(marker)) {
        markup.Labelled(marker, EntryMarkup::Inline(text, GcideText::Body()));
        return;
    }
    std::string html = marker.empty() ? std::string() : EntryMarkup::Tagged("b", EntryMarkup::Escaped(marker)) + " ";
    html += PhraseParagraph(text);
    markup.Paragraph(html, TextBlocks::IsLetterMarker(marker) ? "sub" : "");
}

void GcideFormatter::Quotation(EntryMarkup& markup, const TextBlocks::Block& block) {
    std::vector<DictdLines::Line> verse;
    std::string author;
    // Writes the gathered verse and author as one blockquote and clears both, so one indented
    // block can yield several quotations.
    const auto flush = [&] {
        if (verse.empty() && author.empty()) {
            return;
        }
        if (author.empty() && !verse.empty()) {
            // "A bagnio paved with fair tables of marble. --Sandys."
            std::string_view& last = verse.back().text;
            const size_t dash = last.rfind(" --");
            // The dash needs text after it that does not begin with a blank. Example: "... of
            // marble. --Sandys." gives author "Sandys." and leaves "... of marble.".
            if (dash != std::string_view::npos && dash + 3 < last.size() && last[dash + 3] != ' ') {
                author = last.substr(dash + 3);
                last = DictdLines::Trim(last.substr(0, dash));
            }
        }
        const bool capitals = std::all_of(verse.begin(), verse.end(),
                                          [](const DictdLines::Line& line) { return StartsLikeVerse(line.text); });
        std::string html;
        std::string run;
        // Lines join into one run, ended by "<br/>" only where IsVerseBreak finds the break
        // deliberate, so wrapped prose reads as one line.
        for (size_t k = 0; k < verse.size(); ++k) {
            DictdLines::Join(run, verse[k].text);
            if (k + 1 < verse.size() && IsVerseBreak(verse[k], verse[k + 1], capitals)) {
                html += EntryMarkup::Inline(run, GcideText::Body()) + "<br/>";
                run.clear();
            }
        }
        html += EntryMarkup::Inline(run, GcideText::Body());
        if (!author.empty()) {
            html += (html.empty() ? "" : " ") +
                    EntryMarkup::Tagged("i", "\u2014" + EntryMarkup::Inline(author, GcideText::Body()));
        }
        markup.Append("<blockquote><p>" + html + "</p></blockquote>");
        verse.clear();
        author.clear();
    };
    for (const DictdLines::Line& line : block.lines) {
        if (line.Blank()) {
            continue;
        }
        // While an author is pending, a far-right line continues it; any other line starts the
        // next quotation.
        if (!author.empty()) {
            if (line.indent >= kAuthorColumn) {
                DictdLines::Join(author, line.text); // "--Ex. xxxiv." / "1."
                continue;
            }
            flush(); // a second quotation follows the first one's author
        }
        if (line.indent >= kAuthorColumn && line.text.starts_with("--")) {
            author = line.text.substr(2);
            continue;
        }
        if (line.indent >= kAuthorColumn && !verse.empty()) {
            // "... shall be wise. --Prov." / "xiii. 20." further right: the author ran on.
            std::string_view& last = verse.back().text;
            const size_t dash = last.rfind(" --");
            if (dash != std::string_view::npos) {
                author = last.substr(dash + 3);
                DictdLines::Join(author, line.text);
                last = DictdLines::Trim(last.substr(0, dash));
                continue;
            }
        }
        // Two blanks before "--" split a line into its last verse and its author.
        const size_t gap = line.text.find("  --");
        if (gap != std::string_view::npos) {
            verse.push_back({line.indent, DictdLines::Trim(line.text.substr(0, gap))});
            author = DictdLines::Trim(line.text.substr(gap)).substr(2);
            continue;
        }
        verse.push_back(line);
    }
    flush();
}

bool GcideFormatter::IsSourceLine(std::string_view line) {
    // Only a line that is bracketed whole, with its one ']' at the end, can be a source note.
    if (line.size() < 3 || line.front() != '[' || line.back() != ']' || line.find(']') != line.size() - 1) {
        return false;
    }
    const std::string_view inner = line.substr(1, line.size() - 2);
    // A named source inside settles it; otherwise every blank-separated word must pass
    // IsSourceWord, as "[AS]" does.
    for (std::string_view name : {"Webster", "WordNet", "Century", "PJC"}) {
        if (inner.find(name) != std::string_view::npos) {
            return true;
        }
    }
    size_t start = 0;
    while (start < inner.size()) {
        const size_t end = std::min(inner.find(' ', start), inner.size());
        if (!IsSourceWord(inner.substr(start, end - start))) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool GcideFormatter::IsTrailer(std::string_view line) {
    // "[Obs.]", "[Colloq.]" on a line of their own close the sentence before them.
    return line.size() >= 3 && line.front() == '[' && line.back() == ']' && !IsSourceLine(line);
}
