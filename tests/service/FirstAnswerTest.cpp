// What a search shows first, decided in the service client where the window and the terminal both
// use it: the word looked up without the punctuation around it, the row of the word when a
// headword is the word, and otherwise the headword that the portal plainly takes the word for.
#include "ServiceTestSupport.h"

#include "service/CFirstAnswer.h"
#include "service/LookupText.h"
#include "tests/support/PortalFixtures.h"
#include "tests/support/WordPortal.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace PortalFixtures;

namespace {

// Each pair is what the reader typed and what Clean must return. Punctuation, quotes, brackets,
// dashes, the soft hyphen and the zero-width space come off both ends, while anything inside
// stays. A hyphen at an end stays ("-ancy", "anti-"), and an apostrophe at the start goes
// ("'tis"). A '?' or '*' stops the cut from that end, so "\"quoted\"!?" loses only its opening
// quote. "[1] «Haus»" loses only the outer brackets.
TEST(LookupTextTest, TheWordLosesWhatSurroundsItAndKeepsWhatIsInside) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("house,"), QStringLiteral("house")},
        {QStringLiteral("»miza«"), QStringLiteral("miza")},
        {QStringLiteral("  (table).  "), QStringLiteral("table")},
        {QStringLiteral("„beseda“"), QStringLiteral("beseda")},
        {QStringLiteral("\"quoted\"!?"), QStringLiteral("quoted\"!?")}, // ? is a wildcard: it ends the cut
        {QStringLiteral("<miza>;"), QStringLiteral("miza")},
        {QStringLiteral("[1] «Haus»"), QStringLiteral("1] «Haus")},
        {QStringLiteral("\u00admiza\u200b"), QStringLiteral("miza")},
        {QStringLiteral("self-made."), QStringLiteral("self-made")},
        {QStringLiteral("-ancy"), QStringLiteral("-ancy")},
        {QStringLiteral("(anti-),"), QStringLiteral("anti-")},
        {QStringLiteral("o'clock"), QStringLiteral("o'clock")},
        {QStringLiteral("rock 'n' roll"), QStringLiteral("rock 'n' roll")},
        {QStringLiteral("'tis"), QStringLiteral("tis")},
        {QStringLiteral("—miza—"), QStringLiteral("miza")},
        {QStringLiteral("hou*,"), QStringLiteral("hou*")},
        {QStringLiteral("?iza"), QStringLiteral("?iza")},
        {QStringLiteral("C++"), QStringLiteral("C++")},
        {QStringLiteral("pisalna  miza"), QStringLiteral("pisalna  miza")},
        {QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitaen"),
         QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitaen")},
        // Nothing but surroundings: kept, so that the reader's text is never an empty search.
        {QStringLiteral(" ... "), QStringLiteral("...")},
        {QStringLiteral("*"), QStringLiteral("*")},
        {QString(), QString()},
        {QStringLiteral("  "), QString()},
    };
    // The typed text goes into the failure message, so a failing row names itself.
    for (const auto& [typed, word] : cases)
        EXPECT_EQ(LookupText::Clean(typed), word) << typed.toStdString();
}

// From the cases, SameWord ignores case, surroundings on the word, and doubled blanks, and takes ß
// as ss in either direction. It keeps accents apart (hiša is not hisa) and counts a leading hyphen
// ("-ing" is not "ing"). A c followed by a combining caron matches the composed č.
TEST(LookupTextTest, AHeadwordIsTheWordIgnoringCaseBlanksSurroundingsAndSharpS) {
    struct Case {
        const char* headword;
        const char* word;
        bool same;
    };
    const Case cases[] = {
        {"miza", "MIZA", true},      {"miza", "miza.", true},     {"pisalna miza", "pisalna  miza", true},
        {"Straße", "strasse", true}, {"STRASSE", "straße", true}, {"-ing", "(-ing),", true},
        {"miza", "mize", false},     {"hiša", "hisa", false},     {"miza", "mizar", false},
        {"-ing", "ing", false},      {"čas", "c\u030Cas", true}, // composed alike
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookupText::SameWord(QString::fromUtf8(c.headword), QString::fromUtf8(c.word)), c.same)
            << c.headword << " / " << c.word;
}

