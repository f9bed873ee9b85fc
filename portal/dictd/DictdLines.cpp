/*
 * Splits a dictd article into indented lines and joins again the lines that a wrapper broke. Split
 * returns views into the caller's text, so that text must outlive the lines. FirstFilled and
 * Joined then walk those lines, and Join decides for each line whether a blank goes before it.
 */
#include "portal/dictd/DictdLines.h"

namespace {

// Any byte from 0x80 up counts, so letters outside ASCII take part in hyphen joins without their
// UTF-8 being decoded.
bool IsWordByte(char c) {
    return DictdLines::IsAsciiAlnum(c) || static_cast<unsigned char>(c) >= 0x80;
}

} // namespace

std::vector<DictdLines::Line> DictdLines::Split(std::string_view text) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        Line line;
        size_t i = 0;
        // A tab rounds up to the next multiple of eight: indent 3 and then a tab gives 8, and
        // indent 8 and then a tab gives 16. A carriage return is skipped without being counted.
        for (; i < raw.size() && (raw[i] == ' ' || raw[i] == '\t' || raw[i] == '\r'); ++i) {
            if (raw[i] == '\t') {
                line.indent = (line.indent / 8 + 1) * 8;
            } else if (raw[i] == ' ') {
                ++line.indent;
            }
        }
        line.text = Trim(raw.substr(i));
        // A blank line gets indent 0, so its whitespace never reads as indentation.
        if (line.text.empty()) {
            line.indent = 0;
        }
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().Blank()) {
        lines.pop_back();
    }
    return lines;
}

size_t DictdLines::FirstFilled(const std::vector<Line>& lines, size_t from) {
    while (from < lines.size() && lines[from].Blank()) {
        ++from;
    }
    return from;
}

void DictdLines::Join(std::string& joined, std::string_view next) {
    next = Trim(next);
    if (next.empty()) {
        return;
    }
    if (joined.empty()) {
        joined = next;
        return;
    }
    bool blank = true;
    const size_t n = joined.size();
    // Example: "twelve-" and "tone system" become "twelve-tone system", while "pre-" and "or post"
    // keep the blank because the next word is "or".
    if (n >= 2 && joined[n - 1] == '-' && IsWordByte(joined[n - 2]) && IsWordByte(next[0])) {
        // "twelve-" / "tone system" is one word; "pre- or" / "post-increment" is not.
        const std::string_view word = next.substr(0, FirstWordLength(next));
        blank = word == "or" || word == "and" || word == "nor";
    } else if (next[0] == ',' || next[0] == ';' || joined.ends_with("\u201C") || joined.ends_with("\u2018") ||
               next.starts_with("\u201D") || next.starts_with("\u2019")) {
        blank = false;
    }
    if (blank) {
        joined.push_back(' ');
    }
    joined.append(next);
}

std::string DictdLines::Joined(const std::vector<Line>& lines, size_t first, size_t end) {
    std::string joined;
    // The loop stops at lines.size(), so an `end` beyond the line count is harmless.
    for (size_t i = first; i < end && i < lines.size(); ++i) {
        Join(joined, lines[i].text);
    }
    return joined;
}

std::string_view DictdLines::Trim(std::string_view s) {
    // Only blanks, tabs and carriage returns are cut, and an all-blank input gives an empty view.
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::string DictdLines::Squeezed(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool space = false;
    // Line feeds count as blanks too. A blank is written only before a following character once
    // output exists, so "  a \n b  " becomes "a b".
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            space = true;
            continue;
        }
        if (space && !out.empty()) {
            out.push_back(' ');
        }
        space = false;
        out.push_back(c);
    }
    return out;
}

size_t DictdLines::FirstWordLength(std::string_view s) {
    // A tab also ends the word, and with no blank or tab the whole of `s` is one word.
    const size_t end = s.find_first_of(" \t");
    return end == std::string_view::npos ? s.size() : end;
}
