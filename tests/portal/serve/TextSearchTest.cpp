// Search inside entries (`mode=text` on the three search requests) on small stores made for the
// test: ranking, phrases, folding, paging, a store of an older import, and bad input.
#include "portal/text/MarkupText.h"
#include "tests/portal/support/PortalTestEnv.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <set>

namespace {

using Entry = PortalTestEnv::Entry;

std::string TextUrl(const std::string& endpoint, const std::string& query, const std::string& more = "") {
    return "/1.0/search" + endpoint + "?licenceKey=k&mode=text&query=" + MarkupText::PercentEncode(query) + more;
}

// A few entries of a bilingual dictionary and of an English one, as the real ones read.
std::vector<Entry> FurnitureEntries() {
    return {
        {3, "miza", "desk, table"},
        {3, "pohištvo",
         "chairs, cupboards, beds and shelves, with a table that stands in the middle of the room among lamps and "
         "rugs"},
        {3, "čaša", "a glass, a cup"},
        {7, "table", "a piece of furniture"},
        {7, "tabela", "table, chart"},
        {7, "Casa", "a house\nsee also: home"},
        {12, "omara", "cupboard"},
    };
}

class TextSearchTest : public ::testing::Test {
protected:
    std::vector<std::string> Hits(const std::string& query, const std::string& more = "") {
        return PortalTestEnv::Headwords(m_env.GetXml(TextUrl("", query, more)));
    }

    PortalTestEnv m_env;
};

TEST_F(TextSearchTest, ShortEntriesThatNameTheWordEarlyComeFirst) {
    m_env.Start(m_env.MakeEntryStore(FurnitureEntries()));
    // The entry of the word itself, then the short ones in the order the word stands in them,
    // then the long one that names it in passing.
    EXPECT_EQ(Hits("table"), (std::vector<std::string>{"table@7", "tabela@7", "miza@3", "pohištvo@3"}));
    EXPECT_EQ(Hits("table", "&dictionaryId=3"), (std::vector<std::string>{"miza@3", "pohištvo@3"}));
    EXPECT_EQ(Hits("cupboard"), (std::vector<std::string>{"omara@12"})); // "cupboards" is another word
}

TEST_F(TextSearchTest, TheEntryOfASearchedWordComesBeforeThoseThatMentionIt) {
    m_env.Start(m_env.MakeEntryStore({
        {3, "water monkey", "water, a jar"},
        {3, "fountain", "water water water"},
        {7, "Water", "the clear liquid of rivers, lakes and seas, which people and animals drink; pure water"},
        {12, "čaša", "a glass for wine or water, a cup"},
        {12, "vino", "casa casa, wine"},
    }));
    // Short entries that name the word early score higher; the word's own entry comes first all
    // the same, then the others by their scores, as they come without it.
    const auto water = Hits("water");
    ASSERT_EQ(water.size(), 4u);
    EXPECT_EQ(water.front(), "Water@7");
    EXPECT_EQ(std::vector<std::string>(water.begin() + 1, water.end()),
              Hits("water", "&dictionaryId=3&dictionaryId=12"));
    EXPECT_EQ(Hits("WATER"), water);
    // A phrase names the entry of the phrase; marks do not count: "casa" is "čaša", whose entry
    // comes before the shorter "vino" that says "casa" twice.
    EXPECT_EQ(Hits("\"water monkey\"").front(), "water monkey@3");
    EXPECT_EQ(Hits("casa"), (std::vector<std::string>{"čaša@12", "vino@12"}));
    // A word that no headword is: the scores alone.
    EXPECT_EQ(Hits("wine"), (std::vector<std::string>{"vino@12", "čaša@12"}));
}

TEST_F(TextSearchTest, EveryWordMustOccurAndAQuotedPhraseInItsOrder) {
    m_env.Start(m_env.MakeEntryStore(FurnitureEntries()));
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"desk table", {"miza@3"}},
        {"table desk", {"miza@3"}},
        {"\"desk table\"", {"miza@3"}}, // the comma between them is no word
        {"\"table desk\"", {}},
        {"table \"piece of\"", {"table@7"}},
        {"\"of piece\" table", {}},
        {"see also home", {"Casa@7"}}, // words of another paragraph of the same entry
        {"desk chart", {}},
    };
    for (const auto& [query, expected] : cases) {
        EXPECT_EQ(Hits(query), expected) << query;
    }
}

