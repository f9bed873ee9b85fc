// The connections of the real `serve`: a request that drips in is dropped at its deadline and
// holds up nobody meanwhile, idle connections cost no threads, and past the connection limit a
// new connection is told to come back later instead of waiting.
#include "tests/portal/serve/ServedProcess.h"
#include "tests/portal/support/PortalTestEnv.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string kRequest = "GET /1.0/messages?language=sl&version=1.0&lastMessageId=0 HTTP/1.1\r\nHost: x\r\n\r\n";

// A client connection on loopback that writes bytes and reads answers as they come.
class Client {
public:
    explicit Client(int port) : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~Client() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool Connected() const { return m_fd >= 0; }
    bool Send(const std::string& bytes) {
        return m_fd >= 0 && ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // One whole answer (head and Content-Length body) arriving within the time; "" if none did.
    std::string Answer(std::chrono::milliseconds within) {
        const auto end = Clock::now() + within;
        while (true) {
            const size_t head = m_read.find("\r\n\r\n");
            if (head != std::string::npos) {
                const size_t length = m_read.find("Content-Length: ");
                const size_t size = length < head ? std::stoul(m_read.substr(length + 16)) : 0;
                if (m_read.size() >= head + 4 + size) {
                    std::string answer = m_read.substr(0, head + 4 + size);
                    m_read.erase(0, head + 4 + size);
                    return answer;
                }
            }
            if (!Read(end)) {
                return {};
            }
        }
    }
    // Whether the server closes the connection within the time; what it sends first is kept.
    bool Closed(std::chrono::milliseconds within) {
        const auto end = Clock::now() + within;
        while (Read(end)) {
        }
        return m_closed;
    }

private:
    bool Read(Clock::time_point end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd p{m_fd, POLLIN, 0};
        if (m_fd < 0 || m_closed || poll(&p, 1, static_cast<int>(std::max<long long>(left, 0))) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            m_closed = true;
            return false;
        }
        m_read.append(buffer, static_cast<size_t>(n));
        return true;
    }

    int m_fd;
    std::string m_read;
    bool m_closed = false;
};

int Status(const std::string& answer) {
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
}

int Threads(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Threads:", 0) == 0) {
            return std::stoi(line.substr(8));
        }
    }
    return -1;
}

// One byte every second: the request would take a minute, but its line and header must all be
// in within 10 s of the first byte. Meanwhile the one thread of `serve` answers everyone else.
TEST(ConnectionTest, ARequestThatDripsInIsDroppedAtItsDeadlineAndHoldsUpNobody) {
    PortalTestEnv env;
    ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", env.MakeTableStore(), "--port", "0", "--threads", "1"});
    const int port = portal.Port();
    ASSERT_GT(port, 0) << portal.Output();

    const std::string slow = "GET /1.0/messages HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(60, 'a');
    std::vector<std::unique_ptr<Client>> drips;
    for (int i = 0; i < 4; ++i) {
        drips.push_back(std::make_unique<Client>(port));
    }
    Client kept(port);
    const auto started = Clock::now();
    std::vector<double> dropped(drips.size(), -1);
    int rounds = 0;
    int answered = 0;
    for (size_t byte = 0; byte < slow.size() && Clock::now() - started < 16s; ++byte) {
        for (size_t i = 0; i < drips.size(); ++i) {
            if (dropped[i] < 0 && (!drips[i]->Send(slow.substr(byte, 1)) || drips[i]->Closed(0ms))) {
                dropped[i] = std::chrono::duration<double>(Clock::now() - started).count();
            }
        }
        if (std::find(dropped.begin(), dropped.end(), -1.0) == dropped.end()) {
            break;
        }
        // Others are answered at once, on a new connection and on one kept alive.
        ++rounds;
        Client fresh(port);
        ASSERT_TRUE(fresh.Send(kRequest));
        EXPECT_EQ(Status(fresh.Answer(2000ms)), 200) << "while the drips were " << byte << " bytes in";
        ASSERT_TRUE(kept.Send(kRequest));
        answered += Status(kept.Answer(2000ms)) == 200;
        std::this_thread::sleep_until(started + (byte + 1) * 1s);
    }
    EXPECT_EQ(answered, rounds) << "the kept-alive connection missed answers";
    for (size_t i = 0; i < drips.size(); ++i) {
        // The default deadline is 10 s; a loaded machine may fire its timer a little late.
        EXPECT_GE(dropped[i], 9.0) << "drip " << i;
        EXPECT_LE(dropped[i], 13.0) << "drip " << i;
    }
    std::printf("drips dropped after %.1f, %.1f, %.1f, %.1f s\n", dropped[0], dropped[1], dropped[2], dropped[3]);
}