// Builds a suggestion in dictionary 70. The default cost of -1 is how the client holds a
// suggestion without a readable cost, as the next-but-one test shows.
CPredlog Suggested(const char* headword, const char* reason, double cost = -1) {
    CPredlog s;
    s.m_strHeadword = QString::fromUtf8(headword);
    s.m_nDictionaryId = 70;
    s.m_strReason = QString::fromLatin1(reason);
    s.m_dCost = cost;
    return s;
}

// Choose gives the index of the suggestion to show, or -1. A first suggestion of reason "form" or
// "accents" is taken at any cost or none. A first "spelling" is taken when it is the only
// suggestion with a cost, or when the next one costs at least 0.5 more (1.0 against 1.5 is taken,
// 0.7 against 1.0 is not). Equal costs, a missing cost, an unknown reason, or any reason other
// than form behind a misspelling all give -1.
TEST(FirstAnswerChoiceTest, AFormOrCaronsAlwaysAMisspellingOnlyWhenClearlyAhead) {
    struct Case {
        const char* name;
        std::vector<CPredlog> suggestions;
        int chosen;
    };
    const Case cases[] = {
        {"nothing suggested", {}, -1},
        {"a form first", {Suggested("delati", "form", 0.4), Suggested("delo", "form", 0.4)}, 0},
        {"a form, from a portal that gives no costs", {Suggested("delati", "form")}, 0},
        {"carons first", {Suggested("hiša", "accents", 0.1), Suggested("hisa", "spelling", 0.1)}, 0},
        {"a misspelling far ahead", {Suggested("receive", "spelling", 0.7), Suggested("relieve", "spelling", 1.2)}, 0},
        {"a misspelling just the lead ahead", {Suggested("a", "spelling", 1.0), Suggested("b", "spelling", 1.5)}, 0},
        {"a misspelling a little ahead", {Suggested("a", "spelling", 0.7), Suggested("b", "spelling", 1.0)}, -1},
        {"two misspellings alike", {Suggested("a", "spelling", 1.0), Suggested("b", "form", 1.0)}, -1},
        {"the only misspelling", {Suggested("definitely", "spelling", 0.8)}, 0},
        {"a misspelling from a portal that gives no costs", {Suggested("receive", "spelling")}, -1},
        {"the next without a cost", {Suggested("a", "spelling", 0.6), Suggested("b", "spelling")}, -1},
        {"a reason this client does not know", {Suggested("a", "sound", 0.1)}, -1},
        {"a form after a misspelling", {Suggested("a", "spelling", 0.6), Suggested("b", "form", 0.9)}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFirstAnswer::Choose(c.suggestions), c.chosen) << c.name;
}

// Only a dot decimal, blanks around it allowed, is read as a cost. A comma decimal, a negative
// number, "nan" and an absent cost all come out below zero, which Choose reads as no cost.
TEST(FirstAnswerChoiceTest, TheCostIsReadAsTheDecimalThePortalWrites) {
    ClientOnServer c;
    c.server.Route("/1.0/search/suggestions", TestServer::Reply{200, SuggestionsXml({{"a", 70, "spelling", "0.7"},
                                                                                     {"b", 70, "spelling", " 1.25 "},
                                                                                     {"c", 70, "form", "1,5"},
                                                                                     {"d", 70, "form", "-2"},
                                                                                     {"e", 70, "form", "nan"},
                                                                                     {"f", 70, "form"}})});
    std::vector<CPredlog> list;
    // The request itself must succeed before its six rows are checked.
    ASSERT_FALSE(c.api.ApiSuggestions(QStringLiteral("x"), list).Failed());
    ASSERT_EQ(list.size(), 6u);
    EXPECT_DOUBLE_EQ(list[0].m_dCost, 0.7);
    EXPECT_DOUBLE_EQ(list[1].m_dCost, 1.25);
    for (size_t i = 2; i < list.size(); ++i)
        EXPECT_LT(list[i].m_dCost, 0) << "suggestion " << i;
}

// Takes what follows the first '?' and returns the fully decoded "query" parameter, or an empty
// string when there is none. Without a '?', indexOf gives -1, so the whole text is parsed.
QString QueryOf(const std::string& target) {
    const QString text = QString::fromStdString(target);
    return QUrlQuery(text.mid(text.indexOf(QLatin1Char('?')) + 1))
        .queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded);
}

