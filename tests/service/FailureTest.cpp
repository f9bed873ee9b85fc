// Every way a request can fail ends in the endpoint's empty result with the busy counter back
// at 0, and leaves a record of why that the window and the command-line client put into words.
#include "ServiceTestSupport.h"

#include "tests/support/PortalFixtures.h"

#include <gtest/gtest.h>

using namespace PortalFixtures;

namespace {

enum class Failure {
    Refused,
    ErrorStatus,
    NotXml,
    MissingElements,
    TooSlow,
    DroppedMidBody,
    Truncated,
    TooLarge,
    SlowDrip,
    BrokenUtf8
};

// A search answer of about `bytes` bytes.
std::string LargeSearchXml(size_t bytes) {
    std::vector<Hit> hits;
    const Hit hit{std::string(200, 'x'), 70, 1, 1};
    for (size_t size = 0; size < bytes; size += hit.headword.size() + 120)
        hits.push_back(hit);
    return SearchXml(int(hits.size()), hits);
}

struct FailureCase {
    Failure failure;
    LoadFailure::Kind kind;
    const char* text; // what the count label would say
};

class FailureTest : public ::testing::TestWithParam<FailureCase> {
protected:
    ClientOnServer c;

    void SetUp() override {
        TestServer::Reply reply;
        switch (GetParam().failure) {
        case Failure::Refused:
            // Nothing listens on port 1 of the loopback: the connection is refused at once.
            c.api.m_strBaseUrl = QStringLiteral("http://127.0.0.1:1");
            return;
        case Failure::ErrorStatus:
            reply = {503, SearchXml(9, {{"a", 1, 1, 1}})};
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
        case Failure::DroppedMidBody:
            reply = {200, LargeSearchXml(100000)};
            reply.dropAfterBytes = 50000;
            break;
        case Failure::Truncated: {
            const std::string whole = SearchXml(9, {{"a", 1, 1, 1}, {"b", 1, 2, 2}});
            reply = {200, whole.substr(0, whole.size() / 2)};
            break;
        }
        case Failure::TooLarge:
            reply = {200, LargeSearchXml(50u << 20)};
            break;
        case Failure::SlowDrip:
            // Each piece comes soon, the whole answer never within the time-out.
            c.http->SetTimeouts(1000, 300);
            reply = {200, SearchXml(9, {{std::string(2000, 'a'), 1, 1, 1}})};
            reply.dripMs = 50;
            break;
        case Failure::BrokenUtf8:
            reply = {200, SearchXml(9, {{"miz\xC3" "(a \xFF", 1, 1, 1}})};
            break;
        }
        for (const char* path : {"/1.0/dictionary/list", "/1.0/search", "/1.0/search/entries-after",
                                 "/1.0/search/entry-index", "/1.0/search/get-entry", "/1.0/messages"})
            c.server.Route(path, reply);
    }

