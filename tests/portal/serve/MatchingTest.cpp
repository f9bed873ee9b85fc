// Matching and ordering of the portal, against a small store whose global order is known:
// Slovene letters (c < č < d, s < š < t, z < ž), case, multi-word headwords and wildcards.
#include "tests/portal/support/PortalTestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class MatchingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_env = new PortalTestEnv;
        s_env->Start(s_env->MakeTableStore());
    }
    static void TearDownTestSuite() {
        delete s_env;
        s_env = nullptr;
    }
    static PortalTestEnv* s_env;
};

PortalTestEnv* MatchingTest::s_env = nullptr;

const std::vector<std::string> kEverything = {
    "avto-moto@7",    "cesta@7", "cvet@12", "čaj@7",  "Čas@12",  "čebela@3", "dom@7",    "kuhinjska miza@12",
    "mi@7",           "miš@3",   "miza@3",  "Miza@7", "miza@12", "mizar@7",  "MIZAR@12", "pisalna miza@3",
    "pisalna miza@7", "sir@3",   "sova@7",  "šah@3",  "šola@7",  "zebra@3",  "žaba@7",   "ženska@3",
};

struct SearchCase {
    std::string query; // already encoded as the client sends it
    std::string dictionaries;
    std::vector<std::string> expected;
};

TEST_F(MatchingTest, SearchTable) {
    const std::vector<SearchCase> cases = {
        {"%2a", "", kEverything},
        {"", "", kEverything},
        {"%2a", "&dictionaryId=3&dictionaryId=7&dictionaryId=12", kEverything},
        {"miza",
         "",
         {"kuhinjska miza@12", "miza@3", "Miza@7", "miza@12", "mizar@7", "MIZAR@12", "pisalna miza@3",
          "pisalna miza@7"}},
        {"MIZA", "&dictionaryId=7", {"Miza@7", "mizar@7", "pisalna miza@7"}},
        {"%c4%8d", "", {"čaj@7", "Čas@12", "čebela@3"}},  // č
        {"%c4%8c", "", {"čaj@7", "Čas@12", "čebela@3"}},  // Č
        {"c%cc%8c", "", {"čaj@7", "Čas@12", "čebela@3"}}, // c and a combining caron: also č
        {"c", "", {"cesta@7", "cvet@12"}},
        {"s", "", {"sir@3", "sova@7"}},
        {"%c5%a1", "", {"šah@3", "šola@7"}}, // š
        {"z", "", {"zebra@3"}},
        {"%c5%be", "", {"žaba@7", "ženska@3"}}, // ž
        {"moto", "", {"avto-moto@7"}},
        {"pisalna%20mi", "", {"pisalna miza@3", "pisalna miza@7"}},
        {"%20pisalna%20%20miza%20", "&dictionaryId=3", {"pisalna miza@3"}},
        {"iza", "", {}},
        {"mi%2a", "", {"mi@7", "miš@3", "miza@3", "Miza@7", "miza@12", "mizar@7", "MIZAR@12"}},
        {"%3faj", "", {"čaj@7"}}, // ?aj: "?" is one letter, also č
        {"%2amiza", "", {"kuhinjska miza@12", "miza@3", "Miza@7", "miza@12", "pisalna miza@3", "pisalna miza@7"}},
        {"%2aa", "&dictionaryId=12", {"kuhinjska miza@12", "miza@12"}},
        {"m%3fza", "&dictionaryId=3&dictionaryId=12", {"miza@3", "miza@12"}},
        {"%2a%c5%a1%2a", "", {"miš@3", "šah@3", "šola@7"}}, // *š*
        {"miza", "&dictionaryId=99", {}},                   // only unknown ids: nothing
        {"miza", "&dictionaryId=99&dictionaryId=12", {"kuhinjska miza@12", "miza@12", "MIZAR@12"}},
        // A leading "*" or "?" and text inside: no literal start to narrow the search.
        {"%2aa",
         "",
         {"cesta@7", "čebela@3", "kuhinjska miza@12", "miza@3", "Miza@7", "miza@12", "pisalna miza@3", "pisalna miza@7",
          "sova@7", "šola@7", "zebra@3", "žaba@7", "ženska@3"}},
        {"%2azar", "", {"mizar@7", "MIZAR@12"}},
        {"%2ai%c5%a1", "", {"miš@3"}},                                                  // *iš
        {"%2a%c5%be%2a", "", {"žaba@7", "ženska@3"}},                                   // *ž*
        {"%2a%c4%8c%2a", "", {"čaj@7", "Čas@12", "čebela@3"}},                          // *Č*
        {"%2ac%cc%8c%2a", "", {"čaj@7", "Čas@12", "čebela@3"}},                         // * c + combining caron *
        {"%2aa%20m%2a", "", {"kuhinjska miza@12", "pisalna miza@3", "pisalna miza@7"}}, // *a m*
        {"%2ao-m%2a", "", {"avto-moto@7"}},
        {"%2aa%2a", "&dictionaryId=12", {"Čas@12", "kuhinjska miza@12", "miza@12", "MIZAR@12"}},
        {"%2aa%2aa%2aa", "", {"pisalna miza@3", "pisalna miza@7"}},
        {"%2aa%2aa%2aa%2ab", "", {}},
        {"%2aa%2aa%2aa%2aa", "", {}}, // four a's: no headword has them
        {"%2ax%2a", "", {}},          // a letter no headword has
        {"%2ama", "", {}},            // letters that no headword has side by side at the end
        {"%3f%3f%3f", "", {"čaj@7", "Čas@12", "dom@7", "miš@3", "sir@3", "šah@3"}},
        {"%3fi%2aa", "", {"miza@3", "Miza@7", "miza@12", "pisalna miza@3", "pisalna miza@7"}},
        {"%2a%3f", "", kEverything},
        {"%2a%3fa%3f", "", {"čaj@7", "Čas@12", "mizar@7", "MIZAR@12", "šah@3"}},
    };
    for (const auto& c : cases) {
        const std::string url = "/1.0/search?licenceKey=k&query=" + c.query + c.dictionaries + "&start=0&rows=200";
        const auto doc = s_env->GetXml(url);
        EXPECT_EQ(PortalTestEnv::Headwords(doc), c.expected) << url;
        EXPECT_EQ(PortalTestEnv::Number(doc, "total"), static_cast<long long>(c.expected.size())) << url;
    }
}

