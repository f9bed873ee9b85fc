/*
 * Reads a DSL dictionary into entries. The constructor reads the file, cuts it at the first hole,
 * decodes it to UTF-8, strips "{{…}}" comments and parses the header, which leaves m_at at the
 * first card. Each Next call drives ReadCard, which consumes lines from m_at and queues the card
 * followed by its sub-entries in m_ready. Faults are counted along the way and turned into
 * messages by Problems.
 */
#include "portal/dsl/DslSource.h"

#include "portal/text/SourceFile.h"
#include "portal/text/TextFolding.h"

#include <stdexcept>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s) {
    // Carriage returns are cut along with the blanks, so CRLF line ends leave no trace.
    while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian, uint64_t& invalid) {
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](size_t i) -> uint32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    // An odd trailing byte is kept out of the loop and counted at the end.
    const size_t end = bytes.size() & ~size_t{1};
    for (size_t i = 0; i < end; i += 2) {
        const uint32_t u = unit(i);
        if (u < 0x80) {
            // NUL code units are dropped.
            if (u != 0) {
                out.push_back(static_cast<char>(u));
            }
        } else if (u >= 0xD800 && u < 0xDC00) {
            // A high surrogate takes the next unit as its low half when one follows: D83D DE00
            // gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. Without a low half it becomes
            // U+FFFD, and the next unit is read on its own.
            const uint32_t low = i + 2 < end ? unit(i + 2) : 0;
            if (low >= 0xDC00 && low < 0xE000) {
                TextFolding::AppendCodePoint(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
            } else {
                ++invalid;
                TextFolding::AppendCodePoint(out, 0xFFFD);
            }
        } else if (u >= 0xDC00 && u < 0xE000) {
            ++invalid;
            TextFolding::AppendCodePoint(out, 0xFFFD);
        } else {
            TextFolding::AppendCodePoint(out, u);
        }
    }
    if (bytes.size() != end) {
        ++invalid; // half a code unit at the end
    }
    return out;
}

} // namespace

std::string DslSource::Decode(std::string_view bytes, uint64_t& invalid) {
    // A byte order mark decides the encoding and is dropped.
    if (bytes.substr(0, 2) == "\xFF\xFE") {
        return DecodeUtf16(bytes.substr(2), false, invalid);
    }
    if (bytes.substr(0, 2) == "\xFE\xFF") {
        return DecodeUtf16(bytes.substr(2), true, invalid);
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    } else if (bytes.size() >= 2 && bytes[0] != '\0' && bytes[1] == '\0') {
        return DecodeUtf16(bytes, false, invalid);
    } else if (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] != '\0') {
        return DecodeUtf16(bytes, true, invalid);
    }
    // UTF-8; bytes that are not are read as Latin-1 (a file saved in an old code page).
    return TextFolding::ToValidUtf8(bytes);
}

std::string DslSource::WithoutComments(std::string_view text) {
    if (text.find("{{") == std::string_view::npos) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // An escaped character is copied together with its backslash, so "\{{" opens no comment
        // and the formatter still sees the escape.
        if (text[i] == '\\' && i + 1 < text.size()) {
            out.append(text.substr(i, 2));
            ++i;
        } else if (text.compare(i, 2, "{{") == 0 && text.find("}}", i + 2) != std::string_view::npos) {
            i = text.find("}}", i + 2) + 1;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

void DslSource::ParseHeadword(std::string_view line, std::string& headword, std::string& title) {
    headword.clear();
    title.clear();
    bool unsorted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // The escaped character goes into both forms, even when it is a brace.
        if (c == '\\' && i + 1 < line.size()) {
            c = line[++i];
        } else if (c == '{' && !unsorted) {
            unsorted = true;
            continue;
        } else if (c == '}' && unsorted) {
            unsorted = false;
            continue;
        }
        title.push_back(c);
        if (!unsorted) {
            headword.push_back(c);
        }
    }
    headword = std::string(TrimBlanks(headword));
    title = std::string(TrimBlanks(title));
}

DslSource::DslSource(const std::string& path) : m_path(path) {
    SourceFile::Content content = SourceFile::Read(path);
    if (!content.holes.empty()) {
        content.bytes.resize(content.holes.front().first); // a text read on after a hole would join two cards
    }
    // The size counted is that of the bytes kept after a hole, before decoding.
    m_fileBytes = content.bytes.size();
    if (!content.damage.empty()) {
        m_problems.push_back(path + ": " + content.damage + "; the cards before it are read");
    }
    m_text = WithoutComments(Decode(content.bytes, m_invalid));
    // The raw bytes are released before parsing, and only the decoded text is kept.
    content = {};
    // ReadHeader must run before any ReadCard, because it moves m_at past the header.
    ReadHeader();
}

void DslSource::ReadHeader() {
    bool any = false;
    while (m_at < m_text.size()) {
        const size_t end = std::min(m_text.find('\n', m_at), m_text.size());
        const std::string_view line = TrimBlanks(std::string_view(m_text).substr(m_at, end - m_at));
        // The header is the run of "#" lines and blank lines at the start, and the first other
        // line is left for ReadCard.
        if (!line.empty() && line.front() != '#') {
            break;
        }
        m_at = end + 1;
        if (line.empty()) {
            continue;
        }
        any = true;
        const size_t space = line.find_first_of(" \t");
        const std::string_view key = line.substr(0, space);
        // The key ends at the first blank or tab. The value is the rest, trimmed, with one pair of
        // enclosing quotes removed, so #NAME "Birds" gives the name Birds. Other keys are ignored.
        std::string_view value = space == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(space));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (key == "#NAME") {
            m_header.name = std::string(value);
        } else if (key == "#INDEX_LANGUAGE") {
            m_header.indexLanguage = std::string(value);
        } else if (key == "#CONTENTS_LANGUAGE") {
            m_header.contentsLanguage = std::string(value);
        }
    }
    // A text without any "#" line, an empty text included, is refused.
    if (!any) {
        throw std::runtime_error(m_path + ": not a DSL dictionary (it does not begin with a #NAME header)");
    }
}

