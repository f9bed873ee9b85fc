#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// An HTTP server on 127.0.0.1 with an ephemeral port that answers what a test scripts and
// records the target (path and query) of every request in arrival order. It throws
// std::runtime_error when it cannot listen, which fails the test that made it at once.
class TestServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/xml; charset=utf-8";
        bool noContentLength = false;  // send the body chunked, without Content-Length
        int delayMs = 0;               // wait this long before answering
        long long dropAfterBytes = -1; // announce the whole body, close the connection after this much
        int dripMs = 0;                // send the body a few bytes at a time, this long apart
    };
    struct Request {
        std::string path;
        std::string target; // path and query as sent
        std::multimap<std::string, std::string> params;
        std::string Param(const std::string& name) const;
        std::vector<std::string> Params(const std::string& name) const;
    };
    using Handler = std::function<Reply(const Request&)>;

    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int Port() const { return m_port; }
    // Closes the port (connections are refused) and opens it again, with the same routes.
    // Opening it throws std::runtime_error, saying why, when the port cannot be had again.
    void Stop();
    void Restart();
    QString BaseUrl() const;

    // Answers for a path; a path without a route gets what RouteOthers names, else 404.
    void Route(const std::string& path, Reply reply);
    void Route(const std::string& path, Handler handler);
    // Answers every path that has no route of its own (a server in front of another one).
    void RouteOthers(Handler handler);

    std::vector<std::string> Requests() const;
    std::vector<std::string> RequestsTo(const std::string& path) const;
    void ClearRequests();

private:
    void Listen(int port);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, Handler> m_routes;
    Handler m_others;
    std::vector<std::string> m_requests;
};
