// What a reader meets on the default catalogue, measured on sets written apart from the code:
// forms that Hunspell's affix classes generate for randomly drawn headwords (cases/*-generated.tsv,
// made by make-form-cases), a hand-made table of irregular forms (cases/irregular-forms.tsv), and
// the older table of inflected words, words without carons, misspellings and plurals
// (suggestion-cases.tsv), each asked with the client's first-start filter and with every
// dictionary (German: with every dictionary and with the German ones). Each set is split into a
// development part, the only one any rule was tuned on, and a held-out part; the rates of both
// are printed per kind (with how often the headword meant came first), and the held-out rates
// must stay above their floors. A case whose typed
// word is itself a headword of the selection is not asked: the window would show that headword.
#include "portal/index/QueryEngine.h"
#include "portal/index/SearchIndex.h"
#include "portal/suggest/SpellingDictionaries.h"
#include "portal/suggest/SuggestionFinder.h"
#include "portal/suggest/WordAnalysers.h"
#include "portal/text/TextFolding.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    std::string part;
};

struct Selection {
    std::string name;
    std::vector<int64_t> ids; // none: every dictionary
};

// The client's first-start filter (Slovene–English and GCIDE), every dictionary, the German
// dictionaries without the German–English one, which lists most plurals as headwords of their own,
// and the English–French dictionary, one of the few English ones that does not list irregular
// forms as headwords (GCIDE and most other English ones do, so there the window never asks).
const Selection kPreset{"preset", {70, 58}};
const Selection kEvery{"every", {}};
const Selection kGerman{"german", {83, 85}};
const Selection kEnglishFrench{"english-french", {80}};

std::vector<const Selection*> SelectionsOf(const std::string& kind) {
    if (kind.rfind("german", 0) == 0) {
        return {&kEvery, &kGerman};
    }
    if (kind == "english-irregular") {
        return {&kPreset, &kEvery, &kEnglishFrench};
    }
    return {&kPreset, &kEvery};
}

// Held-out floors, a few points below what was measured on the held-out parts, so that a real
// drop fails and the noise of a few cases does not. `first`: the headword meant must come first.
struct Goal {
    const char* kind;
    bool first;
    double floor; // per cent, held-out, its selections together
};
const std::vector<Goal> kGoals = {
    {"slovene-generated", false, 97},
    {"slovene-verb-generated", false, 94},
    {"english-generated", false, 97},
    {"german-generated", false, 97},
    {"slovene-irregular", true, 88},
    {"english-irregular", true, 90},
    // Debian ships no German analyser: the strong verbs' past forms are beyond reach.
    {"german-irregular", true, 10},
};

std::vector<Case> ReadCases(const std::string& path, const std::string& defaultPart) {
    std::ifstream in(path);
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
        std::getline(fields, c.part, '\t');
        if (c.part.empty()) {
            c.part = defaultPart;
        }
        cases.push_back(c);
    }
    return cases;
}

const Goal* GoalOf(const std::string& kind) {
    for (const Goal& goal : kGoals) {
        if (kind == goal.kind) {
            return &goal;
        }
    }
    return nullptr;
}

struct Rate {
    int found = 0;
    int first = 0; // the headword meant came first
    int asked = 0;
    double Percent() const { return asked ? 100.0 * found / asked : 0; }
};

class SuggestionQualityTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_index = std::make_unique<SearchIndex>(BESEDKO_CATALOGUE_STORE);
        s_engine = std::make_unique<QueryEngine>(*s_index);
        s_spelling = std::make_unique<SpellingDictionaries>();
        s_analysers = std::make_unique<WordAnalysers>();
        s_finder = std::make_unique<SuggestionFinder>(*s_index, s_spelling.get(), s_analysers.get());
    }
    static void TearDownTestSuite() {
        s_finder.reset();
        s_analysers.reset();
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

    // Asks every case in its selections. `rates`: by "kind part selection" and "kind part".
    // `requireMeant`: a case whose headword is missing fails (else it is left out and counted).
    static void Measure(const std::vector<Case>& cases, bool requireMeant, std::map<std::string, Rate>& rates,
                        std::string& misses, int& missing) {
        for (const Case& c : cases) {
            const Goal* goal = GoalOf(c.kind);
            const int places = goal && goal->first ? 1 : 3;
            for (const Selection* chosen : SelectionsOf(c.kind)) {
                const QueryEngine::Selection selection = s_engine->Select(chosen->ids);
                if (!IsHeadword(c.meant, selection)) {
                    // A case whose headword is missing would measure nothing.
                    EXPECT_FALSE(requireMeant) << c.meant << " in " << chosen->name;
                    ++missing;
                    continue;
                }
                if (IsHeadword(c.word, selection)) {
                    continue;
                }
                const auto suggestions = s_finder->Find(c.word, selection);
                int place = -1;
                std::string offered;
                for (size_t i = 0; i < suggestions.size(); ++i) {
                    const std::string headword(s_index->Headword(suggestions[i].rank));
                    if (place < 0 && TextFolding::Fold(headword) == TextFolding::Fold(c.meant)) {
                        place = static_cast<int>(i);
                    }
                    if (i < 5) {
                        offered += (i ? ", " : "") + headword;
                    }
                }
                const bool hit = place >= 0 && place < places;
                for (const std::string& key : {c.kind + " " + c.part + " " + chosen->name, c.kind + " " + c.part}) {
                    rates[key].found += hit;
                    rates[key].first += place == 0;
                    ++rates[key].asked;
                }
                if (!hit && c.part == "development") {
                    misses += "  " + c.kind + ": " + c.word + " → " + c.meant + " (" + chosen->name +
                              "): " + (place < 0 ? std::string("not offered") : "place " + std::to_string(place + 1)) +
                              "; offered " + offered + "\n";
                }
            }
        }
    }

    static std::string Table(const std::map<std::string, Rate>& rates) {
        std::string table = "kind part [dictionaries]                     found / asked           first\n";
        for (const auto& [key, rate] : rates) {
            char row[160];
            std::snprintf(row, sizeof row, "%-44s %4d / %4d  %5.1f %%  %5.1f %%\n", key.c_str(), rate.found, rate.asked,
                          rate.Percent(), rate.asked ? 100.0 * rate.first / rate.asked : 0);
            table += row;
        }
        return table;
    }

    static std::unique_ptr<SearchIndex> s_index;
    static std::unique_ptr<QueryEngine> s_engine;
    static std::unique_ptr<SpellingDictionaries> s_spelling;
    static std::unique_ptr<WordAnalysers> s_analysers;
    static std::unique_ptr<SuggestionFinder> s_finder;
};

