// A headword lookup beside the result list (the popup's): headword requests whatever the list's
// search kind, and the list's window of hits as it was.
#include "tests/service/ServiceTestSupport.h"
#include "tests/support/PortalFixtures.h"

#include <gtest/gtest.h>

namespace {

class HeadwordLookupTest : public ::testing::Test {
protected:
    // Any start/rows window of a 50-hit result is answered: each hit is the query plus its row
    // number, in dictionary 70, with that row. Rows past 49 are cut off. The entry-index always
    // returns row 7.
    void SetUp() override {
        c.server.Route("/1.0/search", [](const TestServer::Request& r) {
            const int start = std::stoi(r.Param("start"));
            std::vector<PortalFixtures::Hit> hits;
            for (int i = 0; i < std::stoi(r.Param("rows")) && start + i < 50; ++i)
                hits.push_back({r.Param("query") + std::to_string(start + i), 70, start + i, 100 + start + i});
            return TestServer::Reply{200, PortalFixtures::SearchXml(50, hits)};
        });
        c.server.Route("/1.0/search/entry-index", TestServer::Reply{200, PortalFixtures::EntryIndexXml(107, 7)});
        CSlovar dictionary;
        dictionary.m_nId = 70;
        // With dictionary 70 selected, the entry-index request carries dictionaryId=70.
        c.api.m_selection.push_back(dictionary);
    }

    ClientOnServer c;
};

// In text mode, headword calls must send no mode parameter. The headword is sent as the word with
// an encoded '*' (%2a), and the list's window, hits and text mode are left untouched.
TEST_F(HeadwordLookupTest, AskHeadwordsInTextModeAndLeaveTheWindowAsItWas) {
    c.api.SetSearchKind(CPortalApi::SearchKind::Text);
    ASSERT_EQ(c.api.NewSearch(QStringLiteral("table")), 50);
    const std::vector<CZadetek> window = c.api.m_hits;
    const int first = c.api.m_nWindowFirst, last = c.api.m_nWindowLast;
    c.server.ClearRequests();

    EXPECT_EQ(c.api.ApiHeadwordIndex(QStringLiteral("miza")), 7);
    std::vector<CZadetek> page;
    // Eleven rows from row 7 give rows 7 through 17, and the call returns the total of 50.
    EXPECT_EQ(c.api.ApiHeadwordPage(QStringLiteral("miza"), 7, 11, page), 50);
    ASSERT_EQ(page.size(), 11u);
    EXPECT_EQ(page[0].m_strHeadword, QStringLiteral("miza7"));
    EXPECT_EQ(page[0].m_nRow, 7);
    EXPECT_EQ(page[10].m_nRow, 17);

    for (const std::string& target : c.server.Requests())
        EXPECT_EQ(target.find("mode="), std::string::npos) << target;
    const std::vector<std::string> index = c.server.RequestsTo("/1.0/search/entry-index");
    ASSERT_EQ(index.size(), 1u);
    EXPECT_NE(index[0].find("headword=miza%2a"), std::string::npos) << index[0];
    EXPECT_NE(index[0].find("&query=miza"), std::string::npos) << index[0];
    EXPECT_NE(index[0].find("dictionaryId=70"), std::string::npos) << index[0];
    // The list's search goes on in its own kind, on the rows it held.
    EXPECT_EQ(c.api.m_nWindowFirst, first);
    EXPECT_EQ(c.api.m_nWindowLast, last);
    ASSERT_EQ(c.api.m_hits.size(), window.size());
    EXPECT_EQ(c.api.m_hits[3].m_strHeadword, window[3].m_strHeadword);
    EXPECT_NE(c.api.SearchUrl(QStringLiteral("x"), 0, 1).indexOf(QStringLiteral("mode=text")), -1);
}

// A row of -1 from the portal and a failed request both come back as -1.
TEST_F(HeadwordLookupTest, AWordWithoutARowIsMinusOne) {
    c.server.Route("/1.0/search/entry-index", TestServer::Reply{200, PortalFixtures::EntryIndexXml(0, -1)});
    EXPECT_EQ(c.api.ApiHeadwordIndex(QStringLiteral("xyz")), -1);
    // No answer at all is no row either.
    c.server.Route("/1.0/search/entry-index", TestServer::Reply{500, "<error/>"});
    EXPECT_EQ(c.api.ApiHeadwordIndex(QStringLiteral("xyz")), -1);
}

} // namespace
