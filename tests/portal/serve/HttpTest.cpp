// The HTTP rules that the client, browsers and HAProxy rely on, read from the bytes of the
// answers to raw requests, given in memory and over a real socket: keep-alive, pipelining, HEAD,
// interim answers, the statuses of requests the service will not take, and how a target's path
// and parameters are decoded.
#include "portal/serve/HttpExchange.h"
#include "portal/serve/HttpRequest.h"
#include "portal/serve/HttpServer.h"
#include "tests/portal/serve/SocketClient.h"
#include "tests/portal/support/PortalTestEnv.h"

#include <gtest/gtest.h>

#include <map>

using namespace std::chrono_literals;

namespace {

// One parsed answer. A status of 0 means the bytes did not start as an HTTP/1.1 answer or had no
// blank line closing the head, so a case can tell "nothing usable came back" from any real status.
struct RawAnswer {
    int status = 0;
    std::map<std::string, std::string> fields; // names in lower case
    std::string body;
    // Field gives "" both for an absent field and for an empty one, so the tables use "" for "no
    // such field"; Has is what tells the two apart.
    bool Has(const std::string& name) const { return fields.count(name) > 0; }
    std::string Field(const std::string& name) const { return Has(name) ? fields.at(name) : std::string(); }
};

// Parses only the first answer in the bytes. There is no Content-Length framing, so the body is
// everything after the first blank line. When two answers arrive together, the second lands in the
// body, and a Content-Length that no longer equals the body size shows it.
RawAnswer ReadAnswer(const std::string& bytes) {
    RawAnswer answer;
    const size_t end = bytes.find("\r\n\r\n");
    // rfind with position 0 is a prefix test. Both a missing prefix and an unfinished head give
    // the default answer with status 0.
    if (bytes.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) {
        return answer;
    }
    // The status is the three characters after "HTTP/1.1 ": for "HTTP/1.1 404 Not Found",
    // substr(9, 3) is "404".
    answer.status = std::stoi(bytes.substr(9, 3));
    // Skips the status line. With no fields, that line's CRLF is the one at end, so line becomes
    // end + 2 and the loop never runs.
    size_t line = bytes.find("\r\n") + 2;
    while (line < end) {
        const size_t next = bytes.find("\r\n", line);
        const std::string field = bytes.substr(line, next - line);
        const size_t colon = field.find(':');
        std::string name = field.substr(0, colon);
        // Names are lower-cased so the tests can look fields up in one spelling whatever case the
        // server writes.
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // The value is taken after a colon and one blank. A repeated field keeps only its last
        // value, because the map entry is overwritten.
        answer.fields[name] = field.substr(colon + 2);
        line = next + 2;
    }
    answer.body = bytes.substr(end + 4);
    return answer;
}

// Each case fixes what SetTarget must accept and how it splits and decodes the target into path
// and params. For example, %u escapes become UTF-8, malformed escapes stay literal and empty names
// are dropped. When a name has several '=', the value after the last one is kept, and the fragment
// is cut before any '?' inside it.
TEST(HttpRequestTest, TargetsAreDecodedAsTheyAlwaysWere) {
    struct Case {
        std::string target;
        bool valid;
        std::string path;
        HttpRequest::Fields params;
    };
    const std::vector<Case> cases = {
        {"/a?b=1", true, "/a", {{"b", "1"}}},
        {"/Search.aspx/a+b%20c", true, "/Search.aspx/a+b c", {}}, // '+' is a blank only in the query
        {"/x?q=mi+za&r=%C4%8d", true, "/x", {{"q", "mi za"}, {"r", "\xC4\x8D"}}},
        {"/x?q=%u010D%u00e1", true, "/x", {{"q", "\xC4\x8D\xC3\xA1"}}},
        {"/x?q=%uD800x", true, "/x", {{"q", "x"}}}, // a lone surrogate is dropped
        {"/x?q=%zz%2&r=50%", true, "/x", {{"q", "%zz%2"}, {"r", "50%"}}},
        {"/x?q=a%00b", true, "/x", {{"q", std::string("a\0b", 3)}}},
        {"/x?a=b=c&&d&", true, "/x", {{"a", "c"}, {"d", ""}}},
        {"/x?=v&===", true, "/x", {{"v", ""}}},
        {"/x?x=1&x=1&x=2&x=1", true, "/x", {{"x", "1"}, {"x", "2"}}}, // a repeated pair counts once
        {"/x?%71uery=ab", true, "/x", {{"query", "ab"}}},
        {"/a#frag?b=1", true, "/a", {}},
        {"/a?b=1#c=2", true, "/a", {{"b", "1"}}},
        {"?a=1", true, "a=1", {}},
        {"/a??b=1", true, "/a", {{"b", "1"}}},
        {"/a?b?c", false, "", {}},
        {"/1.0/dictionary%2Flist", true, "/1.0/dictionary/list", {}},
    };
    // ASSERT stops at the first target whose acceptance differs. Path and params are checked only
    // for targets that are accepted.
    for (const Case& c : cases) {
        HttpRequest request;
        ASSERT_EQ(request.SetTarget(c.target), c.valid) << c.target;
        if (c.valid) {
            EXPECT_EQ(request.path, c.path) << c.target;
            EXPECT_EQ(request.params, c.params) << c.target;
        }
    }
    // "id" appears as 3, 7 and 3. The repeated pair counts once, so there are 2 values: index 1 is
    // "7" and index 2 is past the end, giving "". Parameter names are matched with case, so "q"
    // does not answer for "Q". Header lookup ignores case and returns the first match.
    HttpRequest request;
    ASSERT_TRUE(request.SetTarget("/x?id=3&q=a&id=7&id=3"));
    EXPECT_EQ(request.ParamCount("id"), 2u);
    EXPECT_EQ(request.Param("id", 1), "7");
    EXPECT_EQ(request.Param("id", 2), "");
    EXPECT_FALSE(request.HasParam("Q"));
    request.headers = {{"hOsT", "example.org"}, {"Host", "second"}};
    EXPECT_EQ(request.Header("Host"), "example.org");
}

// "bytes=" and ranges as before; anything else is answered 416.
TEST(HttpRequestTest, ARangeIsTakenByItsOldForm) {
    // Open ends on either side, and even "bytes=-", are taken, as are blanks after a comma.
    for (const char* good : {"bytes=0-9", "bytes=5-", "bytes=-3", "bytes=-", "bytes=0-0,2-2, 4-4", "bytes=7-7"}) {
        EXPECT_TRUE(HttpExchange::IsByteRange(good)) << good;
    }
    // Rejected forms: a first position above the last, a blank before a comma, a trailing comma, a
    // unit name in another case, and a position too large for a number.
    for (const char* bad : {"", "bytes", "bytes=", "lines=1-2", "Bytes=0-1", "bytes=9-2", "bytes=a-b", "bytes=0-1 ,2-3",
                            "bytes=0-1,", "bytes=99999999999999999999-"}) {
        EXPECT_FALSE(HttpExchange::IsByteRange(bad)) << bad;
    }
}

// The thousandth answer on one connection closes it, as it always has.
TEST(HttpExchangeTest, AConnectionServesAThousandRequests) {
    // The handler answers every request with "x". The call only matters for the keep-alive
    // decision, which depends on the count passed as the last argument.
    const HttpExchange exchange(
        {}, [](const HttpRequest&, HttpResponse& res) { res.SetContent("x", "text/plain"); }, [](HttpResponse&) {});
    HttpRequest request;
    request.method = "GET";
    // A count of 998 still keeps the connection. At 999 keepAlive turns false and Connection:
    // close is the answer's first field.
    EXPECT_TRUE(exchange.Respond(request, "/", 11, 998).keepAlive);
    const HttpExchange::Answer last = exchange.Respond(request, "/", 11, 999);
    EXPECT_FALSE(last.keepAlive);
    EXPECT_EQ(last.fields.front(), (std::pair<std::string, std::string>("Connection", "close")));
}

// Each test gets a freshly started environment over the table store. Send goes through Process in
// memory with no socket, so it sees exactly the bytes of one exchange.
class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override { m_env.Start(m_env.MakeTableStore()); }