bool DslSource::ReadCard() {
    Entry card;
    std::vector<Entry> subEntries;
    bool inBody = false;
    int open = -1; // the sub-entry the body lines go to
    bool any = false;
    while (m_at < m_text.size()) {
        const size_t end = std::min(m_text.find('\n', m_at), m_text.size());
        const std::string_view raw = std::string_view(m_text).substr(m_at, end - m_at);
        const std::string_view line = TrimBlanks(raw);
        if (line.empty()) {
            m_at = end + 1;
            continue;
        }
        // A line at the left margin is a headword. Once body lines have been read, that line
        // belongs to the next card and is left unconsumed for the next call.
        if (!IsBlank(raw.front())) {
            if (inBody) {
                break; // the next card's first headword
            }
            m_at = end + 1;
            any = true;
            std::string headword, title;
            ParseHeadword(line, headword, title);
            // A headword line that is all braces gives no lookup form and is dropped.
            if (!headword.empty()) {
                card.headwords.push_back(std::move(headword));
                card.titles.push_back(std::move(title));
            }
            continue;
        }
        m_at = end + 1;
        any = true;
        inBody = true;
        if (line.front() == '@') {
            const std::string_view rest = TrimBlanks(line.substr(1));
            // Every "@" line closes the open sub-entry, so the body lines after it go to the card
            // again.
            open = -1;
            if (!rest.empty()) {
                Entry sub;
                std::string headword, title;
                ParseHeadword(rest, headword, title);
                if (!headword.empty()) {
                    // The card points to its sub-entry; the sub-entry keeps its own text.
                    card.body += "[ref]" + std::string(rest) + "[/ref]\n";
                    sub.headwords.push_back(std::move(headword));
                    sub.titles.push_back(std::move(title));
                    subEntries.push_back(std::move(sub));
                    open = static_cast<int>(subEntries.size()) - 1;
                } else {
                    // An "@" line whose headword comes out empty counts as a card without a
                    // headword.
                    ++m_headless;
                }
            }
            continue;
        }
        // Body lines are stored trimmed, each one ending in a line feed.
        std::string& body = open >= 0 ? subEntries[static_cast<size_t>(open)].body : card.body;
        body.append(line);
        body.push_back('\n');
    }
    // The result is false only when no line was consumed, that is, when only blank lines or
    // nothing remained.
    if (!any) {
        return false;
    }
    // A card without headwords is counted and dropped, but its sub-entries are still queued, after
    // wherever the card would have stood.
    if (card.headwords.empty()) {
        ++m_headless;
    } else {
        m_ready.push_back(std::move(card));
    }
    for (Entry& sub : subEntries) {
        m_ready.push_back(std::move(sub));
    }
    return true;
}

bool DslSource::Next(Entry& entry) {
    // One card may yield no entry (a headless card with no sub-entries), so reading goes on until
    // something is queued or the text ends.
    while (m_ready.empty()) {
        if (!ReadCard()) {
            return false;
        }
    }
    entry = std::move(m_ready.front());
    m_ready.pop_front();
    return true;
}

std::vector<std::string> DslSource::Problems() const {
    // Counts become messages at call time, so they cover only the cards read so far.
    std::vector<std::string> problems = m_problems;
    if (m_invalid > 0) {
        problems.push_back(m_path + ": " + std::to_string(m_invalid) +
                           " code units are no UTF-16; each is shown as \xEF\xBF\xBD");
    }
    if (m_headless > 0) {
        problems.push_back(m_path + ": " + std::to_string(m_headless) + " cards have no headword; left out");
    }
    return problems;
}
