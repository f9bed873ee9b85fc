/*
 * Escapes text for XML byte by byte and percent-encodes bytes for links; WordLink puts the search
 * path in front of the encoded word.
 */
#include "portal/text/MarkupText.h"

void MarkupText::AppendEscaped(std::string& out, std::string_view text) {
    // Bytes of multibyte UTF-8 sequences are never ASCII characters, so they pass through
    // unchanged.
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

std::string MarkupText::PercentEncode(std::string_view bytes) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Letters, digits and - . _ ~ pass through. Every other byte, each byte of UTF-8 included,
        // becomes % and two lower-case hex digits, so "č" (C4 8D) becomes "%c4%8d".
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

std::string MarkupText::WordLink(std::string_view word) {
    return "/Search.aspx/" + PercentEncode(word);
}