    RawAnswer Send(const std::string& request) { return ReadAnswer(m_env.Server().Process(request)); }

    PortalTestEnv m_env;
};

// The plain GET comes first because its body is the reference that the later successful messages
// cases must match.
TEST_F(HttpServerTest, RawRequestsGetTheAnswersClientsRelyOn) {
    const std::string messages = "/1.0/messages?language=sl&version=1.0&lastMessageId=0";
    const RawAnswer get = Send("GET " + messages + " HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_EQ(get.status, 200);
    EXPECT_EQ(get.Field("content-type"), "application/xml; charset=utf-8");
    EXPECT_EQ(get.Field("content-length"), std::to_string(get.body.size()));
    // These are the timeout and the limit of 1000 answers that HttpExchange applies.
    EXPECT_EQ(get.Field("keep-alive"), "timeout=30, max=1000");
    // HTTP/1.1 keeps the connection by default, so a kept connection carries no Connection field.
    EXPECT_FALSE(get.Has("connection"));
    EXPECT_FALSE(get.Has("transfer-encoding"));
    EXPECT_EQ(get.Field("server-timing").rfind("app;dur=", 0), 0u);

    struct Case {
        std::string request;
        int status;
        std::string connection; // the Connection field, "" for none
        bool keepAlive;         // a Keep-Alive field
    };
    // The prefix "/1.0/messages?x=" is 16 characters, so longTarget is exactly MaxTarget long and
    // is served. One more 'a' gets 414, and the connection stays open.
    const std::string longTarget = "/1.0/messages?x=" + std::string(HttpExchange::MaxTarget - 16, 'a');
    // The body limit is 65536: one byte more gets 413 and a close. "chunked" is matched in any
    // case. Several Transfer-Encoding fields are read together, so a last coding of identity is
    // refused. An unknown method keeps the connection, while a bad version, a field without a
    // colon or non-HTTP bytes close it.
    const std::vector<Case> cases = {
        {"GET " + messages + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 200, "close", false},
        {"GET " + messages + " HTTP/1.0\r\nHost: x\r\n\r\n", 200, "close", false},
        {"GET " + messages + " HTTP/1.0\r\nHost: x\r\nConnection: Keep-Alive\r\n\r\n", 200, "keep-alive", true},
        {"GET " + longTarget + " HTTP/1.1\r\nHost: x\r\n\r\n", 200, "", true},
        {"GET " + longTarget + "a HTTP/1.1\r\nHost: x\r\n\r\n", 414, "", true},
        {"GET " + messages + " HTTP/1.1\r\nHost: x\r\nRange: bytes=0-9\r\n\r\n", 200, "", true},
        {"GET " + messages + " HTTP/1.1\r\nHost: x\r\nRange: lines=1-2\r\n\r\n", 416, "", true},
        {"GET " + messages + " HTTP/1.1\r\nHost: x\r\nContent-Length: 65536\r\n\r\n" + std::string(65536, 'b'), 200, "",
         true},
        {"GET " + messages + " HTTP/1.1\r\nHost: x\r\nContent-Length: 65537\r\n\r\n" + std::string(65537, 'b'), 413,
         "close", false},
        {"GET " + messages + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", 200, "",
         true},
        {"GET " + messages + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: Chunked\r\n\r\n0\r\n\r\n", 200, "", true},
        // A path that is served, with a method that is not: 405, and the methods that are.
        {"POST " + messages + " HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc", 405, "", true},
        {"DELETE /1.0/dictionary/list HTTP/1.1\r\nHost: x\r\n\r\n", 405, "", true},
        {"PUT /Search.aspx/miza HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 405, "", true},
        {"POST /1.0/nothing HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 404, "", true},
        // A head larger than the limit, however it is made up.
        {"GET " + messages + " HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(HttpServer::MaxRequestPart, 'h') +
             "\r\n\r\n",
         431, "close", false},
        {"GET " + messages + " HTTP/1.1\r\nHost: x\r\n" +
             [] {
                 // Builds fields of about 112 bytes each, none near the limit alone, so the 431
                 // comes only from their sum.
                 std::string fields;
                 // The condition is <=, so the loop ends only once the fields are strictly longer
                 // than MaxRequestPart.
                 for (int i = 0; fields.size() <= HttpServer::MaxRequestPart; ++i) {
                     fields += "X-Field-" + std::to_string(i) + ": " + std::string(100, 'f') + "\r\n";
                 }
                 return fields;
             }() +
             "\r\n",
         431, "close", false},
        // A body whose length cannot be told from its last coding: refused, and the connection
        // closed, so that nothing after it is read as a request.
        {"POST " + messages + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n", 400, "close", false},
        {"POST " + messages + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked, gzip\r\n\r\n", 400, "close", false},
        {"GET " + messages + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: identity\r\n\r\n",
         400, "close", false},
        {"GET " + messages + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", 200, "",
         true},
        {"FOO " + messages + " HTTP/1.1\r\nHost: x\r\n\r\n", 400, "", true},
        {"GET " + messages + " HTTP/2.0\r\nHost: x\r\n\r\n", 400, "close", false},
        {"GET /a?b?c HTTP/1.1\r\nHost: x\r\n\r\n", 400, "", true},
        {"GET /1.0/messages HTTP/1.1\r\nHost x\r\n\r\n", 400, "close", false},
        {std::string("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03", 11) + std::string(40, '\0'), 400, "close", false},
        // Each endpoint by its path exactly, which no pattern stretches.
        {"GET /1x0/dictionary/list HTTP/1.1\r\nHost: x\r\n\r\n", 404, "", true},
        {"GET /1.0/dictionary/list/ HTTP/1.1\r\nHost: x\r\n\r\n", 404, "", true},
        {"GET /portalXcss HTTP/1.1\r\nHost: x\r\n\r\n", 404, "", true},
        {"GET /Search.aspx/a%0Ab HTTP/1.1\r\nHost: x\r\n\r\n", 404, "", true},
        {"GET /Search.aspx/a%2Fb HTTP/1.1\r\nHost: x\r\n\r\n", 200, "", true},
    };
    for (const Case& c : cases) {
        // The first 60 characters label a failing case: enough to show the method and the start of
        // the target.
        const std::string what = c.request.substr(0, 60);
        const RawAnswer answer = Send(c.request);
        EXPECT_EQ(answer.status, c.status) << what;
        EXPECT_EQ(answer.Field("connection"), c.connection) << what;
        EXPECT_EQ(answer.Has("keep-alive"), c.keepAlive) << what;
        // Holds for every answer, errors included. It also shows that Process returned a single
        // answer.
        EXPECT_EQ(answer.Field("content-length"), std::to_string(answer.body.size())) << what;
        // Allow appears only on 405, and there it lists just GET and HEAD.
        EXPECT_EQ(answer.Field("allow"), c.status == 405 ? "GET, HEAD" : "") << what;
        if (c.status >= 400) {
            EXPECT_NE(answer.body.find("<error><status>" + std::to_string(c.status) + "</status>"), std::string::npos)
                << what << "\n"
                << answer.body;
        } else if (c.request.find("/1.0/messages") != std::string::npos) {
            EXPECT_EQ(answer.body, get.body) << what;
        }
    }
}

TEST_F(HttpServerTest, HeadIsGetWithoutTheBody) {
    // The last path is not served, so an error answer must also lose its body under HEAD.
    for (const std::string path : {"/1.0/search?query=miza&rows=5", "/portal.css", "/1.0/nothing"}) {
        const RawAnswer get = Send("GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
        const RawAnswer head = Send("HEAD " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_EQ(head.status, get.status) << path;
        // HEAD announces the length that GET actually sends.
        EXPECT_EQ(head.Field("content-length"), std::to_string(get.body.size())) << path;
        EXPECT_EQ(head.Field("content-type"), get.Field("content-type")) << path;
        EXPECT_TRUE(head.body.empty()) << path;
        EXPECT_FALSE(head.Has("accept-ranges")) << path; // ranges are not served
    }
}

// What only a socket shows: several requests in one write, the close after an answer, the
// interim answer before a body.
class HttpSocketTest : public HttpServerTest {
protected:
    static constexpr const char* kMessages = "/1.0/messages?language=sl&version=1.0&lastMessageId=0";

    SocketClient Connect() { return SocketClient(m_env.Server().Port()); }
    // Each entry in fields must end in CRLF of its own. The final CRLF added here closes the head.
    static std::string Get(const std::string& path, const std::string& fields = "") {
        return "GET " + path + " HTTP/1.1\r\nHost: x\r\n" + fields + "\r\n";
    }
};

TEST_F(HttpSocketTest, RequestsSentTogetherAreAnsweredInTurn) {
    SocketClient client = Connect();
    // Three requests go in one write, and their answers are expected in the order the requests
    // were written.
    ASSERT_TRUE(client.Send(Get("/1.0/search?query=miza&rows=1") + Get(kMessages) + Get("/portal.css")));
    const RawAnswer search = ReadAnswer(client.Answer(5000ms));
    const RawAnswer messages = ReadAnswer(client.Answer(5000ms));
    const RawAnswer css = ReadAnswer(client.Answer(5000ms));
    EXPECT_EQ(search.status, 200);
    EXPECT_NE(search.body.find("<search>"), std::string::npos) << search.body;
    EXPECT_EQ(messages.status, 200);
    EXPECT_NE(messages.body.find("<messages>"), std::string::npos) << messages.body;
    EXPECT_EQ(css.status, 200);
    EXPECT_EQ(css.Field("content-type"), "text/css");
    // The connection stays open for more.
    ASSERT_TRUE(client.Send(Get(kMessages)));
    // The same connection answers a fourth request with the body it gave the second.
    EXPECT_EQ(ReadAnswer(client.Answer(5000ms)).body, messages.body);
}

TEST_F(HttpSocketTest, AConnectionIsClosedAfterAnAnswerThatSaysSo) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"HTTP/1.0", "GET " + std::string(kMessages) + " HTTP/1.0\r\n\r\n"},
        {"Connection: close", Get(kMessages, "Connection: close\r\n")},
        {"a bad request", "GET /1.0/messages HTTP/1.1\r\nHost x\r\n\r\n"},
    };
    // A fresh connection for each case, since each one is expected to close it.
    for (const auto& [what, request] : cases) {
        SocketClient client = Connect();
        // What follows in the same write is never answered.
        ASSERT_TRUE(client.Send(request + Get(kMessages))) << what;
        const RawAnswer answer = ReadAnswer(client.Answer(5000ms));
        // A nonzero status means a whole answer head arrived before the close.
        EXPECT_NE(answer.status, 0) << what;
        EXPECT_EQ(answer.Field("connection"), "close") << what;
        EXPECT_TRUE(client.Closed(5000ms)) << what;
        // The GET written after the first request got no answer, so nothing is left unread.
        EXPECT_EQ(client.Unread(), "") << what;
    }
    // HTTP/1.0 that asks to keep the connection keeps it.
    SocketClient client = Connect();
    ASSERT_TRUE(client.Send("GET " + std::string(kMessages) + " HTTP/1.0\r\nConnection: keep-alive\r\n\r\n"));
    EXPECT_EQ(ReadAnswer(client.Answer(5000ms)).status, 200);
    // 300ms is only a short wait to see that the server does not close the connection by itself.
    EXPECT_FALSE(client.Closed(300ms));
}

// A body of unknown length would make what follows it a request of its own; the request is
// refused and nothing after it is answered.
TEST_F(HttpSocketTest, ABodyWhoseLastCodingIsNotChunkedIsRefusedAndTheConnectionClosed) {
    // None of these codings ends in chunked, so the end of the body cannot be found.
    for (const std::string coding : {"gzip", "chunked, gzip", "identity"}) {
        SocketClient client = Connect();
        ASSERT_TRUE(client.Send("POST " + std::string(kMessages) + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: " +
                                coding + "\r\n\r\n" + Get("/1.0/dictionary/list")));
        const RawAnswer answer = ReadAnswer(client.Answer(5000ms));
        EXPECT_EQ(answer.status, 400) << coding;
        EXPECT_EQ(answer.Field("connection"), "close") << coding;
        EXPECT_TRUE(client.Closed(5000ms)) << coding;
        // Bytes may remain unread, but no second status line may be among them.
        EXPECT_EQ(client.Unread().find("HTTP/1.1"), std::string::npos) << coding << ": answered twice";
    }
}

TEST_F(HttpSocketTest, ABodyThatWaitsForLeaveIsAskedFor) {
    SocketClient client = Connect();
    ASSERT_TRUE(
        client.Send("POST /1.0/nothing HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n"));
    // The interim answer must arrive, exactly these bytes, before any body is sent.
    EXPECT_EQ(client.Answer(5000ms), "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(client.Send("hello"));
    // The final status comes only after the announced 5 bytes have been sent.
    EXPECT_EQ(ReadAnswer(client.Answer(5000ms)).status, 404);
    // The same on a GET that the service answers, and in any case.
    ASSERT_TRUE(client.Send(Get(kMessages, "Content-Length: 2\r\nExpect: 100-Continue\r\n")));
    EXPECT_EQ(client.Answer(5000ms), "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(client.Send("ab"));
    EXPECT_EQ(ReadAnswer(client.Answer(5000ms)).status, 200);
    // A body over the limit is refused at once, without leave to send it.
    ASSERT_TRUE(client.Send(Get(kMessages, "Content-Length: 65537\r\nExpect: 100-continue\r\n")));
    const RawAnswer refused = ReadAnswer(client.Answer(5000ms));
    EXPECT_EQ(refused.status, 413);
    EXPECT_TRUE(client.Closed(5000ms));
    // HTTP/1.0 knows no interim answers.
    SocketClient old = Connect();
    // The body is sent at once. Had a 100 come first, ReadAnswer would parse it and the status
    // would read 100, so 200 shows no interim answer was sent.
    ASSERT_TRUE(
        old.Send("GET " + std::string(kMessages) + " HTTP/1.0\r\nContent-Length: 2\r\nExpect: 100-continue\r\n\r\nab"));
    EXPECT_EQ(ReadAnswer(old.Answer(5000ms)).status, 200);
}

// A path that only looks like an endpoint's reached it without the key before.
TEST(HttpServerKeyTest, AnEndpointAnswersOnlyAtItsOwnPath) {
    // Its own environment with a key set. Each path differs from a served one only in 'x' for '.'.
    // Either refusal status passes, but neither marker string may appear in the body.
    PortalTestEnv env;
    PortalServer::Options options;
    options.key = "tajno";
    env.Start(env.MakeTableStore(), options);
    for (const char* path : {"/1x0/dictionary/list", "/1x0/search/get-entry?dictionaryId=7&entryId=1"}) {
        const auto answer = env.Get(path);
        EXPECT_TRUE(answer.status == 403 || answer.status == 404) << path << ": " << answer.status;
        EXPECT_EQ(answer.body.find("Slovar"), std::string::npos) << path;
        EXPECT_EQ(answer.body.find("d7 e1"), std::string::npos) << path;
    }
}

} // namespace
