// Words as readers type or copy them from running text: with the punctuation, quotes, brackets
// and blanks of the sentence around them, and German words without ß. Every request that looks
// a word up (search, continuation, entry index, suggestions and the search inside entries) looks
// up the word itself.
#include "portal/text/MarkupText.h"
#include "tests/portal/support/PortalTestEnv.h"

#include <gtest/gtest.h>

namespace {

class TypedWordTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_env = new PortalTestEnv;
        s_env->Start(s_env->MakeEntryStore({
            {3, "house", "a building to live in"},
            {3, "houseboat", "a boat to live in"},
            {3, "miza", "desk, table"},
            {3, "hiša", "house"},
            {3, "Straße", "street"},
            {3, "mother-in-law", "the mother of a spouse"},
            {3, "don't", "do not"},
            {3, "C#", "a programming language"},
            {3, "cat", "an animal"},
            {3, "a.m.", "before noon"},
            {3, "water monkey", "water, a jar"},
            {7, "cup", "a vessel"},
            {7, "water", "the liquid of rivers, lakes and seas, which people and animals drink; pure water"},
        }));
    }
    static void TearDownTestSuite() {
        delete s_env;
        s_env = nullptr;
    }

    static std::vector<std::string> Search(const std::string& typed, const std::string& more = "") {
        return PortalTestEnv::Headwords(
            s_env->GetXml("/1.0/search?licenceKey=k&rows=50&query=" + MarkupText::PercentEncode(typed) + more));
    }
    // The hit the list stands on after the client's search for the typed word.
    static std::string Positioned(const std::string& typed, const std::string& ids = "") {
        const std::string word = MarkupText::PercentEncode(typed);
        const long long row = PortalTestEnv::Number(
            s_env->GetXml("/1.0/search/entry-index?licenceKey=k&headword=" + word + "%2a&query=" + word + ids),
            "relative_index");
        if (row < 0) {
            return "(none)";
        }
        const auto hits = PortalTestEnv::Headwords(
            s_env->GetXml("/1.0/search?licenceKey=k&rows=1&query=" + word + ids + "&start=" + std::to_string(row)));
        return hits.empty() ? "(none)" : hits.front();
    }

    static PortalTestEnv* s_env;
};

PortalTestEnv* TypedWordTest::s_env = nullptr;

TEST_F(TypedWordTest, WhatStandsAroundAWordFallsAway) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"house,", "house"},
        {"house.", "house"},
        {" (house) ", "house"},
        {"\"house\"", "house"},
        {"\u00bbmiza\u00ab", "miza"},        // »miza«
        {"\u201emiza\u201c", "miza"},        // „miza“
        {"\u2018house\u2019;", "house"},     // ‘house’;
        {"[miza]!", "miza"},                 // [miza]!
        {"<house>", "house"},                //
        {"mother-in-law,", "mother-in-law"}, // the hyphens inside stay
        {"\u00bbdon't\u00ab", "don't"},      // and the apostrophe
    };
    for (const auto& [typed, word] : cases) {
        EXPECT_EQ(Search(typed), Search(word)) << typed;
        EXPECT_EQ(Search(typed + "*"), Search(word + "*")) << typed; // after the text a wildcard keeps
        EXPECT_EQ(Positioned(typed), word + "@3") << typed;
        // A continuation reads the same result.
        EXPECT_EQ(
            PortalTestEnv::Headwords(s_env->GetXml("/1.0/search/entries-after?licenceKey=k&rows=50&start=0&query=" +
                                                   MarkupText::PercentEncode(typed))),
            PortalTestEnv::Headwords(s_env->GetXml("/1.0/search/entries-after?licenceKey=k&rows=50&start=0&query=" +
                                                   MarkupText::PercentEncode(word))))
            << typed;
    }
    EXPECT_EQ(Search("house,"), (std::vector<std::string>{"house@3", "houseboat@3"}));
    // The wildcards stay wherever they stand.
    EXPECT_EQ(Search("(hou*)"), (std::vector<std::string>{"house@3", "houseboat@3"}));
    EXPECT_EQ(Search("?at,"), (std::vector<std::string>{"cat@3"}));
}

TEST_F(TypedWordTest, AHeadwordAsTypedIsLookedUpAsTyped) {
    EXPECT_EQ(Search("C#"), (std::vector<std::string>{"C#@3"}));
    EXPECT_EQ(Positioned("C#"), "C#@3");
    EXPECT_EQ(Positioned("a.m."), "a.m.@3");
    // Where no headword of the selection is written so, the word without its "#" is meant.
    EXPECT_EQ(Search("C#", "&dictionaryId=7"), (std::vector<std::string>{"cup@7"}));
    // Nothing but punctuation stays what it is, and is no headword.
    EXPECT_EQ(PortalTestEnv::Number(s_env->GetXml("/1.0/search?licenceKey=k&query=%21%21%21"), "total"), 0);
    EXPECT_EQ(Positioned("!!!"), "(none)");
}

TEST_F(TypedWordTest, SsFindsSharpS) {
    for (const char* typed : {"Strasse", "STRASSE", "strasse", "Stra\u00dfe", "stra\u00dfe", "STRA\u1e9eE"}) {
        EXPECT_EQ(Search(typed), (std::vector<std::string>{"Straße@3"})) << typed;
        EXPECT_EQ(Positioned(typed), "Straße@3") << typed;
    }
    EXPECT_EQ(Search("stras*"), (std::vector<std::string>{"Straße@3"}));
    EXPECT_EQ(Search("*sse"), (std::vector<std::string>{"Straße@3"}));
}

TEST_F(TypedWordTest, SuggestionsLookUpTheWordItself) {
    const auto suggestions = [](const std::string& typed) {
        std::vector<std::string> out;
        const auto doc =
            s_env->GetXml("/1.0/search/suggestions?licenceKey=k&query=" + MarkupText::PercentEncode(typed));
        for (const auto& node : doc.select_nodes("//suggestion/headword")) {
            out.emplace_back(node.node().text().get());
        }
        return out;
    };
    EXPECT_EQ(suggestions("\u00bbhisa\u00ab,"), suggestions("hisa"));
    EXPECT_EQ(suggestions("hisa").at(0), "hiša");
    EXPECT_TRUE(suggestions("house,").empty()); // a headword: nothing to suggest
    // The walk over the folded headwords reads ß as "ss": one letter left out is a misspelling.
    EXPECT_EQ(suggestions("Strase").at(0), "Straße");
    EXPECT_TRUE(suggestions("Strasse").empty());
}

TEST_F(TypedWordTest, TheSearchInsideEntriesReadsTheWordsAlone) {
    const auto text = [](const std::string& typed) {
        return PortalTestEnv::Headwords(
            s_env->GetXml("/1.0/search?licenceKey=k&mode=text&query=" + MarkupText::PercentEncode(typed)));
    };
    EXPECT_EQ(text("water"), (std::vector<std::string>{"water@7", "water monkey@3"}));
    for (const char* typed : {"water,", "\u00bbwater\u00ab", "(water)", " water. "}) {
        EXPECT_EQ(text(typed), text("water")) << typed;
    }
}

} // namespace
