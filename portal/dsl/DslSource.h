#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// One DSL dictionary (".dsl", or ".dsl.dz" compressed): text in UTF-16 (little or big endian,
// with or without a byte order mark) or UTF-8, a header of "#NAME", "#INDEX_LANGUAGE" and
// "#CONTENTS_LANGUAGE" lines, then cards. A card is one or more headword lines (at the left
// margin) followed by its body lines (indented). In a headword "{…}" is a part shown but not
// looked up, and a backslash makes the next character plain text. "{{…}}" is a comment,
// removed everywhere. A body line "@ word" opens a sub-entry, which becomes a card of its own,
// and a line of "@" alone closes it.
//
// Damage does not stop the reading: text that is no UTF-16, cards without a headword, a
// compressed file that breaks off. Problems() names each kind once.
class DslSource {
public:
    struct Header {
        std::string name;
        std::string indexLanguage;
        std::string contentsLanguage;
    };

    struct Entry {
        std::vector<std::string> headwords; // as looked up: without the parts in braces
        std::vector<std::string> titles;    // as shown: with them
        std::string body;                   // the body lines without their indentation, one per line, markup as written
    };

    explicit DslSource(const std::string& path);

    const Header& Info() const { return m_header; }
    bool Next(Entry& entry);
    std::vector<std::string> Problems() const;
    uint64_t TextBytes() const { return m_fileBytes; }

    // The file's text as UTF-8; `invalid` counts the code units that were no UTF-16 (each
    // becomes U+FFFD).
    static std::string Decode(std::string_view bytes, uint64_t& invalid);
    // Removes the "{{…}}" comments of a text.
    static std::string WithoutComments(std::string_view text);
    // A headword line as looked up (escapes resolved, the parts in braces left out) and as shown.
    static void ParseHeadword(std::string_view line, std::string& headword, std::string& title);

private:
    void ReadHeader();
    bool ReadCard();

    std::string m_path;
    Header m_header;
    std::string m_text;
    size_t m_at = 0;
    uint64_t m_fileBytes = 0;
    std::deque<Entry> m_ready;
    std::vector<std::string> m_problems;
    uint64_t m_invalid = 0;
    uint64_t m_headless = 0;
};
