#include "ServiceTestSupport.h"

#include "tests/support/PortalFixtures.h"

#include <gtest/gtest.h>

using namespace PortalFixtures;

namespace {

TEST(SearchProtocolTest, SearchReadsTotalAndHitsInAnswerOrder) {
    ClientOnServer c;
    c.server.Route("/1.0/search",
                   TestServer::Reply{200, SearchXml(5, {{"miza", 70, 11, 900}, {"mizar", 58, 12, 901}})});
    std::vector<CZadetek> page;
    EXPECT_EQ(c.api.ApiSearch(QStringLiteral("miza"), 0, 200, page), 5);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[1].m_strHeadword.toStdString(), "mizar");
    EXPECT_EQ(page[1].m_nDictionaryId, 58);
    EXPECT_EQ(page[1].m_nEntryId, 12);
    EXPECT_EQ(page[1].m_nOrder, 901);
    EXPECT_EQ(c.api.m_nWindowFirst, 0);
    EXPECT_EQ(c.api.m_nWindowLast, 1);
    EXPECT_EQ(c.api.m_hits[1].m_nRow, 1);
    EXPECT_EQ(c.api.m_nBusy, 0);
}

TEST(SearchProtocolTest, ChildOrderDoesNotMatterAndMissingTotalReadsZero) {
    ClientOnServer c;
    c.server.Route("/1.0/search", TestServer::Reply{200, "<x><entry><order>3</order><entry_id>2</entry_id>"
                                                         "<headword> a <i>b</i></headword><dictionary_id>1"
                                                         "</dictionary_id></entry><entry/></x>"});
    std::vector<CZadetek> page;
    EXPECT_EQ(c.api.ApiSearch(QString(), 0, 200, page), 0);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].m_strHeadword.toStdString(), " a b");
    EXPECT_EQ(page[0].m_nOrder, 3);
    EXPECT_EQ(page[1].m_strHeadword.toStdString(), "");
    EXPECT_EQ(page[1].m_nOrder, 0);
    EXPECT_EQ(c.server.RequestsTo("/1.0/search").at(0), "/1.0/search?licenceKey=KEY&query=%2a&start=0&rows=200");
}

TEST(SearchProtocolTest, EntryIndexStoresOnlyWhatIsPresent) {
    ClientOnServer c;
    c.server.Route("/1.0/search/entry-index", TestServer::Reply{200, "<r><relative_index>-1</relative_index></r>"});
    int order = 77, index = 88;
    c.api.ApiEntryIndex(QStringLiteral("mi"), QStringLiteral("mi*"), order, index);
    EXPECT_EQ(order, 77);
    EXPECT_EQ(index, -1);
    c.server.Route("/1.0/search/entry-index", TestServer::Reply{200, EntryIndexXml(4711, 12)});
    c.api.ApiEntryIndex(QStringLiteral("mi"), QStringLiteral("mi*"), order, index);
    EXPECT_EQ(order, 4711);
    EXPECT_EQ(index, 12);
    EXPECT_EQ(c.api.m_nBusy, 0);
}

TEST(SearchProtocolTest, SelectionOrderIsTheRequestOrder) {
    ClientOnServer c;
    c.server.Route("/1.0/search", TestServer::Reply{200, SearchXml(0, {})});
    for (int id : {7, 3, 12}) {
        CSlovar d;
        d.m_nId = id;
        c.api.m_selection.push_back(d);
    }
    std::vector<CZadetek> page;
    c.api.ApiSearch(QStringLiteral("x"), 0, 200, page);
    EXPECT_EQ(c.server.RequestsTo("/1.0/search").at(0),
              "/1.0/search?licenceKey=KEY&query=x&dictionaryId=7&dictionaryId=3&dictionaryId=12&start=0&rows=200");
}

} // namespace
