#pragma once

#include <string>
#include <string_view>

// Builds the XHTML fragment of one entry: <div class="entry"> with a heading paragraph and the
// blocks the formatters add. Every text goes through Inline() or Escaped(), so the fragment is
// well-formed whatever the source holds.
class EntryMarkup {
public:
    // How a family's inline text is read: `display` turns source text into the text shown
    // (for example character codes into letters), `target` turns the text of a "{word}"
    // reference into the word it looks up, and `shown` into the text the link shows (by
    // default as `display` does). Any may be null (text as it is).
    struct InlineRules {
        std::string (*display)(std::string_view) = nullptr;
        std::string (*target)(std::string_view) = nullptr;
        std::string (*shown)(std::string_view) = nullptr;
    };

    // The heading: `inlineHtml` should start with the headword in <b>.
    void Heading(std::string_view inlineHtml) { m_heading = HeadingParagraph(inlineHtml); }
    static std::string HeadingParagraph(std::string_view inlineHtml);
    void Paragraph(std::string_view inlineHtml, std::string_view cssClass = {});
    // A paragraph that begins with a label in italics ("Synonyms:", "Note:").
    void Labelled(std::string_view label, std::string_view inlineHtml);
    // Block markup made by the caller (a list, a quotation, preformatted text).
    void Append(std::string_view html) { m_body += html; }
    bool Empty() const { return m_body.empty(); }
    std::string Finish() const;

    // `text` with "{word}" references as links to the word's page, everything else escaped.
    // Blanks are squeezed; a reference longer than 200 bytes or nested stays text with its
    // braces, one whose target is empty (a web address, say) is shown without them.
    static std::string Inline(std::string_view text, const InlineRules& rules);
    static std::string Inline(std::string_view text);
    // Inline() of a piece of a longer text: a blank at either end stays, as one blank.
    static std::string InlinePiece(std::string_view text, const InlineRules& rules);
    static std::string InlinePiece(std::string_view text);
    // A single reference as a link, the word normalized (blanks squeezed, NFC).
    static std::string Link(std::string_view word, std::string_view shown);
    static std::string Escaped(std::string_view text);
    static std::string Tagged(std::string_view tag, std::string_view inlineHtml);

private:
    std::string m_heading;
    std::string m_body;
};
