// Suggestions for a word that no headword equals, over a small store and small spelling
// dictionaries written for the test: each kind of suggestion, the order, what is never
// suggested, and the spelling dictionaries' part (known words, stems, lazy opening).
#include "portal/suggest/SuggestionFinder.h"
#include "portal/index/QueryEngine.h"
#include "portal/index/SearchIndex.h"
#include "portal/suggest/SpellingDictionaries.h"
#include "tests/portal/support/PortalTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Dictionary 3 is Slovene, 7 and 9 English, 12 German.
const std::vector<PortalTestEnv::Headword> kHeadwords = {
    {3, "miza"},   {3, "mizar"},   {3, "knjiga"}, {3, "knjigarna"},    {3, "hiša"},      {3, "žaba"},
    {3, "čas"},    {3, "delati"},  {3, "delo"},   {3, "pes"},          {3, "pisati"},    {3, "pisan"},
    {3, "dober"},  {3, "konec"},   {3, "konj"},   {3, "pisalna miza"}, {7, "Receive"},   {7, "relieve"},
    {7, "recite"}, {7, "until"},   {7, "delay"},  {7, "church"},       {7, "churchman"}, {7, "mouse"},
    {7, "dog"},    {9, "receive"}, {9, "zebra"},  {12, "Vogel"},       {12, "Haus"},
};

// A Hunspell dictionary: FILE.aff and FILE.dic; `encoding` is that of the .dic's letters.
void WriteSpelling(const std::string& dir, const std::string& name, const std::string& aff,
                   const std::vector<std::string>& words, const std::string& encoding = "UTF-8") {
    std::ofstream(dir + "/" + name + ".aff", std::ios::binary) << "SET " << encoding << "\n" << aff;
    std::ofstream dic(dir + "/" + name + ".dic", std::ios::binary);
    dic << words.size() << "\n";
    for (const std::string& word : words) {
        dic << word << "\n";
    }
}

// Latin-2 for the few letters the Slovene test words use.
std::string Latin2(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8.compare(i, 2, "\xc5\xa1") == 0) { // š
            out += '\xb9';
            ++i;
        } else if (utf8.compare(i, 2, "\xc4\x8d") == 0) { // č
            out += '\xe8';
            ++i;
        } else {
            out += utf8[i];
        }
    }
    return out;
}

class SuggestionFinderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_env = new PortalTestEnv;
        const std::string db = s_env->MakeStore(kHeadwords, "suggest.db",
                                                {{3, {"sl", "en"}}, {7, {"en", "sl"}}, {9, {"en"}}, {12, {"de"}}});
        s_index = new SearchIndex(db);
        s_engine = new QueryEngine(*s_index);
        s_spellingDir = s_env->Dir() + "/hunspell";
        std::filesystem::create_directory(s_spellingDir);
        // Slovene as Debian ships it: in ISO 8859-2, nouns as a stem and their endings.
        WriteSpelling(s_spellingDir, "sl_SI", "SFX A Y 4\nSFX A 0 a .\nSFX A 0 o .\nSFX A 0 e .\nSFX A 0 i .\n",
                      {"miz/A", "knjig/A", Latin2("hiš/A"), "delam", "psa", "dobra", "konca", Latin2("pišem"),
                       Latin2("pisati\tst:pišem"), "pisan"},
                      "ISO8859-2");
        WriteSpelling(s_spellingDir, "en_US", "SFX S Y 1\nSFX S 0 s .\n\nSFX E Y 1\nSFX E 0 es .\n",
                      {"receive", "relieve", "until", "delay/S", "church/E", "mouse", "mice\tst:mouse", "dog/S"});
        WriteSpelling(s_spellingDir, "de_DE", "", {"Vogel", "Vögel", "Haus"});
    }
    static void TearDownTestSuite() {
        delete s_engine;
        delete s_index;
        delete s_env;
    }

    // The suggestions as "headword@dictionary/reason", best first.
    static std::vector<std::string> Suggest(const std::string& word, SpellingDictionaries* spelling,
                                            const std::vector<int64_t>& ids = {}) {
        const SuggestionFinder finder(*s_index, spelling);
        std::vector<std::string> out;
        for (const auto& s : finder.Find(word, s_engine->Select(ids))) {
            out.push_back(std::string(s_index->Headword(s.rank)) + "@" +
                          std::to_string(s_index->DictionaryIdOf(s.rank)) + "/" +
                          SuggestionFinder::ReasonName(s.reason));
        }
        return out;
    }

    static PortalTestEnv* s_env;
    static SearchIndex* s_index;
    static QueryEngine* s_engine;
    static std::string s_spellingDir;
};

