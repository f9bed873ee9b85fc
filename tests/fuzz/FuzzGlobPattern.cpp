// Wildcard matching against a plain reference: a table over code points that takes
// pattern × text steps whatever the pattern, so a difference is a wrong answer of the matcher.
// Input: the pattern, a line break, then the text.
#include "FuzzSupport.h"
#include "portal/index/GlobPattern.h"
#include "portal/text/TextFolding.h"

#include <vector>

namespace {

// Code points as numbers, with "*" and "?" of a pattern as the values below.
constexpr uint32_t kStar = 0xFFFFFFFF;
constexpr uint32_t kOne = 0xFFFFFFFE;

std::vector<uint32_t> CodePoints(std::string_view text, bool pattern) {
    std::vector<uint32_t> points;
    for (size_t i = 0; i < text.size();) {
        const size_t n =
            std::min<size_t>(TextFolding::SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        uint32_t value = 0;
        for (size_t k = 0; k < n; ++k)
            value = value << 8 | static_cast<unsigned char>(text[i + k]);
        if (pattern && value == '*')
            value = kStar;
        else if (pattern && value == '?')
            value = kOne;
        points.push_back(value);
        i += n;
    }
    return points;
}

bool ReferenceMatch(std::string_view pattern, std::string_view text) {
    const auto p = CodePoints(pattern, true);
    const auto t = CodePoints(text, false);
    // row[j]: the pattern so far matches the first j code points of the text.
    std::vector<char> row(t.size() + 1, 0), next(t.size() + 1, 0);
    row[0] = 1;
    for (const uint32_t unit : p) {
        next[0] = unit == kStar && row[0];
        for (size_t j = 1; j <= t.size(); ++j) {
            next[j] = unit == kStar ? (row[j] || next[j - 1]) : (row[j - 1] && (unit == kOne || unit == t[j - 1]));
        }
        row.swap(next);
    }
    return row[t.size()] != 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view pattern, text;
    FuzzSupport::Split(FuzzSupport::Bytes(data, size), "\n", pattern, text);
    // Any bytes at all must not crash it.
    (void)GlobPattern(std::string(pattern)).Matches(text);
    // Headwords and queries reach the matcher as valid UTF-8.
    const std::string validPattern = TextFolding::ToValidUtf8(pattern);
    const std::string validText = TextFolding::ToValidUtf8(text);
    const GlobPattern glob(validPattern);
    const bool matches = glob.Matches(validText);
    FUZZ_CHECK(matches == ReferenceMatch(validPattern, validText));
    if (matches)
        FUZZ_CHECK(validText.compare(0, glob.LiteralPrefix().size(), glob.LiteralPrefix()) == 0);
    return 0;
}