// More distinct letters than the letter index names one by one: those past its limit share one
// name, so they narrow less, but every match is still exact.
TEST(ManyLettersTest, WildcardsStayExactPastTheLetterLimit) {
    PortalTestEnv env;
    std::vector<PortalTestEnv::Headword> headwords;
    const auto ideograph = [](int i) {
        const char32_t c = U'\u4E00' + static_cast<char32_t>(i);
        return std::string{static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                           static_cast<char>(0x80 | (c & 0x3F))};
    };
    for (int i = 0; i < 1100; ++i) {
        headwords.push_back({3 + 4 * (i % 3), "x" + ideograph(i) + "y"});
    }
    env.Start(env.MakeStore(headwords));
    const auto encoded = [](const std::string& text) {
        std::string out;
        for (unsigned char ch : text) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02x", ch);
            out += ch < 0x80 ? std::string(1, static_cast<char>(ch)) : hex;
        }
        return out;
    };
    for (int i : {0, 500, 1021, 1022, 1050, 1099}) {
        const std::string word = "x" + ideograph(i) + "y";
        for (const std::string& query : {"%2a" + encoded(ideograph(i)) + "%2a", "%2a" + encoded(ideograph(i)) + "y",
                                         "%3f" + encoded(ideograph(i)) + "%3f"}) {
            const auto doc = env.GetXml("/1.0/search?licenceKey=k&query=" + query + "&start=0&rows=10");
            EXPECT_EQ(PortalTestEnv::Headwords(doc),
                      std::vector<std::string>{word + "@" + std::to_string(3 + 4 * (i % 3))})
                << query;
        }
    }
    // A letter that no headword has, and one past the limit next to a letter it never follows.
    for (const std::string& query : {"%2a" + encoded(ideograph(2000)) + "%2a", "%2ay" + encoded(ideograph(1050))}) {
        const auto doc = env.GetXml("/1.0/search?licenceKey=k&query=" + query + "&start=0&rows=10");
        EXPECT_EQ(PortalTestEnv::Number(doc, "total"), 0) << query;
    }
}

