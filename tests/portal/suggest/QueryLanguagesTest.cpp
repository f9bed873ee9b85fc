// What the languages of the selected dictionaries say of a query, asked for a dictionary
// position that a damaged index file names past the last dictionary: nothing, and no crash.
#include "portal/suggest/QueryLanguages.h"

#include <gtest/gtest.h>

namespace {

TEST(QueryLanguagesTest, APositionPastTheLastDictionaryHasNoLanguage) {
    std::vector<DictionaryInfo> dictionaries(3);
    dictionaries[0].languages = {"sl", "en"};
    dictionaries[1].languages = {"en"};
    const std::vector<char> selected = {1, 1, 0};
    const QueryLanguages languages(dictionaries, selected, nullptr, nullptr, "miza");
    for (const size_t position : {size_t{2}, size_t{3}, size_t{65535}, size_t{1} << 24}) {
        EXPECT_EQ(languages.StandingIn(position), QueryLanguages::Standing::Unjudged) << position;
        EXPECT_FALSE(languages.IsStem(position, "miza")) << position;
        EXPECT_FALSE(languages.RootOf(position, "miza")) << position;
    }
}

} // namespace
