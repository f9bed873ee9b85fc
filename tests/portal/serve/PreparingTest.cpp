// `serve --catalogue` on a store that is not there yet: it answers at once that it is preparing
// (the status, the messages, 503 with Retry-After and the progress for the rest), imports, then
// serves the new store without a restart; a store that is current is served at once. The
// catalogue's last dictionary is read from a named pipe, so that the test decides when the
// import may end.
#include "tests/portal/serve/ServedProcess.h"
#include "tests/portal/support/PortalTestEnv.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const char* const kVrataText = "vrata\ndoor, gate\n";

bool WaitFor(const std::function<bool()>& condition, int ceilingMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ceilingMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class PreparingTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = env.Dir() + "/portal.db";
        gate = env.Dir() + "/vrata";
        ASSERT_EQ(mkfifo((gate + ".index").c_str(), 0600), 0);
        env.WriteFile("vrata.dict", kVrataText);
        catalogue = env.WriteFile("catalogue.tsv", "70\tSlovensko-angleški\tFreeDict\tsl,en\t1\t2\t" +
                                                       std::string(BESEDKO_PORTAL_FIXTURES) +
                                                       "/freedict-slv-eng\n"
                                                       "71\tVrata – preizkusni slovar\tPreizkus\tsl\t1\t1\t" +
                                                       gate + "\n");
    }

    std::vector<std::string> Command() const {
        return {BESEDKO_PORTAL_BINARY, "serve",           "--db", db, "--port", "0", "--catalogue", catalogue,
                "--dictionaries",      env.Dir() + "/own"};
    }

    // Lets the import read the last dictionary: its index arrives through the pipe.
    void OpenGate() const {
        const int fd = open((gate + ".index").c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const std::string line = "vrata\tA\tR\n"; // offset 0, length 17
        ASSERT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        close(fd);
    }

    static std::string Body(httplib::Client& client, const std::string& path, int* status = nullptr,
                            std::string* retryAfter = nullptr) {
        const auto answer = client.Get(path);
        if (!answer) {
            return "(no answer)";
        }
        if (status) {
            *status = answer->status;
        }
        if (retryAfter) {
            *retryAfter = answer->get_header_value("Retry-After");
        }
        return answer->body;
    }

    PortalTestEnv env;
    std::string db;
    std::string gate;
    std::string catalogue;
};

TEST_F(PreparingTest, AnswersThatItPreparesThenServesTheNewStoreWithoutARestart) {
    ServedProcess portal(Command());
    const int port = portal.Port();
    ASSERT_GT(port, 0) << portal.Output();
    EXPECT_NE(portal.Output().find("preparing the store"), std::string::npos) << portal.Output();
    httplib::Client client("127.0.0.1", port);

    // The first dictionary is read; the import waits at the second.
    ASSERT_TRUE(WaitFor([&] {
        return Body(client, "/1.0/status").find("<dictionary>Vrata – preizkusni slovar</dictionary>") !=
               std::string::npos;
    })) << Body(client, "/1.0/status");
    const std::string status = Body(client, "/1.0/status");
    EXPECT_NE(status.find("<state>preparing</state>"), std::string::npos) << status;
    EXPECT_NE(status.find("<done>1</done>"), std::string::npos) << status;
    EXPECT_NE(status.find("<total>2</total>"), std::string::npos) << status;

    int code = 0;
    const std::string messages = Body(client, "/1.0/messages?language=sl&version=1.0&lastMessageId=0", &code);
    EXPECT_EQ(code, 200) << messages;
    EXPECT_NE(messages.find("<welcome"), std::string::npos) << messages;

    // Whatever needs the dictionaries waits, and says how far the preparation is.
    for (const char* path :
         {"/1.0/search?query=miza&start=0&rows=10", "/1.0/search?query=miza&mode=text", "/1.0/dictionary/list",
          "/1.0/search/get-entry?dictionaryId=70&entryId=1", "/1.0/search/suggestions?query=mizo"}) {
        std::string retry;
        const std::string body = Body(client, path, &code, &retry);
        EXPECT_EQ(code, 503) << path;
        EXPECT_EQ(retry, "1") << path;
        EXPECT_NE(body.find("<state>preparing</state>"), std::string::npos) << path << body;
        EXPECT_NE(body.find("<done>1</done>"), std::string::npos) << path << body;
    }

    OpenGate();
    ASSERT_TRUE(WaitFor([&] { return Body(client, "/1.0/status").find("<state>ready</state>") != std::string::npos; }))
        << Body(client, "/1.0/status");
    const std::string found = Body(client, "/1.0/search?query=miza&start=0&rows=10", &code);
    EXPECT_EQ(code, 200) << found;
    EXPECT_NE(found.find("<headword>miza</headword>"), std::string::npos) << found;
    const std::string gateEntry = Body(client, "/1.0/search?query=vrata&start=0&rows=10", &code);
    EXPECT_NE(gateEntry.find("<dictionary_id>71</dictionary_id>"), std::string::npos) << gateEntry;
    const std::string list = Body(client, "/1.0/dictionary/list", &code);
    EXPECT_EQ(code, 200);
    EXPECT_NE(list.find("<id>71</id>"), std::string::npos) << list;
}

