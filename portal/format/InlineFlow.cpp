#include "portal/format/InlineFlow.h"

#include "portal/format/GcideCharacters.h"
#include "portal/text/MarkupText.h"
#include "portal/text/TextFolding.h"

#include <algorithm>

namespace {

const char* Tag(InlineFlow::Style style) {
    return style == InlineFlow::Style::Bold ? "b" : "i";
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

void InlineFlow::Close(Style style) {
    for (size_t i = m_wanted.size(); i-- > 0;) {
        if (m_wanted[i] == style) {
            m_wanted.erase(m_wanted.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// The spans the source has open, each style once: bold inside bold shows as bold.
std::vector<InlineFlow::Style> InlineFlow::Effective() const {
    std::vector<Style> styles;
    for (Style style : m_wanted) {
        if (std::find(styles.begin(), styles.end(), style) == styles.end()) {
            styles.push_back(style);
        }
    }
    return styles;
}

// What comes before any visible content: the spans that ended closed, then a pending line
// break or blank, then the spans that began opened.
void InlineFlow::BeforeContent() {
    const std::vector<Style> wanted = Effective();
    size_t common = 0;
    while (common < m_emitted.size() && common < wanted.size() && m_emitted[common] == wanted[common]) {
        ++common;
    }
    while (m_emitted.size() > common) {
        m_html += "</";
        m_html += Tag(m_emitted.back());
        m_html += '>';
        m_emitted.pop_back();
    }
    if (m_hasText && m_break) {
        m_html += "<br/>";
    } else if (m_hasText && m_blank) {
        m_html += ' ';
    }
    m_break = false;
    m_blank = false;
    while (m_emitted.size() < wanted.size()) {
        m_emitted.push_back(wanted[m_emitted.size()]);
        m_html += '<';
        m_html += Tag(m_emitted.back());
        m_html += '>';
    }
    m_hasText = true;
}

void InlineFlow::Text(std::string_view text) {
    size_t at = 0;
    while (at < text.size()) {
        if (IsSpace(text[at])) {
            m_blank = true;
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && !IsSpace(text[end])) {
            ++end;
        }
        BeforeContent();
        AppendPlain(m_html, text.substr(at, end - at));
        at = end;
    }
}

// A bracketed sequence that reads as one of GCIDE's character codes ("[=a]", "[.m]", "[1/2]")
// gets an invisible word joiner after its bracket: the text shows as written, and the store's
// check for codes a formatter left behind does not take it for one.
void InlineFlow::AppendPlain(std::string& out, std::string_view text) {
    size_t plain = 0;
    for (size_t at = text.find('['); at != std::string_view::npos; at = text.find('[', at + 1)) {
        if (GcideCharacters::CodeAt(text, at) > 0) {
            MarkupText::AppendEscaped(out, text.substr(plain, at + 1 - plain));
            out += "\u2060";
            plain = at + 1;
        }
    }
    MarkupText::AppendEscaped(out, text.substr(plain));
}

std::string InlineFlow::Plain(std::string_view text) {
    std::string out;
    AppendPlain(out, text);
    return out;
}

void InlineFlow::Link(std::string_view word, std::string_view shown) {
    const std::string target = TextFolding::NormalizeHeadword(word);
    const std::string text = TextFolding::NormalizeHeadword(shown);
    if (target.empty() || target.size() > 200) {
        Text(text.empty() ? target : text);
        return;
    }
    BeforeContent();
    m_html += "<a href=\"" + MarkupText::WordLink(target) + "\">";
    AppendPlain(m_html, text.empty() ? target : text);
    m_html += "</a>";
}

void InlineFlow::LineBreak() {
    m_break = m_hasText;
}

void InlineFlow::SetClass(std::string_view cssClass) {
    if (!m_hasText) {
        m_class = std::string(cssClass);
    }
}

void InlineFlow::EndParagraph() {
    if (m_hasText) {
        while (!m_emitted.empty()) {
            m_html += "</";
            m_html += Tag(m_emitted.back());
            m_html += '>';
            m_emitted.pop_back();
        }
        m_paragraphs.push_back(Paragraph{m_class, std::move(m_html)});
    }
    m_html.clear();
    m_emitted.clear();
    m_class.clear();
    m_hasText = false;
    m_blank = false;
    m_break = false;
}

std::vector<InlineFlow::Paragraph> InlineFlow::Finish() {
    EndParagraph();
    return std::move(m_paragraphs);
}