PortalTestEnv* SuggestionFinderTest::s_env = nullptr;
SearchIndex* SuggestionFinderTest::s_index = nullptr;
QueryEngine* SuggestionFinderTest::s_engine = nullptr;
std::string SuggestionFinderTest::s_spellingDir;

TEST_F(SuggestionFinderTest, FirstSuggestionTable) {
    SpellingDictionaries spelling(s_spellingDir);
    struct Case {
        std::string word;
        std::string first;
    };
    const std::vector<Case> cases = {
        // The same letters without carons.
        {"hisa", "hiša@3/accents"},
        {"zaba", "žaba@3/accents"},
        {"CAS", "čas@3/accents"},
        // A form of the word: the shared beginning counts first.
        {"mizo", "miza@3/form"},
        {"knjige", "knjiga@3/form"},
        {"hise", "hiša@3/spelling"}, // a vowel for a vowel weighs less than a form of an unknown word
        // A vowel that Slovene drops before the last consonant when an ending follows.
        {"psa", "pes@3/form"},
        {"dobra", "dober@3/form"},
        {"konca", "konec@3/form"},
        // A Slovene word is no misspelling of an English one.
        {"delam", "delati@3/form"},
        // A headword whose root the spelling dictionary gives as the word: Slovene verbs are
        // listed under their first person, and "pisan" shares more letters.
        {"pišem", "pisati@3/form"},
        // A stem the spelling dictionary gives, however far its letters are: this test's en_US
        // has a stem field for it (the installed one has none; there WordNet's lists give it,
        // WordAnalysersTest).
        {"mice", "mouse@7/form"},
        {"churches", "church@7/form"},
        // Misspellings: two letters swapped, a letter doubled, weighed below other edits.
        {"recieve", "Receive@7/spelling"},
        {"untill", "until@7/spelling"},
        // A mark that changes inside a word its language knows.
        {"Vögel", "Vogel@12/form"},
    };
    for (const Case& c : cases) {
        const auto suggestions = Suggest(c.word, &spelling);
        ASSERT_FALSE(suggestions.empty()) << c.word;
        EXPECT_EQ(suggestions.front(), c.first) << c.word;
    }
}

TEST_F(SuggestionFinderTest, SwappedLettersComeBeforeOtherEdits) {
    SpellingDictionaries spelling(s_spellingDir);
    const auto suggestions = Suggest("recieve", &spelling);
    ASSERT_GE(suggestions.size(), 2u);
    EXPECT_EQ(suggestions[0], "Receive@7/spelling");
    EXPECT_EQ(suggestions[1], "relieve@7/spelling");
}

TEST_F(SuggestionFinderTest, WithoutSpellingDictionariesTheIndexAloneAnswers) {
    SpellingDictionaries none(s_env->Dir() + "/no-such-folder");
    // Not known as a Slovene word, "mizo" is one vowel from "miza".
    EXPECT_EQ(Suggest("mizo", &none).front(), "miza@3/spelling");
    EXPECT_EQ(Suggest("hisa", nullptr).front(), "hiša@3/accents");
    // Not known as a Slovene word, "delam" is as near "delay" as "delati": the spelling
    // dictionary is what puts "delati" first.
    EXPECT_EQ(Suggest("delam", nullptr).front().substr(0, 8), "delay@7/");
    EXPECT_TRUE(Suggest("mice", nullptr).empty() || Suggest("mice", nullptr).front() != "mouse@7/form");
}