    // Each endpoint is its own action here, so that every one of them really asks.
    void ExpectRecorded() {
        EXPECT_EQ(c.api.ActionFailure().m_kind, GetParam().kind);
        EXPECT_EQ(c.api.ActionFailure().Text().toStdString(), GetParam().text);
        EXPECT_EQ(c.api.m_nBusy, 0);
        c.api.BeginAction();
    }
};

TEST_P(FailureTest, EveryEndpointGivesItsEmptyResultAndSaysWhy) {
    std::vector<CSlovar> list;
    EXPECT_EQ(c.api.ApiDictionaryList(list), 0);
    EXPECT_TRUE(c.api.m_dictionaries.empty());
    EXPECT_EQ(c.api.m_filters.at(0).m_strName.toStdString(), "Vsi slovarji"); // filters still built
    ExpectRecorded();
    EXPECT_EQ(c.api.NewSearch(QStringLiteral("a")), 0);
    EXPECT_TRUE(c.api.m_hits.empty());
    ExpectRecorded();
    int order = 5, index = 6;
    c.api.ApiEntryIndex(QStringLiteral("a"), QStringLiteral("a*"), order, index);
    EXPECT_EQ(order, 5);
    EXPECT_EQ(index, 6);
    ExpectRecorded();
    EXPECT_EQ(c.api.LocateHeadword(QStringLiteral("a"), QStringLiteral("a*")), 0);
    ExpectRecorded();
    EXPECT_EQ(c.api.ApiGetEntry(1, 1).toStdString(), "");
    ExpectRecorded();
    c.api.ApiMessages();
    EXPECT_EQ(c.api.m_messages.m_strWelcome.toStdString(), "");
    EXPECT_EQ(c.api.m_nLastMessageId, 0);
    ExpectRecorded();
    // The developers' words never carry the key.
    EXPECT_FALSE(c.api.LastLoadError().contains(QStringLiteral("KEY")));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FailureTest,
    ::testing::Values(FailureCase{Failure::Refused, LoadFailure::Kind::Unreachable, "Portal ni dosegljiv"},
                      FailureCase{Failure::ErrorStatus, LoadFailure::Kind::HttpStatus, "Napaka portala (HTTP 503)"},
                      FailureCase{Failure::NotXml, LoadFailure::Kind::NotXml, "Neveljaven odgovor portala"},
                      // Well-formed XML without the elements is an answer, if an empty one.
                      FailureCase{Failure::MissingElements, LoadFailure::Kind::None, ""},
                      FailureCase{Failure::TooSlow, LoadFailure::Kind::TimedOut, "Portal se ne odziva"},
                      FailureCase{Failure::DroppedMidBody, LoadFailure::Kind::Unreachable, "Portal ni dosegljiv"},
                      FailureCase{Failure::Truncated, LoadFailure::Kind::NotXml, "Neveljaven odgovor portala"},
                      FailureCase{Failure::TooLarge, LoadFailure::Kind::NotXml, "Neveljaven odgovor portala"},
                      FailureCase{Failure::SlowDrip, LoadFailure::Kind::TimedOut, "Portal se ne odziva"},
                      FailureCase{Failure::BrokenUtf8, LoadFailure::Kind::NotXml, "Neveljaven odgovor portala"}));

// An answer far above the limit is dropped as it arrives, whether its length is announced or not:
// what the client holds stays bounded.
TEST(ConnectionTest, AnAnswerAboveTheLimitIsDroppedAsItArrives) {
    TestServer server;
    const std::string body(50u << 20, 'x');
    server.Route("/announced", TestServer::Reply{200, body, "application/xml"});
    server.Route("/chunked", TestServer::Reply{200, body, "application/xml", true});
    server.Route("/small", TestServer::Reply{200, "<a/>"});
    HttpClient http;
    for (const char* path : {"/announced", "/chunked"}) {
        SCOPED_TRACE(path);
        const HttpClient::Response response = http.Get(server.BaseUrl() + QLatin1String(path));
        EXPECT_TRUE(response.tooLarge);
        EXPECT_FALSE(response.transferred);
        EXPECT_LT(response.body.capacity(), 1024u);
        EXPECT_EQ(LoadFailure::FromResponse(response).m_kind, LoadFailure::Kind::NotXml);
        // The same client goes on with the next answer.
        const HttpClient::Response next = http.Get(server.BaseUrl() + QStringLiteral("/small"));
        EXPECT_TRUE(next.Ok());
        EXPECT_EQ(next.body, "<a/>");
    }
}

// Well-formed XML nested a million deep is read whole, without running out of stack.
TEST(ConnectionTest, DeeplyNestedAnswersAreReadWhole) {
    ClientOnServer c;
    const size_t depth = 1000000;
    std::string nested;
    nested.reserve(depth * 7 + 200);
    for (size_t i = 0; i < depth; ++i)
        nested += "<a>";
    nested += "<total>2</total><entry><headword>mi<b>z</b>a</headword><dictionary_id>70</dictionary_id>"
              "<entry_id>5</entry_id><order>9</order></entry>";
    for (size_t i = 0; i < depth; ++i)
        nested += "</a>";
    c.server.Route("/1.0/search", TestServer::Reply{200, "<search>" + nested + "</search>"});
    EXPECT_EQ(c.api.NewSearch(QStringLiteral("miza")), 2);
    ASSERT_EQ(c.api.m_hits.size(), 1u);
    EXPECT_EQ(c.api.m_hits[0].m_strHeadword.toStdString(), "miza");
    EXPECT_EQ(c.api.m_hits[0].m_nOrder, 9);
    EXPECT_FALSE(c.api.ActionFailure().Failed());
    EXPECT_EQ(c.api.m_nBusy, 0);
}

// A body sent in chunks ends when its last chunk does; every reader takes it whole.
TEST(ConnectionTest, AnswersWithoutContentLengthAreReadToTheEnd) {
    ClientOnServer c;
    const auto chunked = [](std::string body) {
        return TestServer::Reply{200, std::move(body), "application/xml", true};
    };
    c.server.Route("/1.0/dictionary/list", chunked(DictionaryListXml(SampleCatalogue())));
    c.server.Route("/1.0/search", chunked(SearchXml(3, {{"a", 70, 1, 1}})));
    c.server.Route("/1.0/search/entry-index", chunked(EntryIndexXml(1, 2)));
    c.server.Route("/1.0/search/get-entry", chunked(EntryXml("<b>a</b>")));
    std::vector<CSlovar> list;
    EXPECT_EQ(c.api.ApiDictionaryList(list), 3);
    EXPECT_EQ(c.api.NewSearch(QStringLiteral("a")), 3);
    EXPECT_EQ(c.api.m_hits.size(), 1u);
    EXPECT_EQ(c.api.LocateHeadword(QStringLiteral("a"), QStringLiteral("a*")), 2);
    EXPECT_EQ(c.api.GetHitEntry(0, QStringLiteral("a")).toStdString(), "<b>a</b>");
    EXPECT_FALSE(c.api.ActionFailure().Failed());
}

TEST(ConnectionTest, ServerAnswersAgainAfterATimeOut) {
    ClientOnServer c;
    c.http->SetTimeouts(1000, 200);
    c.server.Route("/1.0/search", TestServer::Reply{200, SearchXml(3, {}), "application/xml", false, 600});
    EXPECT_EQ(c.api.NewSearch(QStringLiteral("a")), 0);
    EXPECT_EQ(c.api.ActionFailure().m_kind, LoadFailure::Kind::TimedOut);
    // The recovery gets time enough on any machine: it is the answer that is tested, not speed.
    c.http->SetTimeouts(10000, 60000);
    c.server.Route("/1.0/search", TestServer::Reply{200, SearchXml(3, {})});
    EXPECT_EQ(c.api.NewSearch(QStringLiteral("a")), 3);
    EXPECT_FALSE(c.api.ActionFailure().Failed());
}

} // namespace
