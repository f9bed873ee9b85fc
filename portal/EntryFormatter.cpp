/*
 * Picks a dictionary family from the database file name, repairs the entry text to valid UTF-8 and
 * hands it to that family's formatter; the escaping and link helpers build the markup those
 * formatters emit.
 */
#include "portal/EntryFormatter.h"

#include "portal/FreeDictFormatter.h"
#include "portal/GcideFormatter.h"
#include "portal/ProseFormatter.h"
#include "portal/TextFolding.h"
#include "portal/WordNetFormatter.h"

#include <algorithm>

// Escapes the four characters that would break element text or a double-quoted attribute; the
// apostrophe is left as is, so the output may go only into double-quoted attributes.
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

// Keeps only unreserved ASCII and encodes every other byte on its own, so a multi-byte UTF-8
// character becomes several triplets: "é" (bytes C3 A9) gives "%c3%a9", and a blank gives "%20".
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

EntryFormatter::Family EntryFormatter::FamilyOf(std::string_view databasePath) {
    // Only the last path part counts: "/usr/share/dictd/wn" gives "wn" and WordNet, while "wnx"
    // matches no test here and falls through to Plain.
    const size_t slash = databasePath.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? databasePath : databasePath.substr(slash + 1);
    if (name.starts_with("gcide")) {
        return Family::Gcide;
    }
    if (name == "wn" || name.starts_with("wn.") || name.starts_with("wordnet")) {
        return Family::WordNet;
    }
    if (name.starts_with("foldoc")) {
        return Family::Foldoc;
    }
    if (name.starts_with("jargon")) {
        return Family::Jargon;
    }
    if (name.starts_with("vera")) {
        return Family::Vera;
    }
    if (name.starts_with("freedict-")) {
        return Family::FreeDict;
    }
    return Family::Plain;
}

std::string EntryFormatter::Format(std::string_view rawText, Family family) {
    std::string text = TextFolding::ToValidUtf8(rawText);
    // A carriage return would reach the client as a line break; at a line's end it is dropped
    // with the line's trailing blanks, anywhere else it is a blank.
    std::replace(text.begin(), text.end(), '\r', ' ');
    switch (family) {
    case Family::Gcide:
        return GcideFormatter::Format(text);
    case Family::WordNet:
        return WordNetFormatter::Format(text);
    case Family::Foldoc:
        return ProseFormatter::Foldoc(text);
    case Family::Jargon:
        return ProseFormatter::Jargon(text);
    case Family::Vera:
        return ProseFormatter::Vera(text);
    case Family::FreeDict:
        return FreeDictFormatter::Format(text);
    // Plain breaks out of the switch so that the fall-back call below also serves any value
    // outside the enumerators.
    case Family::Plain:
        break;
    }
    return ProseFormatter::Plain(text);
}
