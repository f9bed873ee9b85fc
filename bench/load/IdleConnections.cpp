// Holds N idle connections to a server on loopback for a while: each is opened and left without
// a request, as a browser leaves its spare connections. One that the server closes is opened
// again, so that N stay open the whole time. Prints how often that happened.
//   idle_connections PORT COUNT SECONDS
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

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

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: idle_connections PORT COUNT SECONDS\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int count = std::atoi(argv[2]);
    const int seconds = std::atoi(argv[3]);
    std::vector<pollfd> connections(static_cast<size_t>(count));
    long failed = 0;
    for (pollfd& c : connections) {
        c.fd = Connect(port);
        c.events = POLLIN;
        failed += c.fd < 0;
    }
    long reopened = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        poll(connections.data(), connections.size(), 200);
        for (pollfd& c : connections) {
            // Readable means closed here (the server sends nothing unasked), or never opened.
            if (c.fd < 0 || (c.revents & (POLLIN | POLLHUP | POLLERR))) {
                if (c.fd >= 0) {
                    close(c.fd);
                    ++reopened;
                }
                c.fd = Connect(port);
                failed += c.fd < 0;
            }
            c.revents = 0;
        }
    }
    for (pollfd& c : connections) {
        if (c.fd >= 0) {
            close(c.fd);
        }
    }
    std::printf("idle connections: %d held for %d s, %ld closed by the server and opened again, %ld failed to "
                "connect\n",
                count, seconds, reopened, failed);
    return failed == 0 ? 0 : 1;
}
