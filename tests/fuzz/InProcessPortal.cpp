#include "InProcessPortal.h"

#include "FuzzSupport.h"
#include "portal/EntryReader.h"
#include "portal/MessagesFile.h"
#include "portal/PortalHandlers.h"
#include "portal/PortalServer.h"
#include "portal/QueryEngine.h"
#include "portal/SearchIndex.h"
#include "portal/SitePages.h"
#include "portal/SynthGenerator.h"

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
    const std::string db = FuzzSupport::ScratchDir() + "/store.db";
    SynthGenerator::Run(db, 3, 1500, false);
    const std::string messages = FuzzSupport::WriteScratchFile("messages.txt", "welcome = http://example.org/\n"
                                                                               "[news]\nid = 5\ntitle = Novo\n"
                                                                               "body = a\\nb\n[upgrade]\nid = 6\n"
                                                                               "url = http://example.org/u\n"
                                                                               "title = Nova\nrequired = false\n"
                                                                               "below = 1.1\n");
    m_index = std::make_unique<SearchIndex>(db);
    m_engine = std::make_unique<QueryEngine>(*m_index, 64);
    m_reader = std::make_unique<EntryReader>(db);
    m_messages = std::make_unique<MessagesFile>(MessagesFile::Load(messages));
    m_site = std::make_unique<SitePages>(PortalServer::DefaultSiteDir(), *m_index, *m_engine, *m_reader);
    m_open = std::make_unique<PortalHandlers>(
        PortalHandlers::Context{*m_index, *m_engine, *m_reader, *m_messages, *m_site, "", ""});
    m_keyed = std::make_unique<PortalHandlers>(
        PortalHandlers::Context{*m_index, *m_engine, *m_reader, *m_messages, *m_site, "fuzzkey", ""});
    m_openServer = std::make_unique<Server>();
    m_keyedServer = std::make_unique<Server>();
    m_open->Install(*m_openServer);
    m_keyed->Install(*m_keyedServer);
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