TEST_F(TextSearchTest, CaseAndDiacriticsDoNotCount) {
    m_env.Start(m_env.MakeEntryStore(FurnitureEntries()));
    for (const char* query : {"miza", "Miza", "MIZA", "mízá"}) {
        EXPECT_EQ(Hits(query), (std::vector<std::string>{"miza@3"})) << query;
    }
    // Without carons the Slovene word is found, and with them the word that has none.
    for (const char* query : {"casa", "čaša", "ČAŠA", "Časa"}) {
        const auto hits = Hits(query);
        EXPECT_EQ(std::set<std::string>(hits.begin(), hits.end()), (std::set<std::string>{"čaša@3", "Casa@7"}))
            << query;
    }
}

TEST_F(TextSearchTest, ATextOfSeveralEntriesIsOneHitUnderTheHeadwordItsHeadingNames) {
    m_env.Start(m_env.MakeEntryStore({
        {7, "Table", "a flat top on legs\nTable linen: cloth for a table"},
        {7, "Abacus table", "=0"}, // before "Table" in the global order
        {7, "Table linen", "=0"},
    }));
    EXPECT_EQ(Hits("linen"), (std::vector<std::string>{"Table@7"}));
    // Headword search still finds every entry.
    EXPECT_EQ(PortalTestEnv::Headwords(m_env.GetXml("/1.0/search?licenceKey=k&query=table")).size(), 3u);
}

TEST_F(TextSearchTest, EqualScoresFollowTheGlobalOrder) {
    // The same text under different headwords of one word each: the same length, the word in
    // the same place.
    m_env.Start(m_env.MakeEntryStore({
        {12, "žaba", "beseda ena"},
        {3, "cesta", "beseda ena"},
        {7, "čebela", "beseda ena"},
        {3, "avto", "beseda ena"},
    }));
    EXPECT_EQ(Hits("beseda"), (std::vector<std::string>{"avto@3", "cesta@3", "čebela@7", "žaba@12"}));
}

TEST_F(TextSearchTest, DeepPagesAndContinuationsFollowTheFirstPage) {
    // 600 texts with the word "beseda" at different places and different lengths, so that the
    // relevance order is far from the headword order.
    std::vector<Entry> entries;
    for (int i = 0; i < 600; ++i) {
        std::string body;
        for (int w = 0; w < (i * 7) % 23; ++w) {
            body += "polnilo" + std::to_string(w) + " ";
        }
        body += (i % 5 == 0) ? "beseda in beseda" : "beseda";
        for (int w = 0; w < (i * 11) % 17; ++w) {
            body += " rep" + std::to_string(w);
        }
        entries.push_back({3 + 4 * (i % 3) + (i % 3 == 2 ? 1 : 0), "geslo " + std::to_string(1000 - i), body});
    }
    entries.push_back({7, "brez", "ni je"});
    m_env.Start(m_env.MakeEntryStore(entries));

    for (const std::string ids : {"", "&dictionaryId=7", "&dictionaryId=12&dictionaryId=3"}) {
        SCOPED_TRACE("ids" + ids);
        const auto whole = m_env.GetXml(TextUrl("", "beseda", ids + "&start=0&rows=1000"));
        const std::vector<std::string> all = PortalTestEnv::Headwords(whole);
        ASSERT_EQ(PortalTestEnv::Number(whole, "total"), static_cast<long long>(all.size()));
        ASSERT_GE(all.size(), 200u);
        const auto orders = PortalTestEnv::Orders(whole);
        for (size_t row = 0; row < orders.size(); ++row) {
            ASSERT_EQ(orders[row], static_cast<long long>(row)); // a hit's order is its row
        }

        std::vector<std::string> jumps;
        for (size_t start = 0; start < all.size(); start += 70) {
            const auto page = Hits("beseda", ids + "&start=" + std::to_string(start) + "&rows=70");
            jumps.insert(jumps.end(), page.begin(), page.end());
        }
        EXPECT_EQ(jumps, all);

        auto page = m_env.GetXml(TextUrl("", "beseda", ids + "&rows=50"));
        std::vector<std::string> walked = PortalTestEnv::Headwords(page);
        for (int guard = 0; guard < 100; ++guard) {
            const auto last = PortalTestEnv::Orders(page);
            ASSERT_FALSE(last.empty());
            page = m_env.GetXml(
                TextUrl("/entries-after", "beseda", ids + "&rows=50&start=" + std::to_string(last.back())));
            EXPECT_EQ(PortalTestEnv::Number(page, "total"), static_cast<long long>(all.size()));
            const auto more = PortalTestEnv::Headwords(page);
            if (more.empty()) {
                break;
            }
            walked.insert(walked.end(), more.begin(), more.end());
        }
        EXPECT_EQ(walked, all);

        const auto beyond = m_env.GetXml(TextUrl("", "beseda", ids + "&start=" + std::to_string(all.size())));
        EXPECT_EQ(PortalTestEnv::Number(beyond, "total"), static_cast<long long>(all.size()));
        EXPECT_TRUE(PortalTestEnv::Headwords(beyond).empty());

        // The list is positioned on the best hit.
        const auto located = m_env.GetXml(TextUrl("/entry-index", "beseda", ids + "&headword=beseda%2a"));
        EXPECT_EQ(PortalTestEnv::Number(located, "relative_index"), 0);
    }
    const auto none = m_env.GetXml(TextUrl("/entry-index", "nikjer", "&headword=nikjer%2a"));
    EXPECT_EQ(PortalTestEnv::Number(none, "relative_index"), -1);
    EXPECT_EQ(PortalTestEnv::Number(none, "selected_order"), -999); // absent
}

