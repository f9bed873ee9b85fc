// deploy/besedko-cluster: three portal replicas behind HAProxy on loopback. Under a steady
// client load one replica is killed and later started again; not one request may fail, and the
// restarted replica must answer requests again.
#include "tests/support/FreePort.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A missing file reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Polls until the condition holds or the ceiling passes; true when it held.
bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds ceiling) {
    const auto end = Clock::now() + ceiling;
    while (Clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One last check after the deadline, so a condition that came true during the final sleep
    // still counts.
    return condition();
}

// Client threads that send a mix of the portal's requests through the balancer, each on one
// kept-alive connection, until stopped or until the request budget is spent.
class Load {
public:
    static constexpr int kThreads = 4;
    // The budget caps answered plus failed requests over all threads, so the load ends even if
    // Stop is never called.
    static constexpr int kBudget = 200000;

    explicit Load(int port) {
        for (int t = 0; t < kThreads; ++t) {
            // Thread t starts at path t, so the four threads begin on four different paths.
            m_threads.emplace_back([this, port, t] { Run(port, t); });
        }
    }
    // The destructor stops and joins the threads, so an assertion that leaves the test early still
    // ends the load.
    ~Load() { Stop(); }

    // Each loop ends after its current request; the joinable check lets Stop run again from the
    // destructor after an explicit call.
    void Stop() {
        m_stop = true;
        for (auto& thread : m_threads) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }
    int Answered() const { return m_answered; }
    int Failed() const { return m_failed; }
    // Guarded by the mutex, because client threads append to the text while the test reads it.
    std::string Failures() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_failures.str();
    }

private:
    void Run(int port, int thread) {
        static const char* const kPaths[] = {
            "/1.0/search?query=ka&start=0&rows=200&dictionaryId=1&dictionaryId=2&dictionaryId=3",
            "/1.0/search/entry-index?headword=ma*&query=ma&dictionaryId=1&dictionaryId=2&dictionaryId=3",
            "/1.0/search/get-entry?dictionaryId=2&entryId=7",
            "/1.0/dictionary/list",
        };
        httplib::Client client("127.0.0.1", port);
        client.set_keep_alive(true);
        // With these limits a request that meets a dead replica fails within seconds instead of
        // holding its thread.
        client.set_connection_timeout(5, 0);
        client.set_read_timeout(20, 0);
        // The two counters are read separately, so the threads together can go a few requests past
        // the budget.
        for (int i = thread; !m_stop && m_answered + m_failed < kBudget; ++i) {
            // i % 4 cycles the paths: thread 1 sends entry-index, get-entry, list, search,
            // entry-index, and so on.
            const char* path = kPaths[i % 4];
            const auto answer = client.Get(path);
            // Only status 200 with a body beginning with "<?xml" counts as answered; no answer,
            // another status or another body is a failure.
            if (answer && answer->status == 200 && answer->body.find("<?xml") == 0) {
                ++m_answered;
                continue;
            }
            ++m_failed;
            std::lock_guard<std::mutex> lock(m_mutex);
            // Each failure line names the path and either the HTTP status or httplib's error text
            // when no answer came.
            m_failures << path << ": "
                       << (answer ? "HTTP " + std::to_string(answer->status) : httplib::to_string(answer.error()))
                       << "\n";
        }
    }

    std::atomic<bool> m_stop{false};
    // Atomic, because the client threads count while the test thread reads.
    std::atomic<int> m_answered{0};
    std::atomic<int> m_failed{0};
    std::mutex m_mutex;
    std::ostringstream m_failures;
    std::vector<std::thread> m_threads;
};

