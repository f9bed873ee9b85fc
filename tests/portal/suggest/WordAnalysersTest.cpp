// The morphological analysers behind the suggestions' word forms: the Slovene analyser and
// WordNet's lists of irregular English forms as Debian installs them (scripts/setup), lists
// written for the test, a damaged analyser and missing ones; what bad input gets; and the
// suggestions that the installed resources give over a small store.
#include "portal/suggest/WordAnalysers.h"
#include "portal/index/QueryEngine.h"
#include "portal/index/SearchIndex.h"
#include "portal/suggest/ExceptionLists.h"
#include "portal/suggest/SpellingDictionaries.h"
#include "portal/suggest/SuggestionFinder.h"
#include "portal/suggest/TransducerAnalyser.h"
#include "tests/portal/support/PortalTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string kSlovene = "/usr/share/apertium/apertium-hbs-slv/slv-hbs.automorf.bin";

// What no analyser may take as a word: it gets no lemmas, and nothing breaks.
std::vector<std::string> BadWords() {
    return {std::string(),
            std::string(10000, 'a'),
            std::string(65, 'a'),
            "ps\x01"
            "a",
            "psa\n",
            std::string("ps\0a", 4),
            "pesж",     // Latin and Cyrillic in one word
            "\xff\xfe", // no UTF-8
            "p\xc5",    // cut inside a letter
            "pes1",
            "psa pes",
            "^psa/$",
            "<n>",
            "\\psa",
            "mice's",
            std::string(5000, '\xc5') + std::string(5000, '\xa1')};
}

// Dictionary 3 is Slovene, 7 English.
const std::vector<PortalTestEnv::Headword> kHeadwords = {
    {3, "pes"},  {3, "iti"},   {3, "človek"}, {3, "dober"}, {3, "miza"},  {3, "psalm"},
    {3, "šele"}, {7, "mouse"}, {7, "mica"},   {7, "mince"}, {7, "go"},    {7, "went"},
    {7, "wend"}, {7, "good"},  {7, "foot"},   {7, "feet"},  {7, "these"}, {7, "thesis"},
};

class WordAnalysersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_env = new PortalTestEnv;
        s_index = new SearchIndex(s_env->MakeStore(kHeadwords, "forms.db", {{3, {"sl", "en"}}, {7, {"en", "sl"}}}));
        s_engine = new QueryEngine(*s_index);
    }
    static void TearDownTestSuite() {
        delete s_engine;
        delete s_index;
        delete s_env;
    }

    static std::string First(const std::string& word, SpellingDictionaries* spelling, WordAnalysers* analysers) {
        const auto found = SuggestionFinder(*s_index, spelling, analysers).Find(word, s_engine->Select({}));
        if (found.empty()) {
            return "";
        }
        return std::string(s_index->Headword(found.front().rank)) + "@" +
               std::to_string(s_index->DictionaryIdOf(found.front().rank)) + "/" +
               SuggestionFinder::ReasonName(found.front().reason);
    }

    static std::vector<std::string> All(const std::string& word, SpellingDictionaries* spelling,
                                        WordAnalysers* analysers) {
        std::vector<std::string> out;
        for (const auto& s : SuggestionFinder(*s_index, spelling, analysers).Find(word, s_engine->Select({}))) {
            out.push_back(std::string(s_index->Headword(s.rank)) + "/" + SuggestionFinder::ReasonName(s.reason));
        }
        return out;
    }

    static WordAnalysers::Folders Missing() { return {s_env->Dir() + "/no-apertium", s_env->Dir() + "/no-wordnet"}; }

    static PortalTestEnv* s_env;
    static SearchIndex* s_index;
    static QueryEngine* s_engine;
};

PortalTestEnv* WordAnalysersTest::s_env = nullptr;
SearchIndex* WordAnalysersTest::s_index = nullptr;
QueryEngine* WordAnalysersTest::s_engine = nullptr;

