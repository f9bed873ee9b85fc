/*
 * Turns one DSL card into entry markup. Format builds the heading from the shown titles and picks
 * the lookup headword, then feeds each body line to Line. Line buffers plain text and flushes it
 * into the InlineFlow before each tag or link, so that styles open and close at the right point.
 * The flow's paragraphs then go into EntryMarkup, and the skipped sound or video tags are added to
 * the caller's media count.
 */
#include "portal/format/DslFormatter.h"

#include "portal/format/EntryMarkup.h"
#include "portal/format/InlineFlow.h"
#include "portal/text/TextFolding.h"

namespace {

// The text of `line` from `at` up to the closing tag `[/name]` (or the line's end), escapes
// resolved; `at` moves past the closing tag.
std::string Enclosed(std::string_view line, size_t& at, std::string_view name) {
    const std::string close = "[/" + std::string(name) + "]";
    std::string text;
    while (at < line.size()) {
        // Escapes are resolved here as well, so "\]" inside a reference is plain text.
        if (line[at] == '\\' && at + 1 < line.size()) {
            text.push_back(line[at + 1]);
            at += 2;
        } else if (line.compare(at, close.size(), close) == 0) {
            at += close.size();
            return text;
        } else if (line[at] == '[') {
            // Markup inside a reference shows nothing of its own.
            const size_t end = line.find(']', at);
            // An unclosed bracket ends the text at the line's end.
            at = end == std::string_view::npos ? line.size() : end + 1;
        } else {
            text.push_back(line[at++]);
        }
    }
    return text;
}

bool IsItalic(std::string_view name) {
    return name == "i" || name == "u" || name == "ex" || name == "com" || name == "p";
}

bool IsKnown(std::string_view name) {
    static const std::string_view known[] = {"b",    "i",   "u",   "c",   "trn", "!trs",  "trs",    "ex",
                                             "com",  "p",   "ref", "url", "s",   "video", "m",      "*",
                                             "lang", "sub", "sup", "t",   "'",   "br",    "preview"};
    for (std::string_view k : known) {
        if (name == k) {
            return true;
        }
    }
    // Besides the list, "m" with a single digit counts, that is m0 to m9.
    return name.size() == 2 && name[0] == 'm' && name[1] >= '0' && name[1] <= '9';
}

} // namespace

void DslFormatter::Line(std::string_view line, std::string_view headword, InlineFlow& flow, uint32_t& media) {
    std::string text;
    const auto flush = [&] {
        flow.Text(text);
        text.clear();
    };
    size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (c == '\\' && at + 1 < line.size()) {
            text.push_back(line[at + 1]);
            at += 2;
            continue;
        }
        // With the headword "run", "~ning" becomes "running".
        if (c == '~') {
            text += headword;
            ++at;
            continue;
        }
        // Only a closed "<<…>>" becomes a link, and a lone "<<" stays as text.
        if (line.compare(at, 2, "<<") == 0 && line.find(">>", at + 2) != std::string_view::npos) {
            const size_t end = line.find(">>", at + 2);
            flush();
            const std::string word(line.substr(at + 2, end - at - 2));
            flow.Link(word, word);
            at = end + 2;
            continue;
        }
        // A "[" with no "]" after it on the line is plain text.
        const size_t close = c == '[' ? line.find(']', at) : std::string_view::npos;
        if (close == std::string_view::npos) {
            text.push_back(c);
            ++at;
            continue;
        }
        const std::string_view tag = line.substr(at + 1, close - at - 1);
        const bool closing = !tag.empty() && tag.front() == '/';
        const std::string_view inner = closing ? tag.substr(1) : tag;
        // The name ends at the first blank, so "[lang id=2]" is read as lang.
        const std::string_view name = inner.substr(0, inner.find(' '));
        at = close + 1;
        // Pending text is flushed before every tag, so a change of style starts exactly here.
        flush();
        if (name == "b") {
            closing ? flow.Close(InlineFlow::Style::Bold) : flow.Open(InlineFlow::Style::Bold);
        } else if (IsItalic(name)) {
            closing ? flow.Close(InlineFlow::Style::Italic) : flow.Open(InlineFlow::Style::Italic);
        } else if (name == "br") {
            flow.LineBreak();
        } else if (name == "ref" && !closing) {
            const std::string word = Enclosed(line, at, "ref");
            flow.Link(word, word);
        } else if (name == "url" && !closing) {
            flow.Text(Enclosed(line, at, "url"));
        } else if ((name == "s" || name == "video") && !closing) {
            Enclosed(line, at, name);
            ++media;
        } else if (!IsKnown(name)) {
            text += "[" + std::string(tag) + "]"; // no markup of the format: text as written
        }
        // The other tags ([c], [trn], [m1], [lang id=…], …) keep their text and show nothing.
    }
    flush();
}

std::string DslFormatter::Format(const DslSource::Entry& entry, uint32_t* media) {
    std::string heading;
    for (const std::string& title : entry.titles) {
        const std::string shown = TextFolding::NormalizeHeadword(title);
        if (!shown.empty()) {
            // Titles that normalize to nothing are skipped, and the rest are joined with commas.
            heading += (heading.empty() ? "" : ", ") + shown;
        }
    }
    std::string headword;
    // The first headword that survives normalizing stands for "~", and it becomes the heading when
    // no title shows anything.
    for (const std::string& word : entry.headwords) {
        headword = TextFolding::NormalizeHeadword(word);
        if (!headword.empty()) {
            break;
        }
    }
    if (heading.empty()) {
        heading = headword;
    }
    InlineFlow flow;
    uint32_t skipped = 0;
    std::string_view body = entry.body;
    while (!body.empty()) {
        const size_t end = body.find('\n');
        const std::string_view line = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        // The margin: [m2] and deeper are indented.
        if (line.size() >= 4 && line.compare(0, 2, "[m") == 0 && line[2] >= '2' && line[2] <= '9' && line[3] == ']') {
            flow.SetClass("sub");
        }
        Line(line, headword, flow, skipped);
        // Each body line closes its own paragraph.
        flow.EndParagraph();
    }
    // The count is added to the value the caller's counter already holds, and a null pointer skips
    // this step.
    if (media) {
        *media += skipped;
    }
    EntryMarkup markup;
    markup.Heading(EntryMarkup::Tagged("b", InlineFlow::Plain(heading)));
    for (const InlineFlow::Paragraph& paragraph : flow.Finish()) {
        markup.Paragraph(paragraph.html, paragraph.cssClass);
    }
    return markup.Finish();
}
