// Wildcard matching against a plain reference: a table over code points that takes
// pattern × text steps whatever the pattern, so a difference is a wrong answer of the matcher.
// Input: the pattern, a line break, then the text.
#include "FuzzSupport.h"
#include "portal/GlobPattern.h"
#include "portal/TextFolding.h"

#include <vector>

namespace {

std::vector<std::string_view> CodePoints(std::string_view text) {
    std::vector<std::string_view> points;
    for (size_t i = 0; i < text.size();) {
        const size_t n = std::min<size_t>(TextFolding::SequenceLength(static_cast<unsigned char>(text[i])),
                                          text.size() - i);
        points.push_back(text.substr(i, n));
        i += n;
    }
    return points;
}

bool ReferenceMatch(std::string_view pattern, std::string_view text) {
    const auto p = CodePoints(pattern);
    const auto t = CodePoints(text);
    // row[j]: the pattern so far matches the first j code points of the text.
    std::vector<char> row(t.size() + 1, 0);
    row[0] = 1;
    for (const std::string_view unit : p) {
        std::vector<char> next(t.size() + 1, 0);
        for (size_t j = 0; j <= t.size(); ++j) {
            if (unit == "*") {
                next[j] = row[j] || (j > 0 && next[j - 1]);
            } else if (j > 0) {
                next[j] = row[j - 1] && (unit == "?" || unit == t[j - 1]);
            }
        }
        row = std::move(next);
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
