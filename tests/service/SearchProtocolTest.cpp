/*
 * Checks that the portal client builds the search, entry-index and entries-after requests and
 * reads their XML answers into hits, totals, window fields and failures. Each test gets a fresh
 * ClientOnServer whose TestServer either answers a path with a fixed Reply set by Route or through
 * FakePortal, which computes pages from the query parameters. The server records every path with
 * its query string as sent, so URLs are compared character for character, parameter order and
 * percent-escaping included. m_nBusy returning to 0 checks that each call closes what it opened.
 */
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
    // The returned number is the answer's total of 5, not the two entries that came back.
    EXPECT_EQ(c.api.ApiSearch(QStringLiteral("miza"), 0, 200, page), 5);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[1].m_strHeadword.toStdString(), "mizar");
    EXPECT_EQ(page[1].m_nDictionaryId, 58);
    EXPECT_EQ(page[1].m_nEntryId, 12);
    EXPECT_EQ(page[1].m_nOrder, 901);
    // The window holds rows 0 to 1, and each hit knows its row in the whole result.
    EXPECT_EQ(c.api.m_nWindowFirst, 0);
    EXPECT_EQ(c.api.m_nWindowLast, 1);
    EXPECT_EQ(c.api.m_hits[1].m_nRow, 1);
    EXPECT_EQ(c.api.m_nBusy, 0);
}

TEST(SearchProtocolTest, ChildOrderDoesNotMatterAndMissingTotalReadsZero) {
    ClientOnServer c;
    // The elements of an entry are found by name in any order, and the root and list element names
    // are not checked. The second, empty entry still counts as a hit.
    c.server.Route("/1.0/search", TestServer::Reply{200, "<x><entry><order>3</order><entry_id>2</entry_id>"
                                                         "<headword> a <i>b</i></headword><dictionary_id>1"
                                                         "</dictionary_id></entry><entry/></x>"});
    std::vector<CZadetek> page;
    EXPECT_EQ(c.api.ApiSearch(QString(), 0, 200, page), 0);
    ASSERT_EQ(page.size(), 2u);
    // The headword joins its own text with the text inside <i>, and the leading blank is kept.
    EXPECT_EQ(page[0].m_strHeadword.toStdString(), " a b");
    EXPECT_EQ(page[0].m_nOrder, 3);
    EXPECT_EQ(page[1].m_strHeadword.toStdString(), "");
    // An entry with no children reads as an empty headword and order 0.
    EXPECT_EQ(page[1].m_nOrder, 0);
    // An empty query is sent as an asterisk, escaped as %2a.
    EXPECT_EQ(c.server.RequestsTo("/1.0/search").at(0), "/1.0/search?licenceKey=KEY&query=%2a&start=0&rows=200");
}

TEST(SearchProtocolTest, EntryIndexStoresOnlyWhatIsPresent) {
    ClientOnServer c;
    c.server.Route("/1.0/search/entry-index", TestServer::Reply{200, "<r><relative_index>-1</relative_index></r>"});
    // Both values start at markers so the test can tell which ones ApiEntryIndex wrote.
    int order = 77, index = 88;
    c.api.ApiEntryIndex(QStringLiteral("mi"), QStringLiteral("mi*"), order, index);
    EXPECT_EQ(order, 77);
    // The answer has only relative_index, so order keeps 77 while index becomes -1.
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
    // Each selected dictionary adds one dictionaryId in selection order (7, 3, 12, unsorted),
    // between query and start.
    EXPECT_EQ(c.server.RequestsTo("/1.0/search").at(0),
              "/1.0/search?licenceKey=KEY&query=x&dictionaryId=7&dictionaryId=3&dictionaryId=12&start=0&rows=200");
}

// A text search is the same three requests with mode=text, and it is the kind of the search
// that began last, not the kind chosen since, that the rows of the current search are fetched in.
TEST(SearchProtocolTest, TextKindTravelsWithItsSearch) {
    ClientOnServer c;
    FakePortal portal(c.server, 1000);
    // SetSearchKind only takes effect when the next search begins. CurrentSearchKind reports the
    // kind of the search that began last, so before any search it is still Headwords.
    c.api.SetSearchKind(CPortalApi::SearchKind::Text);
    EXPECT_EQ(c.api.CurrentSearchKind(), CPortalApi::SearchKind::Headwords); // nothing searched yet
    EXPECT_EQ(c.api.NewSearch(QStringLiteral("desk table")), 1000);
    EXPECT_EQ(c.api.CurrentSearchKind(), CPortalApi::SearchKind::Text);
    c.api.LocateHeadword(QStringLiteral("desk table"), QStringLiteral("desk table*"));
    // Chosen for the next search: the rows of this one still come in text mode.
    c.api.SetSearchKind(CPortalApi::SearchKind::Headwords);
    // Row 200 lies just past the first page of rows 0 to 199, so it is fetched with entries-after,
    // starting from the order of row 199. Row 700 is far from the window, so it is fetched with a
    // plain search at start=700. Both requests still carry mode=text.
    EXPECT_FALSE(c.api.GetHitHeadword(200, QStringLiteral("desk table")).isEmpty());
    EXPECT_FALSE(c.api.GetHitHeadword(700, QStringLiteral("desk table")).isEmpty());
    EXPECT_EQ(c.server.Requests(),
              (std::vector<std::string>{
                  "/1.0/search?licenceKey=KEY&query=desk%20table&start=0&rows=200&mode=text",
                  "/1.0/search/entry-index?licenceKey=KEY&headword=desk%20table%2a&query=desk%20table&mode=text",
                  "/1.0/search/entries-after?licenceKey=KEY&query=desk%20table&start=" +
                      std::to_string(FakePortal::OrderOf(199)) + "&rows=200&mode=text",
                  "/1.0/search?licenceKey=KEY&query=desk%20table&start=700&rows=200&mode=text",
              }));
    c.server.ClearRequests();
    // A new search takes up the Headwords kind chosen at the earlier SetSearchKind call, and its
    // URL has no mode parameter.
    c.api.NewSearch(QStringLiteral("miza"));
    EXPECT_EQ(c.api.CurrentSearchKind(), CPortalApi::SearchKind::Headwords);
    EXPECT_EQ(c.server.Requests(), std::vector<std::string>{"/1.0/search?licenceKey=KEY&query=miza&start=0&rows=200"});
}

// A portal that cannot search inside entries says why; the client keeps its words.
TEST(SearchProtocolTest, AnErrorAnswerKeepsTheServiceWords) {
    ClientOnServer c;
    c.server.Route("/1.0/search", TestServer::Reply{501, "<?xml version=\"1.0\"?><error><status>501</status>"
                                                         "<message>import again</message></error>"});
    c.api.SetSearchKind(CPortalApi::SearchKind::Text);
    EXPECT_EQ(c.api.NewSearch(QStringLiteral("table")), 0);
    // Text is the client's own wording for the refusal, and LongText appends the portal's message
    // after a colon. No hits are kept.
    EXPECT_EQ(c.api.ActionFailure().m_kind, LoadFailure::Kind::HttpStatus);
    EXPECT_EQ(Utf8(c.api.ActionFailure().Text()), "Portal tega iskanja ne podpira");
    EXPECT_EQ(Utf8(c.api.ActionFailure().LongText()), "Portal tega iskanja ne podpira: import again");
    EXPECT_TRUE(c.api.m_hits.empty());
}

} // namespace
