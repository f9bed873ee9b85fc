/*
 * Collects one entry's markup: Heading() keeps a single heading paragraph, while Paragraph(),
 * Labelled() and Append() add to the body, and Finish() puts the heading before the body whatever
 * order they were called in. Inline() is the one path from source text to inline HTML: it squeezes
 * blanks, turns each "{word}" into a link through the family's InlineRules and escapes everything
 * between.
 */
#include "portal/format/EntryMarkup.h"

#include "portal/dictd/DictdLines.h"
#include "portal/text/MarkupText.h"
#include "portal/text/TextFolding.h"

namespace {

// Most bytes between a '{' and its '}' for the pair to count as a reference; a longer span keeps
// its braces as text.
constexpr size_t kLongestReference = 200;

std::string Shown(std::string_view text, const EntryMarkup::InlineRules& rules) {
    return rules.display ? rules.display(text) : std::string(text);
}

} // namespace

std::string EntryMarkup::HeadingParagraph(std::string_view inlineHtml) {
    return "<p class=\"headword\">" + std::string(inlineHtml) + "</p>";
}

void EntryMarkup::Paragraph(std::string_view inlineHtml, std::string_view cssClass) {
    // An empty paragraph is dropped, so callers can pass optional parts (an etymology, a note)
    // without checking them first.
    if (inlineHtml.empty()) {
        return;
    }
    m_body += cssClass.empty() ? std::string("<p>") : "<p class=\"" + std::string(cssClass) + "\">";
    m_body += inlineHtml;
    m_body += "</p>";
}

void EntryMarkup::Labelled(std::string_view label, std::string_view inlineHtml) {
    // The blank between label and body is left out when the body is empty, so a lone "Note:" does
    // not end in a space.
    Paragraph(Tagged("i", Escaped(label)) + (inlineHtml.empty() ? "" : " ") + std::string(inlineHtml));
}

std::string EntryMarkup::Finish() const {
    return "<div class=\"entry\">" + m_heading + m_body + "</div>";
}

std::string EntryMarkup::Inline(std::string_view source, const InlineRules& rules) {
    const std::string text = DictdLines::Squeezed(source);
    std::string out;
    size_t plain = 0;
    size_t i = text.find('{');
    while (i != std::string::npos) {
        const size_t close = text.find('}', i + 1);
        const size_t nested = text.find('{', i + 1);
        // No '}' after this '{': the rest is plain text.
        if (close == std::string::npos) {
            break;
        }
        // A span over the limit, or one holding another '{', is no reference: the search moves to
        // the next '{' while `plain` stays put, so the skipped brace and its text are later
        // escaped as they stand.
        if (close - i - 1 > kLongestReference || (nested != std::string::npos && nested < close)) {
            i = text.find('{', i + 1);
            continue;
        }
        const std::string_view raw = std::string_view(text).substr(i + 1, close - i - 1);
        // The looked-up word and the shown text are worked out separately: "see {Table}." gives
        // "see ", a link to "Table" showing "Table", then ".".
        const std::string word = TextFolding::NormalizeHeadword(rules.target ? rules.target(raw) : std::string(raw));
        out += Escaped(Shown(std::string_view(text).substr(plain, i - plain), rules));
        const std::string shown = TextFolding::NormalizeHeadword(rules.shown ? rules.shown(raw) : Shown(raw, rules));
        // An empty target makes the reference plain text, without its braces.
        out += word.empty() ? Escaped(shown) : Link(word, shown);
        plain = close + 1;
        i = text.find('{', plain);
    }
    out += Escaped(Shown(std::string_view(text).substr(plain), rules));
    return out;
}

std::string EntryMarkup::Inline(std::string_view text) {
    return Inline(text, InlineRules{});
}

std::string EntryMarkup::InlinePiece(std::string_view text) {
    return InlinePiece(text, InlineRules{});
}

std::string EntryMarkup::InlinePiece(std::string_view text, const InlineRules& rules) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const std::string inner = Inline(text, rules);
    // A piece of only blanks squeezes to nothing but still stands between its neighbours as one
    // blank.
    if (inner.empty()) {
        return text.empty() ? std::string() : " ";
    }
    return (blank(text.front()) ? " " : "") + inner + (blank(text.back()) ? " " : "");
}

std::string EntryMarkup::Link(std::string_view word, std::string_view shown) {
    return "<a href=\"" + MarkupText::WordLink(word) + "\">" + Escaped(shown.empty() ? word : shown) + "</a>";
}

std::string EntryMarkup::Escaped(std::string_view text) {
    std::string out;
    MarkupText::AppendEscaped(out, text);
    return out;
}

std::string EntryMarkup::Tagged(std::string_view tag, std::string_view inlineHtml) {
    return "<" + std::string(tag) + ">" + std::string(inlineHtml) + "</" + std::string(tag) + ">";
}
