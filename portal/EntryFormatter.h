#pragma once

#include <string>
#include <string_view>

// Turns the plain text of a dictd entry into a small, well-formed XHTML fragment: its first
// line (the headword, often with pronunciation or part of speech) in bold, each further block
// of lines a paragraph, and "{word}" cross-references as links to the portal's word pages
// ("/Search.aspx/word"). Several headwords may share one article, so the heading comes from
// the text, not from the headword that was looked up.
class EntryFormatter {
public:
    static std::string Format(std::string_view text);
    // Link to the word page of `word`, its UTF-8 percent-encoded with lower-case hex digits.
    static std::string WordLink(std::string_view word);
    static std::string PercentEncode(std::string_view bytes);
    static void AppendEscaped(std::string& out, std::string_view text);
};
