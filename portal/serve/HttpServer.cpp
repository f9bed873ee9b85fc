#include "portal/serve/HttpServer.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Connections past the limit that, told 503, read what their clients still send for a while
// before they close (see kLinger); beyond these a connection that was told is closed at once,
// since lingering would take files the served ones need.
constexpr size_t kMaxRefusing = 64;
// Files the process needs besides its connections: the store's connections, the listening
// socket, the event queue, standard streams, and the connections being refused.
constexpr size_t kReservedFiles = 64 + kMaxRefusing;
// What the first read of a request takes; an idle connection holds no more than this.
constexpr size_t kFirstRead = 512;
// A closing connection reads what its client still sends for this long, so that the close does
// not reset the connection and lose the answer before the client has read it.
constexpr auto kLinger = std::chrono::seconds(1);
// The interim answer to a request that waits for leave to send its body.
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

using Parser = http::request_parser<http::string_body>;
using Response = http::response<http::string_body>;

Response ToMessage(HttpExchange::Answer answer) {
    Response response;
    response.version(11);
    response.result(static_cast<unsigned>(answer.status));
    for (const auto& [name, value] : answer.fields) {
        response.insert(name, value);
    }
    response.body() = std::move(answer.body);
    return response;
}

std::string_view View(boost::beast::string_view text) {
    return {text.data(), text.size()};
}

std::string Serialize(HttpExchange::Answer answer) {
    std::ostringstream out;
    out << ToMessage(std::move(answer));
    return out.str();
}

// The method and header fields of a request whose head has been read.
HttpRequest Head(const Parser& parser) {
    const auto& message = parser.get();
    HttpRequest request;
    request.method = std::string(View(message.method_string()));
    for (const auto& field : message) {
        request.headers.emplace_back(std::string(View(field.name_string())), std::string(View(field.value())));
    }
    return request;
}

// The state every connection shares.
struct Shared {
    Shared(HttpServer::Options o, HttpExchange e) : options(std::move(o)), exchange(std::move(e)) {}

    HttpServer::Options options;
    HttpExchange exchange;
    size_t maxConnections = 0;
    std::atomic<size_t> open{0};
    std::atomic<size_t> refusing{0};
    std::atomic<bool> answered{false};
    // The costly requests' own threads wait here.
    asio::io_context costly{1};
    asio::executor_work_guard<asio::io_context::executor_type> costlyWork = asio::make_work_guard(costly);

    HttpExchange::Answer Answer(const Parser& parser, unsigned served) const {
        const auto& message = parser.get();
        return exchange.Respond(Head(parser), View(message.target()), message.version(), served);
    }

    // The answer to a request that could not be read, or nothing when none is owed: the client
    // left, or its deadline passed.
    std::optional<HttpExchange::Answer> Failure(const beast::error_code& error) const {
        if (error == http::error::body_limit) {
            return exchange.Refuse(413);
        }
        if (error == http::error::header_limit) {
            return exchange.Refuse(431);
        }
        if (error == http::error::end_of_stream || error == http::error::partial_message ||
            error.category() != http::make_error_code(http::error::bad_method).category()) {
            return std::nullopt;
        }
        return exchange.Refuse(400); // not HTTP
    }
};

// One connection: waits for a request, reads it within its deadline, answers, and waits again
// while the client keeps it alive. Everything it does runs on its own strand.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(Shared& shared, tcp::socket socket, bool counted)
        : m_shared(shared), m_stream(std::move(socket)), m_counted(counted) {}
    ~Connection() {
        if (m_counted) {
            --m_shared.open;
        } else {
            --m_shared.refusing;
        }
    }

    void Start() {
        asio::dispatch(m_stream.get_executor(), [self = shared_from_this()] { self->WaitForRequest(); });
    }

    // A connection that has been answered and closed for sending: reads what its client still
    // sends, for a while, and then closes.
    void Linger() {
        asio::dispatch(m_stream.get_executor(), [self = shared_from_this()] {
            self->m_stream.expires_after(kLinger);
            self->Drain();
        });
    }

