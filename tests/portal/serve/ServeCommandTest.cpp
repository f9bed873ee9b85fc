// The besedko-portal program itself: `serve --port 0` prints the port it chose, answers there,
// and keeps the key out of its visible command line.
#include "tests/portal/serve/ServedProcess.h"
#include "tests/portal/serve/SocketClient.h"
#include "tests/portal/support/PortalTestEnv.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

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

// `--log` writes one line per request that a reader of the log, or the terminal showing it, can
// trust: a path decodes to any bytes, and none of them may start a line or a terminal command.
TEST(ServeCommandTest, TheRequestLogShowsEveryPathOnItsOwnLineWithoutControlCharacters) {
    PortalTestEnv env;
    ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", env.MakeTableStore(), "--port", "0", "--log"});
    const int port = portal.Port();
    ASSERT_GT(port, 0) << portal.Output();
    SocketClient client(port);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/Search.aspx/miza?licenceKey=tajno", "GET /Search.aspx/miza 200"},
        {"/Search.aspx/a%0AGET%20/forged%20200", "GET /Search.aspx/a\\x0AGET /forged 200 404"},
        {"/x%0D%0Ay", "GET /x\\x0D\\x0Ay 404"},
        {"/x%1B[31mred%1B[0m", "GET /x\\x1B[31mred\\x1B[0m 404"},
        {"/x%C2%9B31m", "GET /x\\xC2\\x9B31m 404"}, // the terminals' one-character escape, U+009B
        {"/x%7F%00%09", "GET /x\\x7F\\x00\\x09 404"},
        {"/x%5Cx41", "GET /x\\x5Cx41 404"},   // a backslash cannot pass for an escape
        {"/x%FF%C3", "GET /x\\xFF\\xC3 404"}, // bytes that are no UTF-8
        {"/Search.aspx/%C5%BEaba", "GET /Search.aspx/\xC5\xBE"
                                   "aba 200"},
    };
    for (const auto& [path, line] : cases) {
        ASSERT_TRUE(client.Send("GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n"));
        ASSERT_NE(SocketClient::Status(client.Answer(std::chrono::seconds(5))), 0) << path;
    }
    const std::string log = portal.Stop();
    std::vector<std::string> lines;
    for (size_t begin = 0, end; (end = log.find('\n', begin)) != std::string::npos; begin = end + 1) {
        lines.push_back(log.substr(begin, end - begin));
    }
    ASSERT_EQ(lines.size(), cases.size()) << log;
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(lines[i], cases[i].second) << cases[i].first;
    }
    EXPECT_EQ(log.find("tajno"), std::string::npos);
}

// The resident and whole size of the process's mapping of `path`, in kB, from /proc.
std::pair<long, long> MappedKilobytes(pid_t pid, const std::string& path) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    bool inside = false;
    long size = -1;
    for (std::string line; std::getline(smaps, line);) {
        if (line.find(" /") != std::string::npos && line.find('-') < line.find(' ')) {
            inside = line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0;
        } else if (inside && line.rfind("Size:", 0) == 0) {
            size = std::stol(line.substr(5));
        } else if (inside && line.rfind("Rss:", 0) == 0) {
            return {std::stol(line.substr(4)), size};
        }
    }
    return {-1, -1};
}

// The start reads only the index file's header and small tables, so that `serve` answers at
// once; after its first answer it maps in the rest, so that no request waits for the first
// reading of a page.
TEST(ServeCommandTest, TheIndexFileIsMappedInAfterTheFirstAnswer) {
    PortalTestEnv env;
    const std::string db = env.Dir() + "/synth.db";
    ServedProcess synth(
        {BESEDKO_PORTAL_BINARY, "synth", "--dictionaries", "6", "--entries", "40000", "--quiet", "--db", db});
    ASSERT_EQ(synth.Wait(), 0) << synth.Output();
    ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", db, "--port", "0"});
    const int port = portal.Port();
    ASSERT_GT(port, 0) << portal.Output();
    const std::string index = db + ".index";
    const auto [started, size] = MappedKilobytes(portal.Pid(), index);
    ASSERT_GT(size, 1000) << "the index file should be large enough to tell";
    EXPECT_LT(started, size / 4) << "the start read " << started << " of " << size << " kB";

    SocketClient client(port);
    ASSERT_TRUE(client.Send("GET /1.0/messages HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_EQ(SocketClient::Status(client.Answer(std::chrono::seconds(5))), 200);
    long resident = 0;
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         resident < size && std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
        resident = MappedKilobytes(portal.Pid(), index).first;
    }
    EXPECT_EQ(resident, size);
}

TEST(ServeCommandTest, AMissingStoreEndsWithAMessage) {
    PortalTestEnv env;
    ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", env.Dir() + "/none.db", "--port", "0"});
    EXPECT_EQ(portal.Port(), 0);
}

} // namespace
