#pragma once

#include "portal/serve/HttpExchange.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The HTTP/1.1 transport: a listening socket and all its connections, served by a few threads
// that wait on every connection at once, so an idle or slow connection holds no thread. Each
// request must arrive whole within its deadline, counted from its first byte, however slowly it
// comes; past the connection limit every new connection is answered 503 with Retry-After and
// closed. Requests that HttpExchange calls costly are answered by threads of their own, of a
// lower priority, so that however many of them come, the others keep their speed. What a
// request is answered is HttpExchange's part.
class HttpServer {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 8765; // 0: any free port
        // The threads that read requests, answer them and write the answers.
        int threads = 4;
        // The threads that answer costly requests, and how much lower their priority is (the
        // nice value they add): a cheap request then takes a core from them at once. Not much
        // lower: beside busy programs of nice 0, a thread of nice 10 gets a tenth of their share.
        int costlyThreads = 2;
        int costlyNice = 5;
        // A costly request that waited this long for a thread is answered 503 without being
        // worked on: its client has likely given up, and the queue must not grow without end.
        std::chrono::milliseconds costlyQueueLimit{10'000};
        // Connections served at once; lowered to what the open-files limit allows.
        size_t maxConnections = 16384;
        std::chrono::milliseconds requestDeadline{10'000}; // request line, header fields and body
        std::chrono::milliseconds idleTimeout{30'000};     // before a request's first byte
        std::chrono::milliseconds writeDeadline{10'000};   // for a whole answer
        // Called once, on a thread of the server, when the first answer has been sent.
        std::function<void()> afterFirstAnswer;
    };

    // Header and body of a request each; a larger one is refused.
    static constexpr size_t MaxRequestPart = 64 * 1024;
    // The listen queue: clients that connect together (a browser's handful, a hundred at once
    // under load) must not overflow it, or the kernel drops their handshakes and each waits a
    // retransmission of one, three, seven seconds or more.
    static constexpr int Backlog = 1024;

    HttpServer(Options options, HttpExchange exchange);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the listening socket; returns the port. Throws when it cannot bind.
    int Bind();
    // Serves on this thread, threads - 1 more and the costly requests' threads until Stop().
    void Run();
    // From any thread: Run() returns soon after, and open connections are dropped.
    void Stop();

    // The connections served at most at once, after the open-files limit (which the server
    // raises to its hard limit when it binds).
    size_t MaxConnections() const;
    size_t OpenConnections() const;

    // One request given as its bytes, read and answered as on a connection; returns the bytes
    // that would be sent back. Serves requests fed from memory, as a fuzzer does.
    std::string Process(std::string_view request);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
