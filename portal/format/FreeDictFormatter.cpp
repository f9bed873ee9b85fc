/*
 * Reads a FreeDict article line by line: the first filled line becomes the heading and each later
 * non-empty line one paragraph. Tagged() serves both: it puts each "<...>" grammar tag in italics
 * and passes the text between tags through EntryMarkup::InlinePiece, so references become links
 * and a blank beside a tag survives.
 */
#include "portal/format/FreeDictFormatter.h"

#include "portal/dictd/DictdLines.h"
#include "portal/format/EntryMarkup.h"
#include "portal/format/TextBlocks.h"

#include <algorithm>

namespace {

constexpr size_t kLongestTag = 60;

// The label words handed to TextBlocks::MarkerLength, built once on the first call and kept for
// the program's life.
const std::vector<std::string_view>& Labels() {
    static const std::vector<std::string_view> labels = {"see",      "Synonym", "Synonyms", "Antonym",
                                                         "Antonyms", "Note",    "See",      "Notes"};
    return labels;
}

} // namespace

std::string FreeDictFormatter::Format(std::string_view text) {
    const std::vector<DictdLines::Line> lines = DictdLines::Split(text);
    EntryMarkup markup;
    size_t i = DictdLines::FirstFilled(lines);
    if (i < lines.size()) {
        // "church tower /tʃˈɜːtʃ tˈaʊə/ <n>": the headword ends where its pronunciation or grammar begins.
        const std::string_view first = lines[i].text;
        // With neither " /" nor " <" both finds give npos, so the whole line is the headword and
        // no tail is added. For "church tower /tʃˈɜːtʃ tˈaʊə/ <n>" the headword is "church tower"
        // and the rest from "/" goes through Tagged.
        const size_t end = std::min(first.find(" /"), first.find(" <"));
        const std::string_view headword = first.substr(0, end);
        std::string heading = EntryMarkup::Tagged("b", EntryMarkup::Inline(headword));
        if (end != std::string_view::npos) {
            heading += " " + Tagged(first.substr(end + 1));
        }
        markup.Heading(heading);
        ++i;
    }
    for (; i < lines.size(); ++i) {
        const std::string_view line = lines[i].text;
        if (line.empty()) {
            continue;
        }
        const size_t markerLength = TextBlocks::MarkerLength(line, Labels());
        const std::string_view marker = DictdLines::Trim(line.substr(0, markerLength));
        const std::string body = Tagged(line.substr(markerLength));
        if (marker.empty()) {
            markup.Paragraph(body);
        } else if (TextBlocks::IsNumberMarker(marker) || TextBlocks::IsLetterMarker(marker)) {
            markup.Paragraph(EntryMarkup::Tagged("b", EntryMarkup::Escaped(marker)) + (body.empty() ? "" : " ") + body);
        } else {
            markup.Labelled(marker, body);
        }
    }
    return markup.Finish();
}

std::string FreeDictFormatter::Tagged(std::string_view text) {
    std::string html;
    size_t plain = 0;
    for (size_t open = text.find('<'); open != std::string_view::npos; open = text.find('<', open + 1)) {
        const size_t close = text.find('>', open);
        if (close == std::string_view::npos) {
            break;
        }
        const std::string_view tag = DictdLines::Trim(text.substr(open + 1, close - open - 1));
        // An empty tag, one over 60 bytes or one whose span holds another '<' is not a tag: the
        // loop moves on to the next '<', leaving this one to be escaped with the plain text.
        if (tag.empty() || tag.size() > kLongestTag || tag.find('<') != std::string_view::npos) {
            continue;
        }
        html += EntryMarkup::InlinePiece(text.substr(plain, open - plain));
        html += EntryMarkup::Tagged("i", EntryMarkup::Escaped(tag));
        plain = close + 1;
        // The next search starts after this '>', so no '<' inside the tag is read again.
        open = close;
    }
    html += EntryMarkup::InlinePiece(text.substr(plain));
    // Trimming drops the outer blanks that InlinePiece kept at the line's two ends.
    return std::string(DictdLines::Trim(html));
}
