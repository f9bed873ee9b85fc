// Every way a request can fail ends in the endpoint's empty result, with nothing reported and
// the busy counter back at 0.
#include "ServiceTestSupport.h"

#include "tests/support/PortalFixtures.h"

#include <gtest/gtest.h>

using namespace PortalFixtures;

namespace {

enum class Failure { Refused, ErrorStatus, NotXml, MissingElements, TooSlow, NoContentLength };

class FailureTest : public ::testing::TestWithParam<Failure> {
protected:
    ClientOnServer c;

    void SetUp() override {
        TestServer::Reply reply;
        switch (GetParam()) {
        case Failure::Refused:
            // Nothing listens on port 1 of the loopback: the connection is refused at once.
            c.api.m_strBaseUrl = QStringLiteral("http://127.0.0.1:1");
            return;
        case Failure::ErrorStatus:
            reply = {500, SearchXml(9, {{"a", 1, 1, 1}})};
            break;
        case Failure::NotXml:
            reply = {200, "<html><body>Napaka<br></body>", "text/html"};
            break;
        case Failure::MissingElements:
            reply = {200, "<?xml version=\"1.0\"?><nothing/>"};
            break;
        case Failure::TooSlow:
            c.http->SetTimeouts(1000, 200);
            reply = {200, SearchXml(9, {{"a", 1, 1, 1}}), "application/xml", false, 600};
            break;
        case Failure::NoContentLength:
            // Not a failure for XML answers: the body ends when the connection closes.
            return;
        }
        for (const char* path : {"/1.0/dictionary/list", "/1.0/search", "/1.0/search/entries-after",
                                 "/1.0/search/entry-index", "/1.0/search/get-entry", "/1.0/messages"})
            c.server.Route(path, reply);
    }
};

TEST_P(FailureTest, EveryEndpointGivesItsEmptyResult) {
    if (GetParam() == Failure::NoContentLength)
        GTEST_SKIP() << "covered by the test below";
    std::vector<CSlovar> list;
    EXPECT_EQ(c.api.ApiDictionaryList(list), 0);
    EXPECT_TRUE(c.api.m_dictionaries.empty());
    EXPECT_EQ(c.api.m_filters.at(0).m_strName.toStdString(), "Vsi slovarji"); // filters still built
    EXPECT_EQ(c.api.NewSearch(QStringLiteral("a")), 0);
    EXPECT_TRUE(c.api.m_hits.empty());
    int order = 5, index = 6;
    c.api.ApiEntryIndex(QStringLiteral("a"), QStringLiteral("a*"), order, index);
    EXPECT_EQ(order, 5);
    EXPECT_EQ(index, 6);
    EXPECT_EQ(c.api.LocateHeadword(QStringLiteral("a"), QStringLiteral("a*")), 0);
    EXPECT_EQ(c.api.ApiGetEntry(1, 1).toStdString(), "");
    c.api.ApiMessages();
    EXPECT_EQ(c.api.m_messages.m_strWelcome.toStdString(), "");
    EXPECT_EQ(c.api.m_nLastMessageId, 0);
    EXPECT_EQ(c.api.m_nBusy, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FailureTest,
                         ::testing::Values(Failure::Refused, Failure::ErrorStatus, Failure::NotXml,
                                           Failure::MissingElements, Failure::TooSlow));

TEST(ConnectionTest, AnswerWithoutContentLengthIsReadToTheEnd) {
    ClientOnServer c;
    c.server.Route("/1.0/search", TestServer::Reply{200, SearchXml(3, {{"a", 1, 1, 1}}), "application/xml", true});
    EXPECT_EQ(c.api.NewSearch(QStringLiteral("a")), 3);
    EXPECT_EQ(c.api.m_hits.size(), 1u);
}

TEST(ConnectionTest, ServerAnswersAgainAfterATimeOut) {
    ClientOnServer c;
    c.http->SetTimeouts(1000, 200);
    c.server.Route("/1.0/search", TestServer::Reply{200, SearchXml(3, {}), "application/xml", false, 600});
    EXPECT_EQ(c.api.NewSearch(QStringLiteral("a")), 0);
    c.server.Route("/1.0/search", TestServer::Reply{200, SearchXml(3, {})});
    EXPECT_EQ(c.api.NewSearch(QStringLiteral("a")), 3);
}

} // namespace