private:
    void WaitForRequest() {
        if (m_buffer.size() > 0) {
            ReadRequest(); // the next request came with the last one
            return;
        }
        m_stream.expires_after(m_shared.options.idleTimeout);
        m_stream.async_read_some(m_buffer.prepare(kFirstRead),
                                 [self = shared_from_this()](beast::error_code error, size_t bytes) {
                                     if (!error) {
                                         self->m_buffer.commit(bytes);
                                         self->ReadRequest();
                                     }
                                 });
    }

    // The request's deadline runs from its first byte, so a request that drips in is dropped
    // however often a byte arrives. The head comes first: a client that waits for leave to send
    // its body gets "100 Continue" (one whose body is too large is refused instead).
    void ReadRequest() {
        m_parser.emplace();
        m_parser->header_limit(HttpServer::MaxRequestPart);
        m_parser->body_limit(HttpServer::MaxRequestPart);
        m_stream.expires_after(m_shared.options.requestDeadline);
        http::async_read_header(
            m_stream, m_buffer, *m_parser, [self = shared_from_this()](beast::error_code error, size_t) {
                if (error) {
                    self->Fail(error);
                } else if (self->m_parser->is_done()) {
                    self->Answer();
                } else if (HttpExchange::WantsContinue(Head(*self->m_parser), self->m_parser->get().version())) {
                    self->Continue();
                } else {
                    self->ReadBody();
                }
            });
    }

    void Continue() {
        asio::async_write(m_stream, asio::buffer(kContinue.data(), kContinue.size()),
                          [self = shared_from_this()](beast::error_code error, size_t) {
                              if (!error) {
                                  self->ReadBody();
                              }
                          });
    }

    void ReadBody() {
        http::async_read(m_stream, m_buffer, *m_parser, [self = shared_from_this()](beast::error_code error, size_t) {
            if (error) {
                self->Fail(error);
            } else {
                self->Answer();
            }
        });
    }

    void Fail(const beast::error_code& error) {
        if (const auto answer = m_shared.Failure(error)) {
            Send(*answer);
        }
    }

    // A costly request waits for one of the costly threads, which answer nothing else; the
    // answer comes back to this connection's strand to be sent.
    void Answer() {
        const unsigned served = m_served++;
        if (!m_shared.exchange.Costly(View(m_parser->get().target()))) {
            Send(m_shared.Answer(*m_parser, served));
            return;
        }
        const auto queued = std::chrono::steady_clock::now();
        asio::post(m_shared.costly, [self = shared_from_this(), served, queued] {
            const bool late = std::chrono::steady_clock::now() - queued > self->m_shared.options.costlyQueueLimit;
            HttpExchange::Answer answer = late ? self->m_shared.exchange.Refuse(503, {{"Retry-After", "1"}})
                                               : self->m_shared.Answer(*self->m_parser, served);
            asio::dispatch(self->m_stream.get_executor(),
                           [self, answer = std::move(answer)]() mutable { self->Send(std::move(answer)); });
        });
    }

    // Head and body go out in one write, so that a server killed while it answers never leaves
    // a head without its body: a balancer can send the request again only while it has seen
    // nothing of the answer.
    void Send(HttpExchange::Answer answer) {
        m_keepAlive = answer.keepAlive;
        m_parser.reset();
        m_response = ToMessage(std::move(answer));
        m_stream.expires_after(m_shared.options.writeDeadline);
        http::async_write(m_stream, m_response, [self = shared_from_this()](beast::error_code error, size_t) {
            self->m_response = {}; // an idle connection keeps no answer
            if (error) {
                return;
            }
            if (self->m_shared.options.afterFirstAnswer && !self->m_shared.answered.exchange(true)) {
                self->m_shared.options.afterFirstAnswer();
            }
            if (self->m_keepAlive) {
                if (self->m_buffer.capacity() > 4 * kFirstRead && self->m_buffer.size() == 0) {
                    self->m_buffer.shrink_to_fit();
                }
                self->WaitForRequest();
            } else {
                self->Close();
            }
        });
    }

    void Close() {
        beast::error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        m_stream.expires_after(kLinger);
        Drain();
    }

    void Drain() {
        m_buffer.consume(m_buffer.size());
        m_stream.async_read_some(m_buffer.prepare(kFirstRead),
                                 [self = shared_from_this()](beast::error_code error, size_t) {
                                     if (!error) {
                                         self->Drain();
                                     }
                                 });
    }

    Shared& m_shared;
    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer{2 * HttpServer::MaxRequestPart};
    std::optional<Parser> m_parser;
    Response m_response;
    unsigned m_served = 0;
    bool m_keepAlive = false;
    bool m_counted;
};

// Raises the soft open-files limit as far as `wanted` allows (at most to the hard limit) and
// returns the limit then in force.
size_t RaiseOpenFiles(size_t wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 1024;
    }
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min<rlim_t>(wanted, limit.rlim_max);
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    return limit.rlim_cur == RLIM_INFINITY ? wanted : static_cast<size_t>(limit.rlim_cur);
}

} // namespace

struct HttpServer::Impl : Shared {
    Impl(Options o, HttpExchange e)
        : Shared(std::move(o), std::move(e)), io(std::max(1, options.threads)), acceptor(io), pause(io) {}

