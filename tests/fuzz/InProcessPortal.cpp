#include "InProcessPortal.h"

#include "FuzzSupport.h"
#include "portal/import/SynthGenerator.h"
#include "portal/serve/PortalServer.h"

#include <httplib.h>

namespace {

// A connection that has sent the request and takes the answer.
class MemoryStream : public httplib::Stream {
public:
    explicit MemoryStream(std::string request) : m_request(std::move(request)) {}

    bool is_readable() const override { return m_read < m_request.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        const size_t n = std::min(size, m_request.size() - m_read);
        std::copy_n(m_request.data() + m_read, n, ptr);
        m_read += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        m_written.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 40000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 8765;
    }
    socket_t socket() const override { return INVALID_SOCKET; }

    const std::string& Written() const { return m_written; }

private:
    std::string m_request;
    size_t m_read = 0;
    std::string m_written;
};

} // namespace

class InProcessPortal::Server : public httplib::Server {
public:
    std::string Process(std::string request) {
        MemoryStream stream(std::move(request));
        bool closed = false;
        process_request(stream, true, closed, nullptr);
        return stream.Written();
    }
};

InProcessPortal::InProcessPortal() {
    PortalServer::Options options;
    options.dbPath = FuzzSupport::ScratchDir() + "/store.db";
    SynthGenerator::Run(options.dbPath, 3, 1500, false);
    options.messagesPath = FuzzSupport::WriteScratchFile("messages.txt", "welcome = http://example.org/\n"
                                                                         "[news]\nid = 5\ntitle = Novo\n"
                                                                         "body = a\\nb\n[upgrade]\nid = 6\n"
                                                                         "url = http://example.org/u\n"
                                                                         "title = Nova\nrequired = false\n"
                                                                         "below = 1.1\n");
    options.threads = 4;
    options.cacheResults = 64;
    m_open = std::make_unique<PortalServer>(options);
    options.key = "fuzzkey";
    m_keyed = std::make_unique<PortalServer>(options);
    m_openServer = std::make_unique<Server>();
    m_keyedServer = std::make_unique<Server>();
    m_open->InstallHandlers(*m_openServer);
    m_keyed->InstallHandlers(*m_keyedServer);
}

InProcessPortal::~InProcessPortal() = default;

InProcessPortal::Answer InProcessPortal::Get(std::string_view target, std::string_view host, bool keyed) {
    std::string request = "GET ";
    request += target;
    request += " HTTP/1.1\r\nHost: ";
    request += host;
    request += "\r\n\r\n";
    const std::string written = (keyed ? m_keyedServer : m_openServer)->Process(std::move(request));
    Answer answer;
    const size_t end = written.find("\r\n\r\n");
    answer.head = written.substr(0, end);
    answer.body = end == std::string::npos ? std::string() : written.substr(end + 4);
    if (written.compare(0, 9, "HTTP/1.1 ") == 0 && written.size() >= 12) {
        answer.status = std::stoi(written.substr(9, 3));
    }
    return answer;
}