TEST_F(WordAnalysersTest, TheSloveneAnalyserGivesLemmasOfIrregularForms) {
    TransducerAnalyser analyser(kSlovene);
    ASSERT_TRUE(analyser.Present()) << "scripts/setup installs apertium-hbs-slv";
    EXPECT_FALSE(analyser.IsOpen());
    struct Case {
        std::string form;
        std::string lemma;
    };
    for (const Case& c : std::vector<Case>{
             {"psa", "pes"}, {"šel", "iti"}, {"ljudje", "človek"}, {"boljši", "dober"}, {"mize", "miza"}}) {
        const std::vector<std::string> lemmas = analyser.Lemmas(c.form);
        EXPECT_NE(std::find(lemmas.begin(), lemmas.end(), c.lemma), lemmas.end()) << c.form;
        EXPECT_EQ(std::find(lemmas.begin(), lemmas.end(), c.form), lemmas.end()) << c.form;
    }
    EXPECT_TRUE(analyser.IsOpen());
    EXPECT_TRUE(analyser.Lemmas("xqzvbnw").empty());
    // Folded words only: what the analyser returns is folded too.
    EXPECT_EQ(analyser.Lemmas("miza"), std::vector<std::string>{});
}

TEST_F(WordAnalysersTest, WordNetListsMapIrregularFormsToLemmas) {
    const std::string folder = s_env->Dir() + "/wordnet";
    std::filesystem::create_directory(folder);
    std::ofstream(folder + "/noun.exc") << "mice mouse\nfeet foot\nleaves leaf leave\n";
    std::ofstream(folder + "/adj.exc") << "better good well\nacer acer\n";
    std::ofstream(folder + "/verb.exc") << "went go\nlain lie\nfell_off fall_off\n";
    ExceptionLists lists(folder);
    EXPECT_FALSE(lists.IsOpen());
    EXPECT_EQ(lists.Lemmas("mice"), std::vector<std::string>{"mouse"});
    EXPECT_TRUE(lists.IsOpen());
    EXPECT_EQ(lists.Lemmas("better"), (std::vector<std::string>{"good", "well"}));
    EXPECT_EQ(lists.Lemmas("leaves"), (std::vector<std::string>{"leaf", "leave"}));
    EXPECT_TRUE(lists.Lemmas("acer").empty()); // a form that is its own lemma gives nothing
    EXPECT_TRUE(lists.Lemmas("mouse").empty());
    EXPECT_EQ(lists.Lemmas("fell off"), std::vector<std::string>{"fall off"});
    // The installed lists, as Debian ships them.
    ExceptionLists installed;
    ASSERT_TRUE(installed.Present()) << "scripts/setup installs wordnet-base";
    EXPECT_EQ(installed.Lemmas("mice"), std::vector<std::string>{"mouse"});
    EXPECT_EQ(installed.Lemmas("went"), std::vector<std::string>{"go"});
    EXPECT_EQ(installed.Lemmas("teeth"), std::vector<std::string>{"tooth"});
    EXPECT_EQ(installed.Lemmas("brothers-in-law"), std::vector<std::string>{"brother-in-law"});
}

TEST_F(WordAnalysersTest, BadInputGetsNoLemmasAndBreaksNothing) {
    TransducerAnalyser analyser(kSlovene);
    ExceptionLists lists;
    std::vector<std::string> log;
    WordAnalysers analysers(WordAnalysers::Folders(), [&log](const std::string& line) { log.push_back(line); });
    SpellingDictionaries spelling;
    for (const std::string& word : BadWords()) {
        const std::string shown = word.substr(0, 12);
        EXPECT_TRUE(analyser.Lemmas(word).empty()) << shown;
        EXPECT_TRUE(lists.Lemmas(word).empty()) << shown;
        EXPECT_TRUE(analysers.Lemmas("sl", word).empty()) << shown;
        EXPECT_TRUE(analysers.Lemmas("en", word).empty()) << shown;
        EXPECT_NO_THROW(All(word, &spelling, &analysers)) << shown;
    }
    // The same analysers still answer.
    EXPECT_EQ(analysers.Lemmas("sl", "šel"), std::vector<std::string>{"iti"});
    EXPECT_EQ(analysers.Lemmas("en", "mice"), std::vector<std::string>{"mouse"});
    EXPECT_TRUE(log.empty());
}

