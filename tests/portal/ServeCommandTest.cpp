// The besedko-portal program itself: `serve --port 0` prints the port it chose, answers there,
// and keeps the key out of its visible command line.
#include "PortalTestEnv.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs a program as a child process with its standard output piped back to the test; the
// destructor stops and reaps it.
class ServedProcess {
public:
    explicit ServedProcess(std::vector<std::string> args) {
        int out[2];
        if (pipe(out) != 0) {
            throw std::runtime_error("pipe failed");
        }
        m_pid = fork();
        if (m_pid == 0) {
            // The child sends its output into the pipe and closes both original ends, so the
            // reader sees end of file once the child is gone.
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (auto& a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            // execv does not search PATH, so argv[0] must be a full path. If exec fails,
            // _exit(127) ends the child without running the test's copied destructors.
            execv(argv[0], argv.data());
            _exit(127);
        }
        // The parent must drop its copy of the write end; otherwise fgets would never see end of
        // file and Port would block after the child ends.
        close(out[1]);
        m_out = fdopen(out[0], "r");
    }
    ~ServedProcess() {
        if (m_pid > 0) {
            // m_pid stays -1 when fork failed, so there is then nothing to signal. waitpid reaps
            // the child so it does not linger.
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out) {
            fclose(m_out);
        }
    }
    // The port from the "port N" line, or 0 when the program ended first.
    int Port() {
        char line[512];
        // Lines before the port line are skipped. End of output before it, as when the program
        // refuses to start, yields 0.
        while (m_out && fgets(line, sizeof line, m_out)) {
            int port = 0;
            if (std::sscanf(line, "port %d", &port) == 1) {
                return port;
            }
        }
        return 0;
    }
    std::string CommandLine() const {
        // /proc/PID/cmdline holds the arguments separated by NUL bytes, so a plain find shows
        // whether the key is still visible.
        std::ifstream file("/proc/" + std::to_string(m_pid) + "/cmdline", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
};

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

TEST(ServeCommandTest, AKeyThatAUrlWouldChangeIsRefused) {
    PortalTestEnv env;
    const std::string db = env.MakeTableStore();
    // Each key holds a character that URL encoding would change ('+', '%', a space, '&'); the
    // program must end before printing a port.
    for (const char* key : {"a+b", "50%", "a b", "x&y"}) {
        ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", db, "--port", "0", "--key", key});
        EXPECT_EQ(portal.Port(), 0) << key;
    }
}

TEST(ServeCommandTest, AMissingStoreEndsWithAMessage) {
    PortalTestEnv env;
    ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", env.Dir() + "/none.db", "--port", "0"});
    EXPECT_EQ(portal.Port(), 0);
}

} // namespace
