/*
 * Turns entry XHTML into plain text in one left-to-right pass. Tags are dropped, and any tag that
 * InlineElement does not list may end a line. Entities are replaced through AppendEntity, and runs
 * of other bytes are copied unchanged.
 */
#include "portal/store/EntryText.h"

#include "portal/text/TextFolding.h"

#include <cstdint>

namespace {

// The match is case-sensitive, so "B" or "SPAN" count as block tags and break a line.
bool InlineElement(std::string_view name) {
    for (const char* known : {"a", "b", "i", "em", "strong", "span", "sub", "sup", "u", "small"}) {
        if (name == known) {
            return true;
        }
    }
    return false;
}

// Appends the character that an entity (the text between '&' and ';') stands for; false for an
// entity it does not know, which stays as it is.
bool AppendEntity(std::string& out, std::string_view entity) {
    if (entity == "amp") {
        out.push_back('&');
    } else if (entity == "lt") {
        out.push_back('<');
    } else if (entity == "gt") {
        out.push_back('>');
    } else if (entity == "quot") {
        out.push_back('"');
    } else if (entity == "apos") {
        out.push_back('\'');
    } else if (entity.size() > 1 && entity[0] == '#') {
        const bool hex = entity[1] == 'x' || entity[1] == 'X';
        uint32_t c = 0;
        for (char d : entity.substr(hex ? 2 : 1)) {
            const int digit = d >= '0' && d <= '9'          ? d - '0'
                              : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                              : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                            : -1;
            // Tested before each multiply, so c stays within 32 bits: at most 0x10FFFF * 16 + 15.
            if (digit < 0 || c > 0x10FFFF) {
                return false;
            }
            c = c * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
        }
        if (c != 0) { // a reference to NUL names no character
            TextFolding::AppendCodePoint(out, static_cast<int32_t>(c));
        }
    } else {
        return false;
    }
    return true;
}

} // namespace

std::string EntryText::Visible(std::string_view xhtml) {
    std::string out;
    out.reserve(xhtml.size() / 2);
    size_t i = 0;
    while (i < xhtml.size()) {
        const char c = xhtml[i];
        if (c == '<') {
            const size_t end = xhtml.find('>', i);
            // An unclosed '<' ends the text, and everything from it on is dropped.
            if (end == std::string_view::npos) {
                break;
            }
            std::string_view tag = xhtml.substr(i + 1, end - i - 1);
            i = end + 1;
            if (!tag.empty() && tag[0] == '/') {
                tag.remove_prefix(1);
            }
            // The name stops at whitespace or '/', so "<br/>" and "</p>" both give their bare
            // name.
            const std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
            // Comments, doctypes and processing instructions never break a line. A break follows
            // only some text and is never doubled, so "x</p><p>y" gives "x\ny".
            if (!name.empty() && name[0] != '!' && name[0] != '?' && !InlineElement(name) && !out.empty() &&
                out.back() != '\n') {
                out.push_back('\n');
            }
            continue;
        }
        if (c == '&') {
            const size_t semicolon = xhtml.find(';', i);
            // The ';' must come within 10 bytes of the '&'. Otherwise, or for an unknown entity,
            // only the '&' is copied, and the entity's letters then go out as plain text.
            if (semicolon != std::string_view::npos && semicolon - i <= 10 &&
                AppendEntity(out, xhtml.substr(i + 1, semicolon - i - 1))) {
                i = semicolon + 1;
            } else {
                out.push_back('&');
                ++i;
            }
            continue;
        }
        const size_t next = xhtml.find_first_of("<&", i);
        const size_t stop = next == std::string_view::npos ? xhtml.size() : next;
        out.append(xhtml.substr(i, stop - i));
        i = stop;
    }
    // Closing block tags leave newlines at the end, and these are dropped.
    while (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}
