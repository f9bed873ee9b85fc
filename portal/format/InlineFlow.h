#pragma once

#include <string>
#include <string_view>
#include <vector>

// Collects the body of an entry from a markup walk: text, bold and italic spans, word links,
// line breaks and paragraph ends, in whatever order the source has them, and gives paragraphs
// that are always well-formed: a span still open at a paragraph's end is closed there and
// opened again in the next one, runs of white space become one blank, empty paragraphs and
// empty spans disappear.
class InlineFlow {
public:
    enum class Style { Bold, Italic };

    void Text(std::string_view utf8);
    void Open(Style style) { m_wanted.push_back(style); }
    // Closes the innermost open span of this style (and nothing when none is open).
    void Close(Style style);
    void Link(std::string_view word, std::string_view shown);
    void LineBreak();
    // Ends the paragraph; the next one gets `cssClass` ("sub" for an indented one).
    void EndParagraph();
    void SetClass(std::string_view cssClass);

    // The paragraphs so far, each as (class, inline XHTML).
    struct Paragraph {
        std::string cssClass;
        std::string html;
    };
    std::vector<Paragraph> Finish();

    // Text escaped for XHTML as the paragraphs have it (a headword for a heading, say).
    static std::string Plain(std::string_view text);
    static void AppendPlain(std::string& out, std::string_view text);
    bool Empty() const { return m_paragraphs.empty() && !m_hasText; }

private:
    std::vector<Style> Effective() const;
    void BeforeContent();

    std::vector<Paragraph> m_paragraphs;
    std::string m_html;
    std::string m_class;
    std::vector<Style> m_wanted;  // the spans open in the source
    std::vector<Style> m_emitted; // the spans open in m_html
    bool m_hasText = false;
    bool m_blank = false;
    bool m_break = false;
};
