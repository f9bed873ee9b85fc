// Search inside entries on the real dictionaries of the default catalogue (the CatalogueStore
// fixture): the reverse lookup it exists for, an English word to its Slovene one.
#include "tests/portal/support/PortalTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class CatalogueTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_env = new PortalTestEnv;
        s_env->Start(BESEDKO_CATALOGUE_STORE);
    }
    static void TearDownTestSuite() {
        delete s_env;
        s_env = nullptr;
    }

    // The rows of the first page of a search inside entries, as "headword@dictionary".
    static std::vector<std::string> FirstPage(const std::string& query, const std::string& ids, int rows = 200) {
        return PortalTestEnv::Headwords(
            s_env->GetXml("/1.0/search?licenceKey=k&mode=text&rows=" + std::to_string(rows) + "&query=" + query + ids));
    }
    static long long Row(const std::vector<std::string>& hits, const std::string& hit) {
        const auto found = std::find(hits.begin(), hits.end(), hit);
        return found == hits.end() ? -1 : found - hits.begin();
    }

    static PortalTestEnv* s_env;
};

PortalTestEnv* CatalogueTextTest::s_env = nullptr;

// Near the top, alone and among GCIDE's hundreds of articles that name a table. The page is as
// long as a page may be, so that a "miza" pushed down the list is found there, not missed.
TEST_F(CatalogueTextTest, TableFindsMizaNearTheTopInTheSloveneEnglishDictionary) {
    const long long alone = Row(FirstPage("table", "&dictionaryId=70", 1000), "miza@70");
    EXPECT_GE(alone, 0);
    EXPECT_LT(alone, 10);
    // The filter a first start makes: GCIDE and the Slovene-English dictionary.
    const auto preset = FirstPage("table", "&dictionaryId=58&dictionaryId=70", 1000);
    EXPECT_GT(preset.size(), 200u) << "the first page of 200 rows would hold every hit";
    const long long row = Row(preset, "miza@70");
    EXPECT_GE(row, 0);
    EXPECT_LT(row, 10);
}

TEST_F(CatalogueTextTest, AnArticleIsFoundUnderItsOwnHeadword) {
    // GCIDE's article "Table" also explains "Table linen", "Abacus table" and more; it is one
    // hit, under "Table".
    const auto hits = FirstPage("%22table%20linen%22", "&dictionaryId=58");
    EXPECT_GE(Row(hits, "Table@58"), 0);
    EXPECT_EQ(Row(hits, "Table linen@58"), -1);
    EXPECT_EQ(Row(hits, "Abacus table@58"), -1);
}

TEST_F(CatalogueTextTest, ASloveneWordWithoutCaronsIsFound) {
    EXPECT_GE(Row(FirstPage("casa", "&dictionaryId=70"), "čaša@70"), 0);
}

} // namespace
