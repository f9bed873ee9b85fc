// The besedko-portal program itself: `serve --port 0` prints the port it chose, answers there,
// and keeps the key out of its visible command line.
#include "tests/portal/serve/ServedProcess.h"
#include "tests/portal/support/PortalTestEnv.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>

namespace {

TEST(ServeCommandTest, PrintsItsPortAnswersThereAndHidesTheKey) {
    PortalTestEnv env;
    const std::string db = env.MakeTableStore();
    ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", db, "--port", "0", "--key", "skrivnost-42"});
    const int port = portal.Port();
    ASSERT_GT(port, 0);
    EXPECT_EQ(portal.CommandLine().find("skrivnost-42"), std::string::npos);

    httplib::Client client("127.0.0.1", port);
    const auto good = client.Get("/1.0/dictionary/list?licenceKey=skrivnost-42");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->status, 200);
    EXPECT_NE(good->body.find("<id>12</id>"), std::string::npos);
    const auto bad = client.Get("/1.0/dictionary/list?licenceKey=skrivnost-43");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 403);
}

// Without the morphological analysers the suggestions still answer, and the log says once per
// language that its analyser is missing, however many requests need it.
TEST(ServeCommandTest, AMissingAnalyserIsLoggedOnce) {
    PortalTestEnv env;
    const std::string db =
        env.MakeStore({{3, "miza"}, {3, "pes"}, {7, "mouse"}, {7, "mince"}}, "forms.db", {{3, {"sl"}}, {7, {"en"}}});
    ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", db, "--port", "0", "--apertium-dir",
                          env.Dir() + "/none", "--wordnet-dir", env.Dir() + "/none"});
    const int port = portal.Port();
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    for (const char* word : {"mizo", "psa", "mice", "mizo", "mice"}) {
        const auto answer = client.Get(std::string("/1.0/search/suggestions?query=") + word);
        ASSERT_TRUE(answer) << word;
        EXPECT_EQ(answer->status, 200) << word;
    }
    const std::string log = portal.Stop();
    const auto count = [&log](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("no Slovene analyser"), 1u) << log;
    EXPECT_EQ(count("no lists of irregular English forms"), 1u) << log;
}

TEST(ServeCommandTest, AKeyThatAUrlWouldChangeIsRefused) {
    PortalTestEnv env;
    const std::string db = env.MakeTableStore();
    for (const char* key : {"a+b", "50%", "a b", "x&y"}) {
        ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", db, "--port", "0", "--key", key});
        EXPECT_EQ(portal.Port(), 0) << key;
    }
}

TEST(ServeCommandTest, ABlankKeyIsRefused) {
    PortalTestEnv env;
    const std::string db = env.MakeTableStore();
    const std::string newlineOnly = env.WriteFile("newline.key", "\n");
    const std::string blanks = env.WriteFile("blanks.key", "  \r\n");
    const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
        {{"--key", ""}, nullptr},
        {{"--key", "   "}, nullptr},
        {{"--key-file", newlineOnly}, nullptr},
        {{"--key-file", blanks}, nullptr},
        {{}, ""},
        {{}, " "},
        {{"--key", ""}, "tajno"}, // an empty option is no way to fall back on the environment
    };
    for (const auto& [keyArguments, variable] : cases) {
        std::vector<std::string> args = {BESEDKO_PORTAL_BINARY, "serve", "--db", db, "--port", "0"};
        args.insert(args.end(), keyArguments.begin(), keyArguments.end());
        ServedProcess portal(args, variable);
        const std::string what = (keyArguments.empty() ? std::string("(none)") : keyArguments[0]) +
                                 " variable=" + (variable ? "'" + std::string(variable) + "'" : "unset");
        EXPECT_EQ(portal.Port(), 0) << what;
        EXPECT_NE(portal.Output().find("blank"), std::string::npos) << what << ": " << portal.Output();
    }
    // Without any key the portal is open on purpose, and says so.
    ServedProcess open({BESEDKO_PORTAL_BINARY, "serve", "--db", db, "--port", "0"});
    EXPECT_GT(open.Port(), 0) << open.Output();
}

// Each open connection holds a worker while it waits for its next request. Keep-alive
// connections that stay idle after an answer (as a browser's do) must let go of their workers
// well before the library's own five-second idle limit, or a few of them stop the service for
// everyone.
TEST(ServeCommandTest, IdleKeepAliveConnectionsDoNotStopOtherRequests) {
    PortalTestEnv env;
    const std::string db = env.MakeTableStore();
    ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", db, "--port", "0", "--threads", "32"});
    const int port = portal.Port();
    ASSERT_GT(port, 0) << portal.Output();

    // As many idle connections as `serve` has workers, each after one answered request.
    std::vector<std::unique_ptr<httplib::Client>> idle;
    for (int i = 0; i < 32; ++i) {
        idle.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
        idle.back()->set_keep_alive(true);
        const auto answer = idle.back()->Get("/1.0/messages?language=sl&version=1.0&lastMessageId=0");
        ASSERT_TRUE(answer && answer->status == 200) << "connection " << i;
    }
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(4, 0);
    const auto started = std::chrono::steady_clock::now();
    const auto answer = client.Get("/1.0/dictionary/list");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(answer) << "no answer within 4 s with 32 idle connections open";
    EXPECT_EQ(answer->status, 200);
    std::printf("answered after %.2f s with 32 idle keep-alive connections open\n", seconds);
}

TEST(ServeCommandTest, AMissingStoreEndsWithAMessage) {
    PortalTestEnv env;
    ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", env.Dir() + "/none.db", "--port", "0"});
    EXPECT_EQ(portal.Port(), 0);
}

} // namespace
