// What a reader meets on the default catalogue: for inflected Slovene words, words typed without
// carons, misspelt English words and English and German plurals (suggestion-cases.tsv), the
// headword meant is among the first three suggestions in at least nine cases in ten, with the
// client's first-start filter and with every dictionary. The rate of each kind is printed.
#include "portal/index/QueryEngine.h"
#include "portal/index/SearchIndex.h"
#include "portal/suggest/SpellingDictionaries.h"
#include "portal/suggest/SuggestionFinder.h"
#include "portal/text/TextFolding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Case {
    std::string kind;
    std::string word;
    std::string meant;
};

struct Selection {
    std::string name;
    std::vector<int64_t> ids; // none: every dictionary
};

// The client's first-start filter (Slovene–English and GCIDE), every dictionary, and the German
// dictionaries without the German–English one, which lists most plurals as headwords of their own.
const Selection kPreset{"preset", {70, 58}};
const Selection kEvery{"every", {}};
const Selection kGerman{"german", {83, 85}};

std::vector<Case> ReadCases() {
    std::ifstream in(BESEDKO_SUGGESTION_CASES);
    std::vector<Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        Case c;
        std::getline(fields, c.kind, '\t');
        std::getline(fields, c.word, '\t');
        std::getline(fields, c.meant, '\t');
        cases.push_back(c);
    }
    return cases;
}

class SuggestionQualityTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_index = std::make_unique<SearchIndex>(BESEDKO_CATALOGUE_STORE);
        s_engine = std::make_unique<QueryEngine>(*s_index);
        s_spelling = std::make_unique<SpellingDictionaries>();
        s_finder = std::make_unique<SuggestionFinder>(*s_index, s_spelling.get());
    }
    static void TearDownTestSuite() {
        s_finder.reset();
        s_spelling.reset();
        s_engine.reset();
        s_index.reset();
    }

    // Whether some headword of the selection is `text`, ignoring case.
    static bool IsHeadword(const std::string& text, const QueryEngine::Selection& selection) {
        const std::string folded = TextFolding::Fold(text);
        const auto [first, last] = s_index->WordStartRange(folded);
        for (auto w = first; w != last; ++w) {
            const bool chosen =
                selection.all || std::binary_search(selection.indexes.begin(), selection.indexes.end(), w->dictionary);
            if (chosen && w->offset == 0 && s_index->Folded(w->rank) == folded) {
                return true;
            }
        }
        return false;
    }

    static std::unique_ptr<SearchIndex> s_index;
    static std::unique_ptr<QueryEngine> s_engine;
    static std::unique_ptr<SpellingDictionaries> s_spelling;
    static std::unique_ptr<SuggestionFinder> s_finder;
};

std::unique_ptr<SearchIndex> SuggestionQualityTest::s_index;
std::unique_ptr<QueryEngine> SuggestionQualityTest::s_engine;
std::unique_ptr<SpellingDictionaries> SuggestionQualityTest::s_spelling;
std::unique_ptr<SuggestionFinder> SuggestionQualityTest::s_finder;

TEST_F(SuggestionQualityTest, TheHeadwordMeantIsAmongTheFirstThree) {
    const std::vector<Case> cases = ReadCases();
    ASSERT_GE(cases.size(), 60u);
    std::map<std::string, std::pair<int, int>> rates; // "kind selection" -> (found, asked)
    int found = 0;
    int asked = 0;
    std::string misses;
    for (const Case& c : cases) {
        const bool german = c.kind.rfind("german", 0) == 0;
        for (const Selection* chosen : german ? std::vector<const Selection*>{&kEvery, &kGerman}
                                              : std::vector<const Selection*>{&kPreset, &kEvery}) {
            const QueryEngine::Selection selection = s_engine->Select(chosen->ids);
            // A case whose headword is missing would measure nothing.
            ASSERT_TRUE(IsHeadword(c.meant, selection)) << c.meant << " in " << chosen->name;
            const auto suggestions = s_finder->Find(c.word, selection);
            int place = -1;
            std::string offered;
            for (size_t i = 0; i < suggestions.size(); ++i) {
                const std::string headword(s_index->Headword(suggestions[i].rank));
                if (place < 0 && TextFolding::Fold(headword) == TextFolding::Fold(c.meant)) {
                    place = static_cast<int>(i);
                }
                offered += (i ? ", " : "") + headword;
            }
            const bool hit = place >= 0 && place < 3;
            auto& rate = rates[c.kind + " " + chosen->name];
            rate.first += hit;
            ++rate.second;
            found += hit;
            ++asked;
            if (!hit) {
                misses += "  " + c.word + " → " + c.meant + " (" + chosen->name +
                          "): " + (place < 0 ? std::string("not offered") : "place " + std::to_string(place + 1)) +
                          "; offered " + offered + "\n";
            }
        }
    }
    std::string table = "kind                 dictionaries  first three\n";
    for (const auto& [key, rate] : rates) {
        char row[120];
        std::snprintf(row, sizeof row, "%-33s %3d / %3d  %5.1f %%\n", key.c_str(), rate.first, rate.second,
                      100.0 * rate.first / rate.second);
        table += row;
    }
    char total[80];
    std::snprintf(total, sizeof total, "all %d / %d  %.1f %%\n", found, asked, 100.0 * found / asked);
    std::printf("%s%s\nnot among the first three:\n%s", table.c_str(), total, misses.c_str());
    EXPECT_GE(found * 10, asked * 9) << table << total;
}

} // namespace
