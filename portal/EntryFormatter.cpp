#include "portal/EntryFormatter.h"

#include "portal/TextFolding.h"

#include <vector>

namespace {

std::string_view Trim(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// One paragraph: its lines joined by line breaks, cross-references made links.
void AppendParagraph(std::string& out, const std::vector<std::string_view>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text += (i ? "\n" : "") + std::string(Trim(lines[i]));
    }
    out += "<p>";
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '{') {
            const size_t close = text.find('}', i + 1);
            const size_t nested = text.find('{', i + 1);
            if (close != std::string::npos && close - i <= 200 && (nested == std::string::npos || nested > close)) {
                const std::string word = TextFolding::NormalizeHeadword(text.substr(i + 1, close - i - 1));
                if (!word.empty()) {
                    out += "<a href=\"" + EntryFormatter::WordLink(word) + "\">";
                    EntryFormatter::AppendEscaped(out, word);
                    out += "</a>";
                }
                i = close + 1;
                continue;
            }
        }
        if (c == '\n') {
            out += "<br/>";
        } else {
            EntryFormatter::AppendEscaped(out, std::string_view(&text[i], 1));
        }
        ++i;
    }
    out += "</p>";
}

} // namespace

void EntryFormatter::AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out.push_back(c);
        }
    }
}

std::string EntryFormatter::PercentEncode(std::string_view bytes) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '-' || b == '.' ||
            b == '_' || b == '~') {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[b >> 4]);
            out.push_back(hex[b & 15]);
        }
    }
    return out;
}

std::string EntryFormatter::WordLink(std::string_view word) {
    return "/Search.aspx/" + PercentEncode(word);
}

std::string EntryFormatter::Format(std::string_view rawText) {
    const std::string text = TextFolding::ToValidUtf8(rawText);
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
    size_t first = 0;
    while (first < lines.size() && Trim(lines[first]).empty()) {
        ++first;
    }
    std::string out = "<div class=\"entry\">";
    if (first < lines.size()) {
        std::string heading;
        AppendParagraph(heading, {lines[first]});
        // "<p>…</p>" of the first line becomes the bold heading.
        out += "<p class=\"headword\"><b>" + heading.substr(3, heading.size() - 7) + "</b></p>";
        ++first;
    }
    std::vector<std::string_view> paragraph;
    for (size_t i = first; i <= lines.size(); ++i) {
        const bool blank = i == lines.size() || Trim(lines[i]).empty();
        if (!blank) {
            paragraph.push_back(lines[i]);
        } else if (!paragraph.empty()) {
            AppendParagraph(out, paragraph);
            paragraph.clear();
        }
    }
    out += "</div>";
    return out;
}
