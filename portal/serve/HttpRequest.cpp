/*
 * Turns a request target into a decoded path and query parameters, and looks up parameters by
 * exact name and header fields by name in any case. SetTarget cuts the fragment, splits the rest
 * on '?' and then the query on '&' and '=' with Split, and passes each piece through Decode.
 * Decode reads %uXXXX through HexNumber and TextFolding, and %XX as a single byte.
 */
#include "portal/serve/HttpRequest.h"

#include "portal/text/TextFolding.h"

#include <algorithm>
#include <set>

namespace {

// Only ASCII letters are folded, and names of different lengths never match, since std::equal is
// given both ends.
bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
    });
}

// Calls `piece` for each part of `text` between `delimiter`s, without its surrounding blanks;
// parts left empty are skipped. Targets and queries have always been read this way, so that
// "a&&b" holds two parameters and "/a??b" one query.
template <typename Piece> void Split(std::string_view text, char delimiter, Piece piece) {
    size_t begin = 0;
    // The loop runs one past the end so that the text after the last delimiter is handled too; for
    // "a&&b" the parts are "a" and "b", and the empty one between them is skipped.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != delimiter) {
            continue;
        }
        size_t first = begin;
        size_t last = i;
        while (first < last && (text[first] == ' ' || text[first] == '\t')) {
            ++first;
        }
        while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) {
            --last;
        }
        if (first < last) {
            piece(text.substr(first, last - first));
        }
        begin = i + 1;
    }
}

// Takes exactly `digits` hex digits starting at `at`; it fails when they run past the end or one
// is not a hex digit, and `value` may already be partly written by then.
bool HexNumber(std::string_view text, size_t at, size_t digits, int& value) {
    if (at + digits > text.size()) {
        return false;
    }
    value = 0;
    for (size_t i = at; i < at + digits; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) {
            return false;
        }
        value = value * 16 + digit;
    }
    return true;
}

} // namespace

bool HttpRequest::HasParam(std::string_view name) const {
    return ParamCount(name) > 0;
}

std::string HttpRequest::Param(std::string_view name, size_t index) const {
    for (const auto& [key, value] : params) {
        // The post-decrement counts matching keys down, so index 1 returns the second value sent
        // under that name.
        if (key == name && index-- == 0) {
            return value;
        }
    }
    return {};
}

size_t HttpRequest::ParamCount(std::string_view name) const {
    return static_cast<size_t>(
        std::count_if(params.begin(), params.end(), [name](const auto& param) { return param.first == name; }));
}

std::string HttpRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (SameName(key, name)) {
            return value;
        }
    }
    return {};
}

bool HttpRequest::HasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [name](const auto& field) { return SameName(field.first, name); });
}

bool HttpRequest::SetTarget(std::string_view target) {
    // The fragment is cut first, so a '?' that comes after '#' does not count as a further query
    // part.
    target = target.substr(0, target.find('#'));
    std::vector<std::string_view> parts;
    Split(target, '?', [&parts](std::string_view part) { parts.push_back(part); });
    if (parts.size() > 2) {
        return false;
    }
    path = parts.empty() ? std::string() : Decode(parts[0], false);
    params.clear();
    if (parts.size() < 2) {
        return true;
    }
    std::set<std::string_view> seen;
    Split(parts[1], '&', [this, &seen](std::string_view pair) {
        // Duplicates are compared as raw text before decoding, so "a=1&a=1" keeps one parameter,
        // while "a=1&a=%31" keeps two.
        if (!seen.insert(pair).second) {
            return;
        }
        std::string_view key;
        std::string_view value;
        // "a=b=c" is the parameter a with the value c.
        Split(pair, '=', [&key, &value](std::string_view piece) { (key.empty() ? key : value) = piece; });
        if (!key.empty()) {
            params.emplace_back(Decode(key, true), Decode(value, true));
        }
    });
    return true;
}

std::string HttpRequest::Decode(std::string_view text, bool plusIsBlank) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        int code = 0;
        // A "%u" that is not followed by four hex digits is never read as %XX, so it stays as
        // written. "%u00e9" appends é in UTF-8 and skips six characters in all, counting the
        // loop's own step.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'u' && HexNumber(text, i + 2, 4, code)) {
            TextFolding::AppendCodePoint(out, code); // a lone surrogate is dropped
            i += 5;
        } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] != 'u' && HexNumber(text, i + 1, 2, code)) {
            // The byte is appended as it is, even when it is not valid UTF-8; "%2B" yields '+',
            // not a blank, because the plus rule applies only to a literal '+'.
            out += static_cast<char>(code);
            i += 2;
        } else if (plusIsBlank && text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}
