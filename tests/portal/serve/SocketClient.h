#pragma once

#include <chrono>
#include <string>

// A client connection on loopback that writes raw bytes and reads answers as they come, for the
// tests that must see what goes over a real socket: several answers to one write, an answer
// without a request, a connection the server closes.
class SocketClient {
public:
    explicit SocketClient(int port);
    ~SocketClient();
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    bool Connected() const { return m_fd >= 0; }
    bool Send(const std::string& bytes);
    // One whole answer (head, and the body its Content-Length gives) arriving within the time;
    // "" if none did. An interim answer (1xx) has no body and is returned on its own.
    std::string Answer(std::chrono::milliseconds within);
    // Whether the server closes the connection within the time; what it sends first is kept
    // for Answer() and Unread().
    bool Closed(std::chrono::milliseconds within);
    // Bytes received and not yet returned as an answer.
    const std::string& Unread() const { return m_read; }

    // The status of an answer, or 0 when it is none.
    static int Status(const std::string& answer);

private:
    bool Read(std::chrono::steady_clock::time_point end);

    int m_fd;
    std::string m_read;
    bool m_closed = false;
};
