// How the lines of a dictd article that its tool wrapped join again.
#include "portal/dictd/DictdLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DictdLinesTest, WrappedLinesJoinAsTheTextWasWritten) {
    struct Row {
        std::string first, second, joined;
    };
    const Row rows[] = {
        {"the common", "wolf", "the common wolf"},
        {"{twelve-", "tone system}", "{twelve-tone system}"}, // a hyphenated word broken at its hyphen
        {"pre- or post-", "increment", "pre- or post-increment"},
        {"Front-", "or Back-Cover", "Front- or Back-Cover"},
        {"[Pref. a-", "+ flicker.]", "[Pref. a- + flicker.]"},
        {"-- used", "-- often", "-- used -- often"},
        {"the TMRC Language", ", compiled at", "the TMRC Language, compiled at"},
        {"such as \u201c", "1506 nix\u201d", "such as \u201c1506 nix\u201d"},
        {"PADME HUM.", "\u201d Our first", "PADME HUM.\u201d Our first"},
    };
    for (const Row& row : rows) {
        std::string joined = row.first;
        DictdLines::Join(joined, row.second);
        EXPECT_EQ(joined, row.joined);
    }
}

} // namespace
