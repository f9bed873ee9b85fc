// The connections of the real `serve`: a request that drips in is dropped at its deadline and
// holds up nobody meanwhile, idle connections cost no threads, and past the connection limit a
// new connection is told to come back later instead of waiting.
#include "tests/portal/serve/ServedProcess.h"
#include "tests/portal/serve/SocketClient.h"
#include "tests/portal/support/PortalTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string kRequest = "GET /1.0/messages?language=sl&version=1.0&lastMessageId=0 HTTP/1.1\r\nHost: x\r\n\r\n";

using Client = SocketClient;

int Status(const std::string& answer) {
    return SocketClient::Status(answer);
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
    ServedProcess portal(
        {BESEDKO_PORTAL_BINARY, "serve", "--db", env.MakeTableStore(), "--port", "0", "--threads", "1"});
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
    // Whether each drip was dropped, watched until `until`, so that a drop is seen within a few
    // milliseconds of when it happens.
    const auto watch = [&](Clock::time_point until) {
        do {
            for (size_t i = 0; i < drips.size(); ++i) {
                if (dropped[i] < 0 && drips[i]->Closed(5ms)) {
                    dropped[i] = std::chrono::duration<double>(Clock::now() - started).count();
                }
            }
        } while (Clock::now() < until);
    };
    for (size_t byte = 0; byte < slow.size() && Clock::now() - started < 16s; ++byte) {
        for (size_t i = 0; i < drips.size(); ++i) {
            if (dropped[i] < 0 && !drips[i]->Send(slow.substr(byte, 1))) {
                dropped[i] = std::chrono::duration<double>(Clock::now() - started).count();
            }
        }
        watch(Clock::now());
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
        watch(started + (byte + 1) * 1s);
    }
    EXPECT_EQ(answered, rounds) << "the kept-alive connection missed answers";
    for (size_t i = 0; i < drips.size(); ++i) {
        // The first byte went out after `started`, and its request is dropped 10 s after the
        // server read it: never sooner, and later only by the time the timer and this loop take
        // to notice on a loaded machine.
        EXPECT_GE(dropped[i], 10.0) << "drip " << i;
        EXPECT_LE(dropped[i], 10.5) << "drip " << i;
    }
    std::printf("drips dropped after %.3f, %.3f, %.3f, %.3f s\n", dropped[0], dropped[1], dropped[2], dropped[3]);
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
    // A burst past the limit, all connected before any is read: every one is told, however
    // many come at once.
    std::vector<std::unique_ptr<Client>> burst;
    for (int i = 0; i < 300; ++i) {
        burst.push_back(std::make_unique<Client>(port));
        ASSERT_TRUE(burst.back()->Connected()) << "connection " << i;
        burst.back()->Send(kRequest);
    }
    int told = 0;
    std::string wrong; // the first answer that was not as it should be
    for (auto& excess : burst) {
        const std::string answer = excess->Answer(5000ms);
        const bool right = Status(answer) == 503 && answer.find("\r\nRetry-After: ") != std::string::npos &&
                           answer.find("<error><status>503</status>") != std::string::npos && excess->Closed(5000ms);
        told += right;
        if (!right && wrong.empty()) {
            wrong = answer.empty() ? "(no answer)" : answer;
        }
    }
    EXPECT_EQ(told, 300) << wrong;
    burst.clear();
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
// the default threads (twice the cores, and as many as cores, at most 4, for costly requests)
// `serve` has as few threads with hundreds of them open, and answers others at once.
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
    // One more while the index file is mapped in after the first answer.
    EXPECT_LE(Threads(portal.Pid()), 2 * cores + std::clamp(cores, 1, 4) + 1)
        << "with " << idle.size() << " idle connections";
    int closed = 0;
    for (auto& client : idle) {
        closed += client->Closed(0ms);
    }
    EXPECT_EQ(closed, 0) << "idle connections were closed early";
    std::printf("%zu idle connections held by %d threads of serve\n", idle.size(), Threads(portal.Pid()));
}

} // namespace