TEST_F(TextSearchTest, AStoreWithoutTheIndexServesHeadwordsAndAsksForANewImport) {
    const std::string db = m_env.MakeEntryStore(FurnitureEntries());
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(handle, "DROP TABLE fulltext; DROP TABLE fulltext_info;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(handle);
    m_env.Start(db);

    EXPECT_EQ(PortalTestEnv::Headwords(m_env.GetXml("/1.0/search?licenceKey=k&query=miza")),
              (std::vector<std::string>{"miza@3"}));
    for (const std::string endpoint : {"", "/entries-after", "/entry-index"}) {
        const auto answer = m_env.Get(TextUrl(endpoint, "table", "&start=0&headword=table%2a"));
        EXPECT_EQ(answer.status, 501) << endpoint;
        EXPECT_NE(answer.body.find("besedko-portal import"), std::string::npos) << answer.body;
    }
    EXPECT_EQ(PortalTestEnv::Headwords(m_env.GetXml("/1.0/search?licenceKey=k&query=tab&mode=headword")),
              (std::vector<std::string>{"tabela@7", "table@7"}));
}

TEST_F(TextSearchTest, BadInputGetsAClearAnswerAndNoIndexSyntax) {
    m_env.Start(m_env.MakeEntryStore(FurnitureEntries()));
    std::string manyWords;
    for (int i = 0; i < 17; ++i) {
        manyWords += "beseda" + std::to_string(i) + " ";
    }
    struct Case {
        std::string query;
        int status;
        long long total; // -1: not checked
    };
    const std::vector<Case> cases = {
        {"", 200, 0},
        {"*", 200, 0},
        {"\"", 200, 0},
        {"\"\"", 200, 0},
        {"!!! ... ??? -- :: ()", 200, 0}, // only characters that are no words
        {"miza*", 200, 1},
        {"-miza", 200, 1},
        {"(miza)", 200, 1},
        {"\"miza", 200, 1},        // a quote left open
        {"desk\"table", 200, 1},   // a quote inside
        {"fulltext:miza", 200, 0}, // no column filter: "fulltext" is a word, and no text has it
        {"body:miza", 200, 0},
        {"NEAR(miza desk)", 200, 0}, // "near" too
        {"miza AND desk", 200, 0},
        {"miza OR table", 200, 0},
        {"miza NOT desk", 200, 0},
        {"^miza", 200, 1},
        {"mi\xC5za", 200, -1}, // not UTF-8
        {manyWords, 400, -1},
        {std::string(1000, 'a'), 400, -1},
        {std::string(10240, 'a'), 414, -1}, // longer than a request line may be
    };
    for (const Case& c : cases) {
        for (const std::string endpoint : {"", "/entries-after", "/entry-index"}) {
            const auto answer = m_env.Get(TextUrl(endpoint, c.query, "&start=0&headword=x"));
            EXPECT_EQ(answer.status, c.status) << endpoint << " " << c.query << "\n" << answer.body;
            pugi::xml_document doc;
            EXPECT_TRUE(doc.load_buffer(answer.body.data(), answer.body.size())) << c.query;
            if (c.status != 200) {
                EXPECT_FALSE(std::string(doc.select_node("//message").node().text().get()).empty()) << c.query;
            } else if (c.total >= 0 && endpoint.empty()) {
                EXPECT_EQ(PortalTestEnv::Number(doc, "total"), c.total) << c.query;
            }
        }
    }
    EXPECT_EQ(m_env.Get("/1.0/search?licenceKey=k&mode=texts&query=miza").status, 400);
    EXPECT_EQ(Hits("miza"), (std::vector<std::string>{"miza@3"})); // and it goes on serving
}

} // namespace