// Once made, the store is current for that catalogue: the next start serves it at once; a
// changed catalogue makes it prepare again.
TEST_F(PreparingTest, ACurrentStoreIsServedAtOnceAndAChangedCatalogueIsImportedAgain) {
    {
        ServedProcess first(Command());
        const int port = first.Port();
        ASSERT_GT(port, 0) << first.Output();
        OpenGate();
        httplib::Client client("127.0.0.1", port);
        ASSERT_TRUE(
            WaitFor([&] { return Body(client, "/1.0/status").find("<state>ready</state>") != std::string::npos; }));
    }
    {
        ServedProcess again(Command());
        const int port = again.Port();
        ASSERT_GT(port, 0) << again.Output();
        EXPECT_EQ(again.Output().find("preparing"), std::string::npos) << again.Output();
        httplib::Client client("127.0.0.1", port);
        int code = 0;
        const std::string found = Body(client, "/1.0/search?query=miza&start=0&rows=10", &code);
        EXPECT_EQ(code, 200) << found;
        EXPECT_NE(Body(client, "/1.0/status").find("<state>ready</state>"), std::string::npos);
    }
    env.WriteFile("catalogue.tsv", "70\tSlovensko-angleški slovar\tFreeDict\tsl,en\t1\t2\t" +
                                       std::string(BESEDKO_PORTAL_FIXTURES) + "/freedict-slv-eng\n");
    ServedProcess changed(Command());
    ASSERT_GT(changed.Port(), 0) << changed.Output();
    EXPECT_NE(changed.Output().find("the catalogue changed"), std::string::npos) << changed.Output();
}

// A portal ended while it prepared leaves no store that serves half the catalogue: the next
// start prepares again and then serves all of it.
TEST_F(PreparingTest, APortalEndedWhilePreparingPreparesAgainAtTheNextStart) {
    {
        ServedProcess first(Command());
        const int port = first.Port();
        ASSERT_GT(port, 0) << first.Output();
        httplib::Client client("127.0.0.1", port);
        ASSERT_TRUE(WaitFor([&] { return Body(client, "/1.0/status").find("<done>1</done>") != std::string::npos; }));
    } // SIGTERM while the import waits at the second dictionary
    ServedProcess again(Command());
    const int port = again.Port();
    ASSERT_GT(port, 0) << again.Output();
    EXPECT_NE(again.Output().find("preparing the store"), std::string::npos) << again.Output();
    OpenGate();
    httplib::Client client("127.0.0.1", port);
    ASSERT_TRUE(WaitFor([&] { return Body(client, "/1.0/status").find("<state>ready</state>") != std::string::npos; }));
    int code = 0;
    const std::string list = Body(client, "/1.0/dictionary/list", &code);
    EXPECT_EQ(code, 200);
    EXPECT_NE(list.find("<id>71</id>"), std::string::npos) << list;
}

// An import that fails says why in the status, and every request that needs the store gets
// 500 with that reason, never an empty answer.
TEST_F(PreparingTest, AFailedPreparationIsToldNotServedAsEmpty) {
    const std::string broken = env.WriteFile("broken.tsv", "70\tManjka\tNihče\tsl\t1\t1\t" + env.Dir() + "/ni-ga\n");
    ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", db, "--port", "0", "--catalogue", broken});
    const int port = portal.Port();
    ASSERT_GT(port, 0) << portal.Output();
    httplib::Client client("127.0.0.1", port);
    ASSERT_TRUE(WaitFor([&] { return Body(client, "/1.0/status").find("<state>failed</state>") != std::string::npos; }))
        << Body(client, "/1.0/status");
    EXPECT_NE(Body(client, "/1.0/status").find("ni-ga"), std::string::npos) << Body(client, "/1.0/status");
    int code = 0;
    const std::string answer = Body(client, "/1.0/search?query=miza&start=0&rows=10", &code);
    EXPECT_EQ(code, 500) << answer;
    EXPECT_NE(answer.find("ni-ga"), std::string::npos) << answer;
}

// A portal with a key checks it while it prepares too: only the status and the messages, which
// tell nothing of the dictionaries, answer without it.
TEST_F(PreparingTest, TheKeyIsCheckedWhilePreparing) {
    std::vector<std::string> command = Command();
    command.insert(command.end(), {"--key", "skrivnost-42"});
    ServedProcess portal(command);
    const int port = portal.Port();
    ASSERT_GT(port, 0) << portal.Output();
    httplib::Client client("127.0.0.1", port);
    int code = 0;
    Body(client, "/1.0/status", &code);
    EXPECT_EQ(code, 200);
    Body(client, "/1.0/messages?language=sl&version=1.0&lastMessageId=0", &code);
    EXPECT_EQ(code, 200);
    Body(client, "/1.0/search?query=miza&start=0&rows=10", &code);
    EXPECT_EQ(code, 403);
    Body(client, "/1.0/search?licenceKey=skrivnost-43&query=miza&start=0&rows=10", &code);
    EXPECT_EQ(code, 403);
    const std::string waiting = Body(client, "/1.0/search?licenceKey=skrivnost-42&query=miza&start=0&rows=10", &code);
    EXPECT_EQ(code, 503) << waiting;
    OpenGate();
}

} // namespace