class FirstAnswerTest : public ::testing::Test {
protected:
    FirstAnswerTest() {
        // "delam" begins no headword's word that is it: its rows are other words'.
        portal.SetResult("delam", {{"Delamination", 58}, {"delamirati", 70}}, 0);
        // Both suggestions are forms, with "delati" first, so Choose takes index 0.
        portal.SetSuggestions("delam", {{"delati", 70, "form", "0.4"}, {"delo", 70, "form", "0.9"}});
        // "delati" stands in GCIDE too, before the Slovene row in the global order.
        portal.SetResult("delati", {{"delatelj", 70}, {"Delati", 58}, {"delati", 70}, {"delati se", 70}}, 1);
        portal.SetResult("miza", {{"miza", 70}, {"mizar", 70}}, 0);
        // The catalogue is loaded once here and the log cleared, so Asked() in each test starts
        // with the search of the word itself.
        std::vector<CSlovar> catalogue;
        c.api.ApiDictionaryList(catalogue);
        c.server.ClearRequests();
    }

    // Starts a new search for the word and hands its count to CFirstAnswer::Settle. Default
    // options both ask for suggestions and show a headword, as the options test shows.
    CFirstAnswer Settle(const QString& word, CFirstAnswer::Options options = {}) {
        return CFirstAnswer::Settle(c.api, word, c.api.NewSearch(word), options);
    }
    // The paths asked since the last clearing, with the word of those that carry one.
    std::vector<std::string> Asked() const {
        std::vector<std::string> asked;
        for (const std::string& target : c.server.Requests()) {
            // For "/1.0/search/entry-index?...&query=delam", the last path segment and the decoded
            // word give "entry-index delam". A plain "/1.0/search?..." gives "search ...".
            const std::string path = target.substr(0, target.find('?'));
            asked.push_back(path.substr(path.rfind('/') + 1) + " " + QueryOf(target).toStdString());
        }
        return asked;
    }

    ClientOnServer c;
    WordPortal portal{c.server};
};

// "miza" is a headword of "MIZA" in any case, so the answer stays on the word's own row 0 with its
// two hits. No suggestions are asked.
TEST_F(FirstAnswerTest, AFoundWordAsksForItsRowAndNothingMore) {
    const CFirstAnswer answer = Settle(QStringLiteral("MIZA"));
    EXPECT_TRUE(answer.m_bFound);
    EXPECT_FALSE(answer.ShowsHeadword());
    EXPECT_FALSE(answer.m_bAsked);
    EXPECT_EQ(answer.m_nRow, 0);
    EXPECT_EQ(answer.m_nCount, 2);
    EXPECT_EQ(Asked(), (std::vector<std::string>{"search MIZA", "entry-index MIZA"}));
}

// After the word's own search fails to find it, the first form suggestion is searched. Row 2 is
// the "delati" of dictionary 70, the suggestion's dictionary, not row 1, which holds "Delati" in
// 58.
TEST_F(FirstAnswerTest, AFormShowsItsHeadwordOnTheRowOfTheSuggestedDictionary) {
    const CFirstAnswer answer = Settle(QStringLiteral("delam"));
    EXPECT_TRUE(answer.ShowsHeadword());
    EXPECT_EQ(answer.m_strHeadword, QStringLiteral("delati"));
    EXPECT_EQ(answer.Shown(), QStringLiteral("delati"));
    EXPECT_EQ(answer.m_nCount, 4);
    // The Slovene "delati", not the English row of the same letters that comes first.
    EXPECT_EQ(answer.m_nRow, 2);
    EXPECT_EQ(c.api.GetHitHeadword(answer.m_nRow, answer.Shown()), QStringLiteral("delati"));
    EXPECT_EQ(c.api.GetHitDictionaryId(answer.m_nRow, answer.Shown()), 70);
    EXPECT_TRUE(answer.m_bAsked);
    EXPECT_EQ(answer.m_suggestions.size(), 2u);
    EXPECT_EQ(Asked(), (std::vector<std::string>{"search delam", "entry-index delam", "suggestions delam",
                                                 "search delati", "entry-index delati"}));
    EXPECT_FALSE(c.api.ActionFailure().Failed());
}

// The word has no hits at all, yet the form is still searched and its single row shown.
TEST_F(FirstAnswerTest, WithoutHitsAFormStillShowsItsHeadword) {
    portal.SetResult("psa", {});
    portal.SetSuggestions("psa", {{"pes", 70, "form"}});
    portal.SetResult("pes", {{"pes", 70}}, 0);
    const CFirstAnswer answer = Settle(QStringLiteral("psa"));
    EXPECT_EQ(answer.m_strHeadword, QStringLiteral("pes"));
    EXPECT_EQ(answer.m_nCount, 1);
    EXPECT_EQ(answer.m_nRow, 0);
}