TEST(ConnectionTest, PastTheConnectionLimitANewConnectionIsToldToComeBackLater) {
    PortalTestEnv env;
    ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", env.MakeTableStore(), "--port", "0", "--threads", "1",
                          "--max-connections", "8"});
    const int port = portal.Port();
    ASSERT_GT(port, 0) << portal.Output();

    std::vector<std::unique_ptr<Client>> held;
    for (int i = 0; i < 8; ++i) {
        held.push_back(std::make_unique<Client>(port));
        ASSERT_TRUE(held.back()->Send(kRequest));
        ASSERT_EQ(Status(held.back()->Answer(5000ms)), 200) << "connection " << i;
    }
    for (int i = 0; i < 3; ++i) {
        Client excess(port);
        ASSERT_TRUE(excess.Connected());
        excess.Send(kRequest);
        const std::string answer = excess.Answer(5000ms);
        EXPECT_EQ(Status(answer), 503) << answer;
        EXPECT_NE(answer.find("\r\nRetry-After: "), std::string::npos) << answer;
        EXPECT_NE(answer.find("<error><status>503</status>"), std::string::npos) << answer;
        EXPECT_TRUE(excess.Closed(5000ms));
    }
    // The connections within the limit are served all along.
    for (auto& client : held) {
        ASSERT_TRUE(client->Send(kRequest));
        EXPECT_EQ(Status(client->Answer(5000ms)), 200);
    }
    // Once some go, new ones are served again.
    held.resize(4);
    int status = 0;
    for (const auto end = Clock::now() + 5s; status != 200 && Clock::now() < end;) {
        Client next(port);
        next.Send(kRequest);
        status = Status(next.Answer(5000ms));
    }
    EXPECT_EQ(status, 200);
}

// Connections that wait, after an answer or before their first request, hold no thread: with
// the default threads (twice the cores) `serve` has as few threads with hundreds of them open,
// and answers others at once.
TEST(ConnectionTest, IdleConnectionsHoldNoThreads) {
    PortalTestEnv env;
    ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", env.MakeTableStore(), "--port", "0"});
    const int port = portal.Port();
    ASSERT_GT(port, 0) << portal.Output();

    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < 400; ++i) {
        idle.push_back(std::make_unique<Client>(port));
        ASSERT_TRUE(idle.back()->Connected()) << "connection " << i;
        if (i % 2 == 0) {
            ASSERT_TRUE(idle.back()->Send(kRequest));
            ASSERT_EQ(Status(idle.back()->Answer(5000ms)), 200) << "connection " << i;
        }
    }
    for (int i = 0; i < 50; ++i) {
        Client client(port);
        ASSERT_TRUE(client.Send(kRequest));
        EXPECT_EQ(Status(client.Answer(4000ms)), 200) << "request " << i;
    }
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    EXPECT_LE(Threads(portal.Pid()), 2 * cores + 1) << "with " << idle.size() << " idle connections";
    int closed = 0;
    for (auto& client : idle) {
        closed += client->Closed(0ms);
    }
    EXPECT_EQ(closed, 0) << "idle connections were closed early";
    std::printf("%zu idle connections held by %d threads of serve\n", idle.size(), Threads(portal.Pid()));
}

} // namespace
