#pragma once

#include <string>
#include <string_view>

// A wildcard pattern over a whole folded headword: "*" stands for any run of characters,
// "?" for exactly one character (code point); everything else matches itself.
class GlobPattern {
public:
    explicit GlobPattern(std::string pattern);

    bool Matches(std::string_view text) const;
    // The text before the first wildcard: every match begins with it.
    std::string_view LiteralPrefix() const;
    static bool HasWildcard(std::string_view text);

private:
    std::string m_pattern;
    std::string m_suffix; // literal text after the last "*", which every match ends with
};
