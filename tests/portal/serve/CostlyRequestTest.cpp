// Requests that cost far more than the rest: a search inside entries of a few phrases of common
// words compares the positions of every text that has them, seconds of work. Each gets a
// budget of processor time and a clear 503 past it, and none of them holds up a search for a
// headword, which is answered apart.
#include "portal/text/MarkupText.h"
#include "tests/portal/serve/SocketClient.h"
#include "tests/portal/support/PortalTestEnv.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

// Texts full of one short word, and a few with words of their own.
std::vector<PortalTestEnv::Entry> CommonWordEntries() {
    std::vector<PortalTestEnv::Entry> entries;
    std::string body;
    for (int i = 0; i < 60; ++i) {
        body += i % 7 == 6 ? "m " : "n ";
    }
    for (int i = 0; i < 10000; ++i) {
        entries.push_back({i % 2 == 0 ? 3 : 7, "beseda" + std::to_string(i), body + std::to_string(i)});
    }
    entries.push_back({12, "miza", "desk, table"});
    return entries;
}

// As many phrases of the word, each longer by one, as a query may hold.
const std::string kCostly = [] {
    std::string query;
    std::string phrase = "n";
    for (int i = 0; i < 12; ++i) {
        query += "\"" + phrase + "\" ";
        phrase += " n";
    }
    return MarkupText::PercentEncode(query);
}();

std::string Text(const std::string& query) {
    return "/1.0/search?mode=text&rows=5&query=" + query;
}

TEST(CostlyRequestTest, ASearchInsideEntriesPastItsBudgetGets503AndTheRestAreAnswered) {
    PortalTestEnv env;
    PortalServer::Options options;
    options.textBudget = 5ms;
    env.Start(env.MakeEntryStore(CommonWordEntries()), options);
    for (int round = 0; round < 2; ++round) { // an answer past the budget is not kept
        const auto refused = env.Get(Text(kCostly));
        EXPECT_EQ(refused.status, 503);
        EXPECT_NE(refused.body.find("<error><status>503</status><message>this search inside entries needs more work "
                                    "than one request may take (5 ms of processor time)"),
                  std::string::npos)
            << refused.body;
    }
    EXPECT_EQ(env.Get("/1.0/search/entry-index?mode=text&query=" + kCostly).status, 503);
    EXPECT_EQ(PortalTestEnv::Headwords(env.GetXml(Text("desk"))), (std::vector<std::string>{"miza@12"}));
    EXPECT_EQ(PortalTestEnv::Number(env.GetXml("/1.0/search?query=beseda1&rows=1"), "total"), 1111);
}

// One thread reads and answers every connection, and a search inside entries that takes long
// is under way: a search for a headword on another connection is answered before it.
TEST(CostlyRequestTest, ACostlySearchHoldsUpNoSearchForAHeadword) {
    PortalTestEnv env;
    PortalServer::Options options;
    options.threads = 1;
    options.costlyThreads = 1;
    options.textBudget = 120s;
    env.Start(env.MakeEntryStore(CommonWordEntries()), options);
    const int port = env.Server().Port();
    SocketClient costly(port);
    ASSERT_TRUE(costly.Send("GET " + Text(kCostly) + " HTTP/1.1\r\nHost: x\r\n\r\n"));
    // The costly request is read first.
    std::this_thread::sleep_for(50ms);
    for (int i = 0; i < 5; ++i) {
        SocketClient cheap(port);
        ASSERT_TRUE(cheap.Send("GET /1.0/search?query=miza&rows=1 HTTP/1.1\r\nHost: x\r\n\r\n"));
        EXPECT_EQ(SocketClient::Status(cheap.Answer(60s)), 200);
        EXPECT_EQ(costly.Answer(0ms), "") << "the costly search was answered before search " << i;
    }
    EXPECT_EQ(SocketClient::Status(costly.Answer(120s)), 200);
}

// Costly requests wait for their threads in turn; one that waited past the limit is told to
// come back rather than worked on for a client that has likely left.
TEST(CostlyRequestTest, ACostlyRequestThatWaitedTooLongIsToldToComeBack) {
    PortalTestEnv env;
    PortalServer::Options options;
    options.costlyThreads = 1;
    options.textBudget = 120s;
    options.costlyQueueLimit = 300ms;
    env.Start(env.MakeEntryStore(CommonWordEntries()), options);
    const int port = env.Server().Port();
    SocketClient costly(port);
    ASSERT_TRUE(costly.Send("GET " + Text(kCostly) + " HTTP/1.1\r\nHost: x\r\n\r\n"));
    std::this_thread::sleep_for(50ms);
    SocketClient waiting(port);
    ASSERT_TRUE(waiting.Send("GET " + Text("desk") + " HTTP/1.1\r\nHost: x\r\n\r\n"));
    const std::string answer = waiting.Answer(120s);
    EXPECT_EQ(SocketClient::Status(answer), 503) << answer;
    EXPECT_NE(answer.find("\r\nRetry-After: 1\r\n"), std::string::npos) << answer;
    EXPECT_NE(answer.find("<message>the portal is busy; try again shortly</message>"), std::string::npos) << answer;
    EXPECT_EQ(SocketClient::Status(costly.Answer(120s)), 200);
    // With the thread free again, the same search is answered.
    EXPECT_EQ(PortalTestEnv::Headwords(env.GetXml(Text("desk"))), (std::vector<std::string>{"miza@12"}));
}

} // namespace
