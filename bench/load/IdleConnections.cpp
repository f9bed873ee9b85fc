// Holds N connections to a server on loopback for a while, of one of two kinds:
// - idle: opened and left without a request, as a browser leaves its spare connections;
// - drip: each sends a request one byte at a time, DRIP_MS apart, as a slow or hostile client.
// One that the server closes is opened again, so that N stay open the whole time. Prints how
// often that happened and, for drips, how long each had dripped when the server dropped it.
//   idle_connections PORT COUNT SECONDS [DRIP_MS]
// Raises its own open-files limit to the hard limit, so that 10,000 fit.
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int Connect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // loopback only
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    return fd;
}

void RaiseOpenFiles() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

struct Connection {
    Clock::time_point opened;
    Clock::time_point nextByte;
    size_t sent = 0;
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: idle_connections PORT COUNT SECONDS [DRIP_MS]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int count = std::atoi(argv[2]);
    const int seconds = std::atoi(argv[3]);
    const int dripMs = argc == 5 ? std::atoi(argv[4]) : 0;
    if (count <= 0 || count > 60000 || seconds <= 0 || seconds > 3600 || dripMs < 0) {
        std::fprintf(stderr, "idle_connections: COUNT 1 to 60000, SECONDS 1 to 3600\n");
        return 2;
    }
    RaiseOpenFiles();
    // A request that never ends: its head goes on with one more field byte after another.
    std::string request = "GET /1.0/messages?language=sl&version=1.0&lastMessageId=0 HTTP/1.1\r\nHost: x\r\nX-Drip: ";
    request.append(size_t(seconds) * 1000 / std::max(dripMs, 1) + 1, 'a');

    std::vector<pollfd> fds(static_cast<size_t>(count));
    std::vector<Connection> state(fds.size());
    long failed = 0;
    long reopened = 0;
    long answered = 0; // bytes came back where none should (an answer to an unfinished request)
    std::vector<double> dropped; // drips: seconds from the first byte to the server's close
    const auto open = [&](size_t i) {
        fds[i].fd = Connect(port);
        fds[i].events = POLLIN;
        failed += fds[i].fd < 0;
        state[i] = {Clock::now(), Clock::now(), 0};
    };
    for (size_t i = 0; i < fds.size(); ++i) {
        open(i);
    }
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        poll(fds.data(), fds.size(), dripMs > 0 ? std::min(dripMs, 200) : 200);
        const auto now = Clock::now();
        for (size_t i = 0; i < fds.size(); ++i) {
            pollfd& c = fds[i];
            bool closed = c.fd < 0;
            if (c.fd >= 0 && (c.revents & (POLLIN | POLLHUP | POLLERR))) {
                char buffer[512];
                const ssize_t n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
                answered += n > 0;
                closed = n <= 0;
            }
            c.revents = 0;
            if (!closed && dripMs > 0 && now >= state[i].nextByte && state[i].sent < request.size()) {
                closed = send(c.fd, request.data() + state[i].sent, 1, MSG_NOSIGNAL) != 1;
                if (!closed) {
                    if (state[i].sent == 0) {
                        state[i].opened = now;
                    }
                    ++state[i].sent;
                    state[i].nextByte = now + std::chrono::milliseconds(dripMs);
                }
            }
            if (closed) {
                if (c.fd >= 0) {
                    close(c.fd);
                    ++reopened;
                    if (dripMs > 0) {
                        dropped.push_back(Seconds(now - state[i].opened));
                    }
                }
                open(i);
            }
        }
    }
    for (pollfd& c : fds) {
        if (c.fd >= 0) {
            close(c.fd);
        }
    }
    if (dripMs > 0) {
        std::sort(dropped.begin(), dropped.end());
        std::printf("drips: %d connections held for %d s, one byte each %d ms; %zu dropped by the server", count,
                    seconds, dripMs, dropped.size());
        if (!dropped.empty()) {
            std::printf(" after %.1f s (fastest), %.1f s (median), %.1f s (slowest) of dripping", dropped.front(),
                        dropped[dropped.size() / 2], dropped.back());
        }
        std::printf(" and opened again; %ld answers; %ld failed to connect\n", answered, failed);
    } else {
        std::printf("idle connections: %d held for %d s, %ld closed by the server and opened again, %ld failed to "
                    "connect\n",
                    count, seconds, reopened, failed);
    }
    return failed == 0 ? 0 : 1;
}
