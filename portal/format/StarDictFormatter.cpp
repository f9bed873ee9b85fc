/*
 * Builds entry markup for a StarDict entry by walking its fields in order into one InlineFlow.
 * Phonetic fields go into the heading instead, markup fields go through a MarkupReader of the
 * matching dialect, and other field types become one paragraph per line. The heading and the
 * flow's finished paragraphs are then written to EntryMarkup.
 */
#include "portal/format/StarDictFormatter.h"

#include "portal/format/EntryMarkup.h"
#include "portal/format/InlineFlow.h"
#include "portal/format/MarkupReader.h"
#include "portal/text/TextFolding.h"

#include <algorithm>

namespace {

// Each '\n'-separated line becomes its own paragraph; "a\nb" gives "a" then "b", and since the
// loop runs while at <= size, a trailing newline or empty text passes one empty line too.
void PlainLines(std::string_view text, InlineFlow& flow) {
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        flow.Text(text.substr(at, end - at));
        flow.EndParagraph();
        at = end + 1;
    }
}

} // namespace

std::string StarDictFormatter::Format(const StarDictSource::Entry& entry, uint32_t* media) {
    // The first headword that is one after normalizing (the index's own may be only blanks).
    std::string headword;
    // If every headword normalizes to nothing, the heading's bold text is empty.
    for (const std::string& word : entry.headwords) {
        headword = TextFolding::NormalizeHeadword(word);
        if (!headword.empty()) {
            break;
        }
    }
    std::string heading = EntryMarkup::Tagged("b", InlineFlow::Plain(headword));
    InlineFlow flow;
    for (const StarDictSource::Field& field : entry.fields) {
        std::string text = TextFolding::ToValidUtf8(field.data);
        // Carriage returns become spaces, so CRLF line ends leave no stray '\r' in a line.
        std::replace(text.begin(), text.end(), '\r', ' ');
        // A phonetic field adds "[...]" to the heading, or nothing when it normalizes empty, and
        // never reaches the body.
        if (field.type == 't') {
            const std::string phonetic = TextFolding::NormalizeHeadword(text);
            if (!phonetic.empty()) {
                heading += " [" + InlineFlow::Plain(phonetic) + "]";
            }
            continue;
        }
        MarkupReader::Dialect dialect = MarkupReader::Dialect::Html;
        switch (field.type) {
        case 'g':
            dialect = MarkupReader::Dialect::Pango;
            break;
        case 'h':
            dialect = MarkupReader::Dialect::Html;
            break;
        case 'x':
            dialect = MarkupReader::Dialect::XdxfVisual;
            break;
        case 'k':
            dialect = MarkupReader::Dialect::KingSoft;
            break;
        default:
            PlainLines(text, flow);
            continue;
        }
        MarkupReader reader(dialect);
        reader.Read(text, flow);
        // Closes the field's last paragraph so the next field starts a fresh one.
        flow.EndParagraph();
        // The caller's count is added to, field by field, not reset.
        if (media) {
            *media += reader.Media();
        }
    }
    EntryMarkup markup;
    markup.Heading(heading);
    for (const InlineFlow::Paragraph& paragraph : flow.Finish()) {
        markup.Paragraph(paragraph.html, paragraph.cssClass);
    }
    return markup.Finish();
}