    void Accept() {
        acceptor.async_accept(asio::make_strand(io), [this](beast::error_code error, tcp::socket socket) {
            if (error == asio::error::operation_aborted || !acceptor.is_open()) {
                return;
            }
            if (error == asio::error::no_descriptors || error == asio::error::no_buffer_space ||
                error == asio::error::no_memory) {
                // Out of files or memory for a moment: wait rather than spin on the same error.
                pause.expires_after(std::chrono::milliseconds(100));
                pause.async_wait([this](beast::error_code) { Accept(); });
                return;
            }
            if (!error) {
                beast::error_code ignored;
                // Answers are written while the client may still be acknowledging earlier ones;
                // without this, delayed acknowledgements hold an answer back by 40 ms.
                socket.set_option(tcp::no_delay(true), ignored);
                if (open.load() < maxConnections) {
                    ++open;
                    std::make_shared<Connection>(*this, std::move(socket), true)->Start();
                } else {
                    Refuse(std::move(socket));
                }
            }
            Accept();
        });
    }

    // Past the connection limit: 503 at once, written before this returns (a fresh connection
    // has room for so short an answer), whatever else the client sent, and the connection
    // closed. Each connection is told, however many come at once.
    void Refuse(tcp::socket socket) {
        const std::string answer = Serialize(exchange.Refuse(503, {{"Retry-After", "1"}}));
        beast::error_code ignored;
        socket.non_blocking(true, ignored);
        asio::write(socket, asio::buffer(answer), ignored);
        socket.shutdown(tcp::socket::shutdown_send, ignored);
        if (refusing.load() < kMaxRefusing) {
            ++refusing;
            std::make_shared<Connection>(*this, std::move(socket), false)->Linger();
            return;
        }
        // No file to spare for lingering: what the client sent so far is read, so that the close
        // does not reset the connection and lose the answer before the client reads it.
        char scratch[4096];
        while (socket.read_some(asio::buffer(scratch), ignored) > 0 && !ignored) {
        }
    }

    asio::io_context io;
    tcp::acceptor acceptor;
    asio::steady_timer pause;
};

HttpServer::HttpServer(Options options, HttpExchange exchange)
    : m_impl(std::make_unique<Impl>(std::move(options), std::move(exchange))) {
    m_impl->maxConnections = m_impl->options.maxConnections;
}

HttpServer::~HttpServer() {
    Stop();
}

int HttpServer::Bind() {
    Impl& impl = *m_impl;
    const size_t files = RaiseOpenFiles(impl.options.maxConnections + kReservedFiles);
    impl.maxConnections = std::min(impl.options.maxConnections, files > kReservedFiles ? files - kReservedFiles : 1);
    const std::string where = impl.options.host + ":" + std::to_string(impl.options.port);
    try {
        const tcp::endpoint endpoint(asio::ip::make_address(impl.options.host),
                                     static_cast<unsigned short>(impl.options.port));
        impl.acceptor.open(endpoint.protocol());
        impl.acceptor.set_option(tcp::acceptor::reuse_address(true));
        impl.acceptor.bind(endpoint);
        impl.acceptor.listen(Backlog);
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot listen on " + where + ": " + e.what());
    }
    impl.Accept();
    return impl.acceptor.local_endpoint().port();
}

void HttpServer::Run() {
    const auto serve = [](asio::io_context& io) {
        while (true) {
            try {
                io.run();
                return;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "besedko-portal: %s\n", e.what());
            }
        }
    };
    std::vector<std::thread> others;
    for (int i = 1; i < m_impl->options.threads; ++i) {
        others.emplace_back(serve, std::ref(m_impl->io));
    }
    for (int i = 0; i < std::max(1, m_impl->options.costlyThreads); ++i) {
        others.emplace_back([this, serve] {
            // Linux keeps a nice value per thread: only these threads give way.
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), m_impl->options.costlyNice);
            serve(m_impl->costly);
        });
    }
    serve(m_impl->io);
    m_impl->costly.stop();
    for (std::thread& thread : others) {
        thread.join();
    }
}

void HttpServer::Stop() {
    m_impl->io.stop();
    m_impl->costly.stop();
}

size_t HttpServer::MaxConnections() const {
    return m_impl->maxConnections;
}

size_t HttpServer::OpenConnections() const {
    return m_impl->open.load();
}

std::string HttpServer::Process(std::string_view request) {
    Parser parser;
    parser.header_limit(MaxRequestPart);
    parser.body_limit(MaxRequestPart);
    parser.eager(true);
    beast::error_code error;
    asio::const_buffer rest(request.data(), request.size());
    while (!parser.is_done() && rest.size() > 0) {
        const size_t used = parser.put(rest, error);
        rest += used;
        if (error == http::error::need_more && used > 0) {
            error = {};
        } else if (error) {
            break;
        }
    }
    std::optional<HttpExchange::Answer> answer;
    if (parser.is_done()) {
        answer = m_impl->Answer(parser, 0);
    } else if (error && error != http::error::need_more) {
        answer = m_impl->Failure(error);
    } // else: the request never arrives whole, and its deadline drops the connection
    return answer ? Serialize(std::move(*answer)) : std::string();
}
