// The suggestions request over HTTP: the answer's form, the dictionaries it covers, and bad
// input, which gets an empty answer or a 4xx while the server goes on.
#include "tests/portal/support/PortalTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

class SuggestionsRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without spelling dictionaries and analysers, so that the answers depend on the store
        // alone.
        PortalServer::Options options;
        options.spellingDir = m_env.Dir() + "/no-spelling";
        options.apertiumDir = m_env.Dir() + "/no-apertium";
        options.wordnetDir = m_env.Dir() + "/no-wordnet";
        m_env.Start(m_env.MakeTableStore(), options);
    }

    // The suggestions as "headword@dictionary/reason".
    std::vector<std::string> Suggestions(const std::string& query) {
        const auto doc = m_env.GetXml("/1.0/search/suggestions?licenceKey=k&" + query);
        std::vector<std::string> out;
        for (const auto& node : doc.select_nodes("/suggestions/suggestion")) {
            const auto s = node.node();
            out.push_back(std::string(s.child("headword").text().get()) + "@" + s.child("dictionary_id").text().get() +
                          "/" + s.child("reason").text().get());
        }
        return out;
    }

    std::string First(const std::string& query) {
        const auto all = Suggestions(query);
        return all.empty() ? "(none)" : all.front();
    }

    PortalTestEnv m_env;
};

TEST_F(SuggestionsRequestTest, AnswerNamesHeadwordDictionaryAndReason) {
    const auto answer = m_env.Get("/1.0/search/suggestions?licenceKey=k&query=zaba&dictionaryId=7");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, "application/xml; charset=utf-8");
    EXPECT_NE(answer.body.find("<suggestions><suggestion><headword>\xc5\xbe"
                               "aba</headword><dictionary_id>7"
                               "</dictionary_id><reason>accents</reason><cost>0.10</cost></suggestion>"),
              std::string::npos)
        << answer.body;
    EXPECT_EQ(Suggestions("query=hisa").size(), 0u); // no such headword, nothing near it
    EXPECT_EQ(First("query=cas"), "Čas@12/accents");
    EXPECT_EQ(First("query=dmo&dictionaryId=7"), "dom@7/spelling");
}

TEST_F(SuggestionsRequestTest, EachSuggestionCarriesItsCostBestFirst) {
    // "mize": miza and mizar within reach, by different costs (the client tells a clear first from
    // a close race by them).
    const auto doc = m_env.GetXml("/1.0/search/suggestions?licenceKey=k&query=mize");
    std::vector<double> costs;
    for (const auto& node : doc.select_nodes("/suggestions/suggestion/cost")) {
        const std::string text = node.node().text().get();
        // A decimal with a full stop, never a comma, whatever the locale.
        ASSERT_EQ(text.find_first_not_of("0123456789."), std::string::npos) << text;
        ASSERT_EQ(std::count(text.begin(), text.end(), '.'), 1) << text;
        costs.push_back(std::stod(text));
    }
    ASSERT_GE(costs.size(), 2u);
    EXPECT_EQ(costs.size(), doc.select_nodes("/suggestions/suggestion").size());
    EXPECT_TRUE(std::is_sorted(costs.begin(), costs.end()));
    EXPECT_LT(costs.front(), costs.back());
}

TEST_F(SuggestionsRequestTest, CoversTheDictionariesAsked) {
    // "miza" is in 3, 7 and 12: one suggestion, with the first dictionary asked in the order.
    EXPECT_EQ(First("query=mizo"), "miza@3/spelling");
    EXPECT_EQ(First("query=mizo&dictionaryId=12&dictionaryId=7"), "Miza@7/spelling");
    EXPECT_EQ(First("query=mizo&dictionaryId=12"), "miza@12/spelling");
    // No headword equal to the word is suggested, whatever its case.
    for (const std::string& s : Suggestions("query=MIZA")) {
        EXPECT_NE(s.rfind("miza@", 0), 0u) << s;
        EXPECT_NE(s.rfind("Miza@", 0), 0u) << s;
    }
    EXPECT_TRUE(Suggestions("query=mizo&dictionaryId=99").empty());
}

TEST_F(SuggestionsRequestTest, BadInputGetsAnEmptyAnswerOrA4xx) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 200},
        {"query=", 200},
        {"query=%2a", 200},
        {"query=mi%2aa", 200},
        {"query=m%3fza", 200},
        {"query=m", 200},
        {"query=%zz%", 200},     // broken percent-encoding reaches the handler as it is
        {"query=mi%ff%fe", 200}, // not UTF-8
        {"query=mi%00za", 200},  // a control character
        {"query=mizo&dictionaryId=99999", 200},
        {"query=" + std::string(201, 'a'), 400},
        {"query=" + std::string(10240, 'a'), 414}, // the request line is too long to be read
        {"query=mizo&dictionaryId=x", 400},
        {"query=mizo&dictionaryId=-3", 400},
    };
    for (const auto& [query, status] : cases) {
        const auto answer = m_env.Get("/1.0/search/suggestions?" + query);
        EXPECT_EQ(answer.status, status) << query.substr(0, 40);
        if (status == 200) {
            EXPECT_NE(answer.body.find("<suggestions"), std::string::npos) << query.substr(0, 40);
        } else if (status == 400) {
            EXPECT_NE(answer.body.find("<error><status>400"), std::string::npos);
        }
        // Still answering.
        EXPECT_EQ(Suggestions("query=zaba&dictionaryId=7").size(), 1u);
    }
}

} // namespace