TEST_F(MatchingTest, OrderIsTheRankInTheGlobalOrder) {
    const auto all = s_env->GetXml("/1.0/search?licenceKey=k&query=%2a&start=0&rows=200");
    const auto orders = PortalTestEnv::Orders(all);
    ASSERT_EQ(orders.size(), kEverything.size());
    for (size_t i = 0; i < orders.size(); ++i) {
        EXPECT_EQ(orders[i], static_cast<long long>(i));
    }
    // A restricted result keeps the global order keys.
    const auto some = s_env->GetXml("/1.0/search?licenceKey=k&query=%c4%8d&dictionaryId=12&start=0&rows=200");
    EXPECT_EQ(PortalTestEnv::Orders(some), std::vector<long long>{4});
}

struct LocateCase {
    std::string headword;
    std::string query; // "" leaves the parameter out
    std::string dictionaries;
    long long row;
    std::string hit; // expected hit at that row, empty when none
};

TEST_F(MatchingTest, EntryIndexTable) {
    const std::vector<LocateCase> cases = {
        {"mi%2a", "mi", "", 1, "mi@7"}, // "kuhinjska miza" comes first but does not begin with mi
        {"miza%2a", "miza", "", 1, "miza@3"},
        {"%c4%8d%2a", "", "", 3, "čaj@7"}, // č* in the list of everything
        {"%c4%8da%2a", "", "", 3, "čaj@7"},
        {"%c4%8de%2a", "", "", 5, "čebela@3"},
        {"MIZAR%2a", "", "", 13, "mizar@7"},
        {"%2a", "", "", 0, "avto-moto@7"},
        {"%2a", "miza", "", 0, "kuhinjska miza@12"},
        {"mi%2a", "mi", "&dictionaryId=3", 0, "miš@3"},
        {"pisalna%20m%2a", "miza", "", 6, "pisalna miza@3"},
        {"%3fola%2a", "", "", 20, "šola@7"},
        {"x%2a", "", "", -1, ""},
        {"miza%2a", "miza", "&dictionaryId=99", -1, ""},
        {"%c5%be%2a", "", "&dictionaryId=3", 7, "ženska@3"}, // ž* in dictionary 3 alone
    };
    for (const auto& c : cases) {
        std::string url = "/1.0/search/entry-index?licenceKey=k&headword=" + c.headword;
        if (!c.query.empty()) {
            url += "&query=" + c.query;
        }
        url += c.dictionaries;
        const auto doc = s_env->GetXml(url);
        EXPECT_EQ(PortalTestEnv::Number(doc, "relative_index"), c.row) << url;
        if (c.row < 0) {
            EXPECT_FALSE(doc.select_node("//selected_order")) << url;
            continue;
        }
        // The row and the order name the same hit of the query's result.
        const std::string page = "/1.0/search?licenceKey=k&query=" + (c.query.empty() ? "%2a" : c.query) +
                                 c.dictionaries + "&start=" + std::to_string(c.row) + "&rows=1";
        const auto hit = s_env->GetXml(page);
        ASSERT_EQ(PortalTestEnv::Headwords(hit), std::vector<std::string>{c.hit}) << url;
        EXPECT_EQ(PortalTestEnv::Number(doc, "selected_order"), PortalTestEnv::Orders(hit)[0]) << url;
    }
}

} // namespace