TEST_F(WordAnalysersTest, MissingAnalysersLeaveTheAnswersAsWithoutThemAndAreLoggedOnce) {
    SpellingDictionaries spelling;
    std::vector<std::string> log;
    WordAnalysers missing(Missing(), [&log](const std::string& line) { log.push_back(line); });
    EXPECT_FALSE(missing.Has("sl"));
    EXPECT_FALSE(missing.Has("en"));
    for (const std::string word : {"psa", "šel", "ljudje", "mice", "went", "mize", "feet", "hisa", "pesa"}) {
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(All(word, &spelling, &missing), All(word, &spelling, nullptr)) << word;
        }
    }
    EXPECT_TRUE(missing.Opened().empty());
    ASSERT_EQ(log.size(), 2u); // once for Slovene, once for English, however often asked
    EXPECT_NE(log[0].find("apertium-hbs-slv"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("wordnet-base"), std::string::npos) << log[1];
}

// lttoolbox reads whatever it is given: bytes that are no transducer file can keep it reading
// for ever, so a file that does not start as one is never handed to it.
TEST_F(WordAnalysersTest, AFileThatIsNoAnalyserIsTakenAsMissing) {
    std::mt19937 random(1);
    std::string garbage;
    for (int i = 0; i < 4096; ++i) {
        garbage += static_cast<char>(random() & 0xFF);
    }
    for (const std::string& content : {std::string("not a transducer at all"), garbage}) {
        const std::string apertium = s_env->Dir() + "/damaged-apertium";
        std::filesystem::create_directories(apertium + "/apertium-hbs-slv");
        std::ofstream(apertium + "/apertium-hbs-slv/slv-hbs.automorf.bin", std::ios::binary | std::ios::trunc)
            << content;
        std::vector<std::string> log;
        WordAnalysers damaged(WordAnalysers::Folders{apertium, s_env->Dir() + "/no-wordnet"},
                              [&log](const std::string& line) { log.push_back(line); });
        EXPECT_TRUE(damaged.Has("sl")); // the file is there
        EXPECT_TRUE(damaged.Lemmas("sl", "psa").empty());
        EXPECT_TRUE(damaged.Lemmas("sl", "šel").empty());
        EXPECT_EQ(log.size(), 1u);
    }
}

// The installed resources on their own, without a line written for the test: the English
// spelling dictionary gives no stem for "mice", WordNet's lists give "mouse"; the Slovene one
// gives "iti" for "šel" and "človek" for "ljudje", ahead of headwords that begin alike.
TEST_F(WordAnalysersTest, InstalledResourcesSuggestTheLemmaFirst) {
    SpellingDictionaries spelling;
    WordAnalysers analysers;
    EXPECT_NE(First("mice", &spelling, nullptr), "mouse@7/form");
    struct Case {
        std::string word;
        std::string first;
    };
    for (const Case& c : std::vector<Case>{{"mice", "mouse@7/form"},
                                           {"feet", "foot@7/form"},
                                           {"šel", "iti@3/form"},
                                           {"ljudje", "človek@3/form"},
                                           {"psa", "pes@3/form"},
                                           {"boljši", "dober@3/form"},
                                           // The analyser's lemma before the spelling dictionary's
                                           // stem, which shares more letters.
                                           {"theses", "thesis@7/form"}}) {
        EXPECT_EQ(First(c.word, &spelling, &analysers), c.first) << c.word;
    }
    EXPECT_EQ(analysers.Opened(), (std::vector<std::string>{"en", "sl"}));
}

} // namespace