TEST_F(SuggestionFinderTest, TheWordItselfAndUnselectedDictionariesAreNeverSuggested) {
    SpellingDictionaries spelling(s_spellingDir);
    for (const char* word : {"miza", "MIZA", "Miza"}) {
        for (const std::string& s : Suggest(word, &spelling)) {
            EXPECT_NE(s.substr(0, 5), "miza@") << word;
        }
    }
    // Only dictionary 3: no English spelling, and no word inside a longer headword.
    for (const std::string& s : Suggest("recieve", &spelling, {3})) {
        EXPECT_EQ(s.find("@7"), std::string::npos) << s;
    }
    for (const std::string& s : Suggest("mize", &spelling, {3})) {
        EXPECT_EQ(s.find("pisalna"), std::string::npos) << s;
    }
    // Unknown dictionaries select nothing.
    EXPECT_TRUE(Suggest("mizo", &spelling, {99}).empty());
}

TEST_F(SuggestionFinderTest, OneSuggestionPerTextWithItsFirstDictionary) {
    SpellingDictionaries spelling(s_spellingDir);
    const auto suggestions = Suggest("recieve", &spelling);
    int receives = 0;
    for (const std::string& s : suggestions) {
        receives += s.rfind("Receive@", 0) == 0 || s.rfind("receive@", 0) == 0;
    }
    EXPECT_EQ(receives, 1);
    EXPECT_EQ(Suggest("recieve", &spelling, {9, 12}).front(), "receive@9/spelling");
}

TEST_F(SuggestionFinderTest, NothingForPatternsEmptyWordsSingleLettersAndLongWords) {
    SpellingDictionaries spelling(s_spellingDir);
    for (const std::string& word :
         {std::string(), std::string("*"), std::string("mi*a"), std::string("m?za"), std::string("m"),
          std::string("   "), std::string(41, 'm'), std::string(10000, 'a')}) {
        EXPECT_TRUE(Suggest(word, &spelling).empty()) << word.substr(0, 20);
    }
    // Bytes that are no UTF-8 are read as Latin-1 letters, as everywhere in the portal.
    EXPECT_NO_THROW(Suggest("mi\xff\xfeo", &spelling));
}

TEST_F(SuggestionFinderTest, AtMostTenBestFirst) {
    std::vector<PortalTestEnv::Headword> many;
    for (char c = 'a'; c <= 'z'; ++c) {
        many.push_back({3, std::string("mize") + c});
    }
    PortalTestEnv env;
    SearchIndex index(env.MakeStore(many));
    QueryEngine engine(index);
    const auto suggestions = SuggestionFinder(index, nullptr).Find("mize", engine.Select({}));
    ASSERT_EQ(suggestions.size(), SuggestionFinder::MaxSuggestions);
    for (size_t i = 1; i < suggestions.size(); ++i) {
        EXPECT_LE(suggestions[i - 1].cost, suggestions[i].cost);
    }
}

TEST_F(SuggestionFinderTest, SpellingDictionariesOpenPerLanguageOnFirstUse) {
    SpellingDictionaries spelling(s_spellingDir);
    EXPECT_TRUE(spelling.Opened().empty());
    EXPECT_TRUE(spelling.Has("sl"));
    EXPECT_FALSE(spelling.Has("xx"));
    EXPECT_TRUE(spelling.Opened().empty());
    Suggest("mizo", &spelling, {3}); // dictionary 3's headwords are Slovene
    EXPECT_EQ(spelling.Opened(), (std::vector<std::string>{"sl"}));
    Suggest("mizo", &spelling);
    EXPECT_EQ(spelling.Opened(), (std::vector<std::string>{"de", "en", "sl"}));
}

TEST_F(SuggestionFinderTest, SpellingDictionaryReadsItsOwnCharacterSet) {
    SpellingDictionaries spelling(s_spellingDir);
    SpellingDictionaries::Word word;
    ASSERT_TRUE(spelling.Look("sl", "hišo", word));
    EXPECT_TRUE(word.known);
    EXPECT_EQ(word.stems, (std::vector<std::string>{"hiš"}));
    // A letter that ISO 8859-2 lacks: the word is beyond this dictionary, not misread.
    EXPECT_FALSE(spelling.Look("sl", "hišoж", word));
    EXPECT_FALSE(spelling.Look("xx", "hišo", word));
    // German nouns are only known capitalised.
    ASSERT_TRUE(spelling.Look("de", "vögel", word));
    EXPECT_TRUE(word.known);
}

} // namespace
