/*
 * A loopback TCP client that keeps every received byte in m_read and cuts answers out of it
 * itself. Send() writes one request; Answer() takes one whole answer off the front of m_read and
 * calls Read() for more until its deadline; Closed() drains the socket until the server closes or
 * the time runs out. Read() sets m_closed once recv reports the end, and after that no call reads
 * again.
 */
#include "tests/portal/serve/SocketClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

using Clock = std::chrono::steady_clock;

SocketClient::SocketClient(int port) : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // When connect fails, m_fd becomes -1, so Connected() is false and every Send() and Read()
    // fails at once.
    if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(m_fd);
        m_fd = -1;
    }
}

SocketClient::~SocketClient() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

bool SocketClient::Send(const std::string& bytes) {
    // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising SIGPIPE
    // in the test process; a partial write counts as a failure.
    return m_fd >= 0 && ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

std::string SocketClient::Answer(std::chrono::milliseconds within) {
    const auto end = Clock::now() + within;
    while (true) {
        const size_t head = m_read.find("\r\n\r\n");
        if (head != std::string::npos) {
            // A 1xx status is given a body size of 0, so it comes back as an answer of its own.
            const bool interim = m_read.rfind("HTTP/1.1 1", 0) == 0;
            const size_t length = m_read.find("\r\nContent-Length: ");
            // Content-Length counts only when it appears inside the head; 18 is the length of
            // "\r\nContent-Length: ". For example, a head ending at 100 with a length of 5 gives
            // an answer of 109 bytes.
            const size_t size = interim || length >= head ? 0 : std::stoul(m_read.substr(length + 18));
            if (m_read.size() >= head + 4 + size) {
                std::string answer = m_read.substr(0, head + 4 + size);
                // The rest stays in m_read, so a second answer that came in the same read is
                // returned by the next call.
                m_read.erase(0, head + 4 + size);
                return answer;
            }
        }
        if (!Read(end)) {
            return {};
        }
    }
}

bool SocketClient::Closed(std::chrono::milliseconds within) {
    const auto end = Clock::now() + within;
    while (Read(end)) {
    }
    return m_closed;
}

int SocketClient::Status(const std::string& answer) {
    // The three digits after "HTTP/1.1 "; an empty answer (a timeout) gives 0.
    return answer.rfind("HTTP/1.1 ", 0) == 0 && answer.size() >= 12 ? std::stoi(answer.substr(9, 3)) : 0;
}

bool SocketClient::Read(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    pollfd p{m_fd, POLLIN, 0};
    // A deadline already past gives poll a timeout of 0 rather than a negative one, which would
    // wait forever; a timeout or a poll error returns false without marking the connection closed.
    if (m_fd < 0 || m_closed || poll(&p, 1, static_cast<int>(std::max<long long>(left, 0))) <= 0) {
        return false;
    }
    char buffer[4096];
    const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
    // recv returns 0 when the server closes and a negative value on error; either ends reading for
    // good.
    if (n <= 0) {
        m_closed = true;
        return false;
    }
    m_read.append(buffer, static_cast<size_t>(n));
    return true;
}