std::unique_ptr<SearchIndex> SuggestionQualityTest::s_index;
std::unique_ptr<QueryEngine> SuggestionQualityTest::s_engine;
std::unique_ptr<SpellingDictionaries> SuggestionQualityTest::s_spelling;
std::unique_ptr<WordAnalysers> SuggestionQualityTest::s_analysers;
std::unique_ptr<SuggestionFinder> SuggestionQualityTest::s_finder;

// The older table, now one of the development sets: the headword meant among the first three in
// at least nine cases in ten.
TEST_F(SuggestionQualityTest, TheHeadwordMeantIsAmongTheFirstThree) {
    const std::vector<Case> cases = ReadCases(BESEDKO_SUGGESTION_CASES "/suggestion-cases.tsv", "development");
    ASSERT_GE(cases.size(), 60u);
    std::map<std::string, Rate> rates;
    std::string misses;
    int missing = 0;
    Measure(cases, true, rates, misses, missing);
    Rate all;
    for (const auto& [key, rate] : rates) {
        if (std::count(key.begin(), key.end(), ' ') == 2) {
            all.found += rate.found;
            all.asked += rate.asked;
        }
    }
    std::printf("%sall %d / %d  %.1f %%\n\nnot among the first three:\n%s", Table(rates).c_str(), all.found, all.asked,
                all.Percent(), misses.c_str());
    EXPECT_GE(all.found * 10, all.asked * 9) << Table(rates);
}

// Generated forms and irregular forms: every kind's held-out rate stays above its floor.
TEST_F(SuggestionQualityTest, FormsOfHeadwordsStayAboveTheirFloors) {
    std::vector<Case> cases;
    for (const char* set : {"slovene-generated", "english-generated", "german-generated", "irregular-forms"}) {
        const std::vector<Case> more =
            ReadCases(std::string(BESEDKO_SUGGESTION_CASES "/cases/") + set + ".tsv", "development");
        ASSERT_FALSE(more.empty()) << set;
        cases.insert(cases.end(), more.begin(), more.end());
    }
    std::map<std::string, Rate> rates;
    std::string misses;
    int missing = 0;
    Measure(cases, false, rates, misses, missing);
    std::printf("%s(%d asks left out: the headword meant is not in that selection)\n\n"
                "development cases missed:\n%s",
                Table(rates).c_str(), missing, misses.c_str());
    for (const Goal& goal : kGoals) {
        const Rate& rate = rates[std::string(goal.kind) + " held-out"];
        EXPECT_GT(rate.asked, 0) << goal.kind;
        EXPECT_GE(rate.Percent(), goal.floor) << goal.kind << " held-out " << rate.found << " / " << rate.asked;
    }
}

} // namespace

namespace {

// The installed resources on the real catalogue: the installed English spelling dictionary has
// no stem for "mice", WordNet's lists give "mouse", first, with the first-start filter and
// with every dictionary (GCIDE lists "mice" as a headword of its own, so the window shows that
// entry; the request still answers when asked).
TEST_F(SuggestionQualityTest, MiceSuggestsMouseFirst) {
    for (const Selection* chosen : {&kPreset, &kEvery, &kEnglishFrench}) {
        const auto suggestions = s_finder->Find("mice", s_engine->Select(chosen->ids));
        ASSERT_FALSE(suggestions.empty()) << chosen->name;
        EXPECT_EQ(TextFolding::Fold(s_index->Headword(suggestions.front().rank)), "mouse") << chosen->name;
        EXPECT_EQ(suggestions.front().reason, SuggestionFinder::Reason::Form) << chosen->name;
    }
}

} // namespace
