#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of a dictd article as its formatters read them: each with its indentation (tabs
// count to the next multiple of eight), and the rules for joining lines that a wrapper broke.
class DictdLines {
public:
    struct Line {
        int indent = 0;
        std::string_view text; // without the indentation and trailing blanks; empty for a blank line
        bool Blank() const { return text.empty(); }
    };

    // Splits `text` (valid UTF-8, line feeds; carriage returns are dropped) into lines; the
    // lines refer into `text`. Trailing blank lines are left out.
    static std::vector<Line> Split(std::string_view text);
    // Index of the first line from `from` on that is not blank (lines.size() when none is).
    static size_t FirstFilled(const std::vector<Line>& lines, size_t from = 0);

    // Appends a wrapped line to the text joined so far: a blank between them, except after a
    // hyphen inside a word ("twelve-" + "tone"), before a comma or semicolon that the wrapper
    // moved to the next line, and inside curly quotes.
    static void Join(std::string& joined, std::string_view next);
    // The lines joined into one text.
    static std::string Joined(const std::vector<Line>& lines, size_t first, size_t end);

    static std::string_view Trim(std::string_view s);
    // Runs of blanks and tabs become one blank.
    static std::string Squeezed(std::string_view s);
    // Length of the first word of `s` in bytes (up to the first blank).
    static size_t FirstWordLength(std::string_view s);
    static bool IsAsciiAlnum(char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
};