class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so pattern then holds the created directory's
        // path.
        std::string pattern = (std::filesystem::temp_directory_path() / "besedko-cluster-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_runDir = m_dir + "/run";
        m_port = FreePort();
        // The cluster script started through the shell inherits these variables; the key is
        // removed so none from the outer environment reaches the replicas.
        setenv("BESEDKO_PORTAL", BESEDKO_PORTAL_BINARY, 1);
        setenv("HAPROXY", BESEDKO_HAPROXY, 1);
        unsetenv("BESEDKO_PORTAL_KEY");
        const std::string db = m_dir + "/store.db";
        ASSERT_EQ(Shell(std::string(BESEDKO_PORTAL_BINARY) + " synth --db " + db +
                        " --dictionaries 3 --entries 30000 --quiet"),
                  0);
        ASSERT_EQ(Cluster("start --db " + db + " --replicas 3 --port " + std::to_string(m_port)), 0)
            << ReadFile(m_runDir + "/haproxy.log");
    }
    void TearDown() override {
        // m_dir stays empty when mkdtemp failed, so there is then nothing to stop or remove.
        if (!m_dir.empty()) {
            Cluster("stop");
            std::error_code ignored;
            std::filesystem::remove_all(m_dir, ignored);
        }
    }

    static int Shell(const std::string& command) { return std::system(command.c_str()); }
    int Cluster(const std::string& arguments) const {
        // The script's output goes to standard error, and --run-dir keeps its pid files, logs and
        // statistics socket inside the test's directory.
        return Shell(std::string(BESEDKO_CLUSTER_SCRIPT) + " " + arguments + " --run-dir " + m_runDir + " >&2");
    }

    pid_t ReplicaPid(int replica) const {
        return static_cast<pid_t>(
            std::atol(ReadFile(m_runDir + "/replica-" + std::to_string(replica) + ".pid").c_str()));
    }
    // Requests the replica itself logged since its last start, health checks left out.
    int ReplicaRequests(int replica) const {
        std::istringstream log(ReadFile(m_runDir + "/replica-" + std::to_string(replica) + ".log"));
        int count = 0;
        for (std::string line; std::getline(log, line);) {
            // A line counts when it starts with "GET /1.0/" and doesn't contain "/1.0/messages".
            count += line.rfind("GET /1.0/", 0) == 0 && line.find("/1.0/messages") == std::string::npos;
        }
        return count;
    }

    // A column of HAProxy's statistics for one row: a server ("r2": status "UP", "DOWN",
    // "UP 1/2", ...) or the whole backend ("BACKEND").
    std::string Stat(const std::string& row, const std::string& column) const {
        // HAProxy's statistics socket in the run directory answers "show stat" with
        // comma-separated lines.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = m_runDir + "/haproxy.sock";
        // The value-initialised address keeps a zero last byte, so a long path is cut and still
        // terminated.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        std::string stats;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            write(fd, "show stat\n", 10) == 10) {
            char buffer[4096];
            // Reads until HAProxy closes the connection or an error; on any failure stats stays
            // empty and Stat returns an empty string.
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
                stats.append(buffer, static_cast<size_t>(n));
            }
        }
        close(fd);
        // "# pxname,svname,...,status,..." and then one line per proxy and server.
        std::istringstream lines(stats);
        std::vector<std::string> header;
        for (std::string line; std::getline(lines, line);) {
            // Dropping the "# " makes the header's first name "pxname", matching the data columns.
            const bool isHeader = line.rfind("# ", 0) == 0;
            std::vector<std::string> fields;
            std::istringstream cells(isHeader ? line.substr(2) : line);
            for (std::string cell; std::getline(cells, cell, ',');) {
                fields.push_back(cell);
            }
            if (isHeader) {
                header = fields;
            } else if (fields.size() > 1 && fields[0] == "portal" && fields[1] == row) {
                // The column is found by its name in the header, so its position doesn't matter.
                for (size_t i = 0; i < header.size() && i < fields.size(); ++i) {
                    if (header[i] == column) {
                        return fields[i];
                    }
                }
            }
        }
        return {};
    }

    std::string m_dir;
    std::string m_runDir;
    int m_port = 0;
};

TEST_F(ClusterTest, AKilledReplicaCostsNoRequestAndServesAgainOnceRestarted) {
    // The load starts at once and runs through the kill and the restart.
    Load load(m_port);
    // 300 answers before the kill show that the balanced cluster serves at all.
    ASSERT_TRUE(WaitFor([&] { return load.Answered() >= 300; }, std::chrono::seconds(60)))
        << "the balanced portal answered only " << load.Answered() << " requests\n"
        << load.Failures();
    EXPECT_GT(ReplicaRequests(2), 0) << "replica 2 took no traffic before it was killed";

    // Killed outright under load: no chance to finish its answers or close its connections.
    ASSERT_EQ(kill(ReplicaPid(2), SIGKILL), 0);
    // Answers are counted from the kill on, so the next 300 come while replica 2 is gone.
    const int atKill = load.Answered();
    EXPECT_TRUE(WaitFor([&] { return Stat("r2", "status") == "DOWN"; }, std::chrono::seconds(30)))
        << "HAProxy still reports r2 as " << Stat("r2", "status");
    EXPECT_TRUE(WaitFor([&] { return load.Answered() >= atKill + 300; }, std::chrono::seconds(60)))
        << "the two other replicas answered only " << load.Answered() - atKill << " requests";

    // Requests that met the dead replica before HAProxy took it out went on to another one.
    EXPECT_GT(std::atoi(Stat("BACKEND", "wredis").c_str()), 0) << "no request was redispatched";

    ASSERT_EQ(Cluster("replica 2"), 0);
    EXPECT_TRUE(WaitFor([&] { return Stat("r2", "status") == "UP"; }, std::chrono::seconds(30)))
        << "HAProxy still reports r2 as " << Stat("r2", "status");
    // The restarted replica must log 50 requests of its own, not only pass HAProxy's checks.
    EXPECT_TRUE(WaitFor([&] { return ReplicaRequests(2) >= 50; }, std::chrono::seconds(60)))
        << "the restarted replica answered only " << ReplicaRequests(2) << " requests";
    // Stopped before the counts are read, so they are final.
    load.Stop();

    EXPECT_EQ(load.Failed(), 0) << load.Failures() << ReadFile(m_runDir + "/haproxy.log");
    std::printf("%d requests answered, %d failed, %s redispatched; replica 2 answered %d after its restart\n",
                load.Answered(), load.Failed(), Stat("BACKEND", "wredis").c_str(), ReplicaRequests(2));
}

} // namespace
