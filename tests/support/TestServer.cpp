/*
 * Runs a cpp-httplib server on a background thread and hands each GET to the handler a test
 * scripted for its path, else to the RouteOthers handler, else a 404. Listen binds first, either
 * to any free port or back to the remembered one, and only then starts the accept loop, waiting
 * until the loop is seen running so that a later Stop can end it. Routes, the fallback handler and
 * the request log share one mutex, because handlers run on the server's threads while the test
 * thread scripts and reads them. Stop and Restart rebuild the httplib server but keep routes and
 * log.
 */
#include "tests/support/TestServer.h"

#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>

// An absent parameter and an empty one both give the empty string; with a repeated name this gives
// one of its values, and Params gives them all.
std::string TestServer::Request::Param(const std::string& name) const {
    const auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

// An absent name gives an empty vector.
std::vector<std::string> TestServer::Request::Params(const std::string& name) const {
    std::vector<std::string> values;
    const auto range = params.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
        values.push_back(it->second);
    return values;
}

// Port 0 asks for any free port; Restart later passes back the one it got.
TestServer::TestServer() {
    Listen(0);
}

void TestServer::Listen(int port) {
    m_server = std::make_unique<httplib::Server>();
    // The pattern matches every path, so routing is done below from m_routes rather than by
    // httplib; only GET is registered here.
    m_server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        Request request;
        request.path = req.path;
        request.target = req.target;
        for (const auto& [name, value] : req.params)
            request.params.emplace(name, value);
        // The handler is copied out under the lock and called after it is released, so a slow
        // handler does not block other requests or a test calling Route meanwhile; every request
        // is logged, routed or not.
        Handler handler;
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(req.target);
            const auto it = m_routes.find(req.path);
            handler = it != m_routes.end() ? it->second : m_others;
        }
        // An empty handler (no route and no RouteOthers) gives the default 404.
        Reply reply = handler ? handler(request) : Reply{404, "<error>no route</error>"};
        if (reply.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        res.status = reply.status;
        // A dropping or dripping reply needs a content provider: the full body size is announced
        // as Content-Length, and the lambda stops at end. E.g. a 100-byte body with dropAfterBytes
        // 40 announces 100, writes 40, then returns false at offset 40. The body sits in a
        // shared_ptr because the lambda outlives this scope.
        if (reply.dropAfterBytes >= 0 || reply.dripMs > 0) {
            auto body = std::make_shared<std::string>(std::move(reply.body));
            const size_t end = reply.dropAfterBytes >= 0 ? size_t(reply.dropAfterBytes) : body->size();
            const int drip = reply.dripMs;
            res.set_content_provider(body->size(), reply.contentType,
                                     [body, end, drip](size_t offset, size_t length, httplib::DataSink& sink) {
                                         if (offset >= end)
                                             return false; // closes the connection mid-body
                                         // With dripMs each call pauses and then sends at most 8
                                         // bytes, so a 20-byte body goes as 8, 8 and 4.
                                         size_t n = std::min(length, end - offset);
                                         if (drip > 0) {
                                             std::this_thread::sleep_for(std::chrono::milliseconds(drip));
                                             n = std::min<size_t>(n, 8);
                                         }
                                         return sink.write(body->data() + offset, n);
                                     });
        } else if (reply.noContentLength) {
            // Chunked, so that no Content-Length header is sent.
            auto body = std::make_shared<std::string>(std::move(reply.body));
            // The first call writes the whole rest; the next call, at the end, finishes the
            // chunked stream.
            res.set_chunked_content_provider(reply.contentType, [body](size_t offset, httplib::DataSink& sink) {
                if (offset < body->size())
                    sink.write(body->data() + offset, body->size() - offset);
                else
                    sink.done();
                return true;
            });
        } else {
            res.set_content(reply.body, reply.contentType);
        }
    });
    // bind_to_any_port returns the chosen port, or a negative value when binding fails, with errno
    // holding the reason.
    if (port == 0) {
        m_port = m_server->bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            throw std::runtime_error("TestServer: no port on 127.0.0.1 to listen on: " + std::string(strerror(errno)));
    } else {
        // The port was ours a moment ago; the system may take a moment to give it back. Someone
        // else may have taken it meanwhile (any program's next connection can get it): then the
        // test cannot go on, and says so at once.
        bool bound = false;
        // Up to 200 tries 10 ms apart, about two seconds, before giving up.
        for (int attempt = 0; attempt < 200 && !(bound = m_server->bind_to_port("127.0.0.1", port)); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!bound)
            throw std::runtime_error("TestServer: port " + std::to_string(port) +
                                     " could not be bound again: " + std::string(strerror(errno)));
        m_port = port;
    }
    // Set when listen_after_bind returns, so the wait below also ends when the loop quits without
    // ever running.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    m_thread = std::thread([server = m_server.get(), ended] {
        server->listen_after_bind();
        *ended = true;
    });
    // stop() only ends a loop that has started, so wait for it; a loop that ended before it was
    // seen running never accepted anything.
    while (!m_server->is_running() && !*ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The thread is joined before throwing because a joinable std::thread that is destroyed or
    // reassigned calls std::terminate.
    if (*ended) {
        m_thread.join();
        throw std::runtime_error("TestServer: port " + std::to_string(m_port) + " stopped listening at once");
    }
}

TestServer::~TestServer() {
    Stop();
}

// Returns at once when already stopped, so the destructor after an explicit Stop does nothing
// more; the reset drops the server so that Listen builds a fresh one.
void TestServer::Stop() {
    if (!m_server)
        return;
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    m_server.reset();
}

// Binds m_port again, the port the server had; throws as Listen does when it cannot have it back.
void TestServer::Restart() {
    Stop();
    Listen(m_port);
}

QString TestServer::BaseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// The Reply is captured by value, so every request to the path gets a copy of the same answer.
void TestServer::Route(const std::string& path, Reply reply) {
    Route(path, [reply](const Request&) { return reply; });
}

void TestServer::Route(const std::string& path, Handler handler) {
    std::lock_guard lock(m_mutex);
    // A later Route for the same path replaces the earlier handler.
    m_routes[path] = std::move(handler);
}

void TestServer::RouteOthers(Handler handler) {
    std::lock_guard lock(m_mutex);
    m_others = std::move(handler);
}

std::vector<std::string> TestServer::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Matches a target that is the path itself or the path followed by a query: for "/1.0/search",
// "/1.0/search?query=a" counts but "/1.0/search/entries-after" does not.
std::vector<std::string> TestServer::RequestsTo(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> found;
    for (const std::string& target : m_requests)
        if (target.compare(0, path.size(), path) == 0 && (target.size() == path.size() || target[path.size()] == '?'))
            found.push_back(target);
    return found;
}

// Routes stay; only the log empties.
void TestServer::ClearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}