TEST_F(FirstAnswerTest, WhatIsNotPlainlyMeantLeavesTheWordsOwnResultWithTheSuggestions) {
    struct Case {
        const char* name;
        std::vector<Suggestion> suggestions;
    };
    const Case cases[] = {
        {"nothing suggested", {}},
        {"misspellings close together", {{"delati", 70, "spelling", "1.0"}, {"delta", 58, "spelling", "1.2"}}},
        {"a misspelling from a portal without costs", {{"delati", 70, "spelling"}}},
    };
    // Each case swaps the suggestions and clears the log. None of them leads to a second search,
    // so count and row stay those of "delam".
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        portal.SetSuggestions("delam", k.suggestions);
        c.server.ClearRequests();
        const CFirstAnswer answer = Settle(QStringLiteral("delam"));
        EXPECT_FALSE(answer.ShowsHeadword());
        EXPECT_FALSE(answer.m_bFound);
        EXPECT_TRUE(answer.m_bAsked);
        EXPECT_EQ(answer.m_suggestions.size(), k.suggestions.size());
        EXPECT_EQ(answer.m_nCount, 2);
        EXPECT_EQ(answer.m_nRow, 0);
        EXPECT_EQ(Asked(), (std::vector<std::string>{"search delam", "entry-index delam", "suggestions delam"}));
    }
}

TEST_F(FirstAnswerTest, TheOptionsAskNothingOrKeepTheWord) {
    // With suggest off, no suggestions request is sent at all.
    CFirstAnswer::Options quiet;
    quiet.suggest = false;
    CFirstAnswer answer = Settle(QStringLiteral("delam"), quiet);
    EXPECT_FALSE(answer.m_bAsked);
    EXPECT_FALSE(answer.ShowsHeadword());
    EXPECT_EQ(Asked(), (std::vector<std::string>{"search delam", "entry-index delam"}));

    CFirstAnswer::Options wordOnly;
    // With showHeadword off, suggestions are still fetched and kept, but the word's own result
    // stays shown.
    wordOnly.showHeadword = false;
    c.server.ClearRequests();
    answer = Settle(QStringLiteral("delam"), wordOnly);
    EXPECT_TRUE(answer.m_bAsked);
    EXPECT_FALSE(answer.ShowsHeadword());
    EXPECT_EQ(Asked(), (std::vector<std::string>{"search delam", "entry-index delam", "suggestions delam"}));
}

TEST_F(FirstAnswerTest, APatternOrNothingAsksNoSuggestions) {
    // Words holding '*' or '?' and the empty word never reach the suggestions request. rfind from
    // position 0 tests for a prefix.
    for (const QString& word : {QStringLiteral("dela*"), QStringLiteral("del?m"), QString()}) {
        c.server.ClearRequests();
        const CFirstAnswer answer = Settle(word);
        EXPECT_FALSE(answer.m_bAsked) << word.toStdString();
        for (const std::string& asked : Asked())
            EXPECT_EQ(asked.rfind("suggestions", 0), std::string::npos) << asked;
    }
}

TEST_F(FirstAnswerTest, AHeadwordThePortalDoesNotFindLeavesTheWordsResult) {
    // "delatix" has no result set on the portal. The answer falls back to the word, and row 0
    // still reads "Delamination", so the word's hits are what the client holds afterwards.
    portal.SetSuggestions("delam", {{"delatix", 70, "form"}});
    const CFirstAnswer answer = Settle(QStringLiteral("delam"));
    EXPECT_FALSE(answer.ShowsHeadword());
    EXPECT_EQ(answer.m_nCount, 2);
    EXPECT_EQ(c.api.GetHitHeadword(0, QStringLiteral("delam")), QStringLiteral("Delamination"));
}

TEST_F(FirstAnswerTest, AFailedSearchAsksNothingMore) {
    // The word's entry-index answers 503. The action is marked failed and the suggestions are
    // never asked for.
    c.server.Route("/1.0/search/entry-index", TestServer::Reply{503, ""});
    const CFirstAnswer answer = Settle(QStringLiteral("delam"));
    EXPECT_TRUE(c.api.ActionFailure().Failed());
    EXPECT_FALSE(answer.m_bAsked);
    EXPECT_EQ(Asked(), (std::vector<std::string>{"search delam", "entry-index delam"}));
}

} // namespace
