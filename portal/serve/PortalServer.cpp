#include "portal/serve/PortalServer.h"

#include "portal/fulltext/FullTextSearch.h"
#include "portal/index/QueryEngine.h"
#include "portal/index/SearchIndex.h"
#include "portal/serve/InstalledData.h"
#include "portal/serve/MessagesFile.h"
#include "portal/serve/PortalHandlers.h"
#include "portal/serve/SitePages.h"
#include "portal/store/EntryReader.h"
#include "portal/store/StoreCheck.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <sys/socket.h>

namespace {

// The HTTP library listens with a backlog of 5 connections. Clients that connect together (a
// browser's handful, a hundred at once under load) overflow it, and the kernel then drops their
// handshakes: each waits a retransmission of one, three, seven seconds or more before it is
// taken. Listening again on the bound socket only widens the queue.
class WideBacklogServer : public httplib::Server {
public:
    void WidenBacklog(int backlog) {
        if (::listen(svr_sock_, backlog) != 0) {
            throw std::runtime_error("cannot listen with a backlog of " + std::to_string(backlog));
        }
    }
};

constexpr int kBacklog = 1024;

} // namespace

std::string PortalServer::DefaultSiteDir() {
    return InstalledData::Folder("site");
}

PortalServer::PortalServer(Options options) : m_options(std::move(options)) {
    if (m_options.siteDir.empty()) {
        m_options.siteDir = DefaultSiteDir();
    }
    StoreCheck::Verify(m_options.dbPath);
    // The entry reader's and the text search's connections are opened first and hold the file
    // the index is then read from, whatever an import puts under its name afterwards.
    m_reader =
        std::make_unique<EntryReader>(m_options.dbPath, static_cast<size_t>(std::clamp(m_options.threads, 1, 16)));
    m_text =
        std::make_unique<FullTextSearch>(m_options.dbPath, static_cast<size_t>(std::clamp(m_options.threads, 1, 4)));
    m_index = std::make_unique<SearchIndex>(m_options.dbPath);
    m_engine = std::make_unique<QueryEngine>(*m_index, m_options.cacheResults);
    m_messages = std::make_unique<MessagesFile>(
        m_options.messagesPath.empty() ? MessagesFile() : MessagesFile::Load(m_options.messagesPath));
    m_site = std::make_unique<SitePages>(m_options.siteDir, *m_index, *m_engine, *m_reader);
    m_handlers = std::make_unique<PortalHandlers>(PortalHandlers::Context{
        *m_index, *m_engine, *m_reader, *m_text, *m_messages, *m_site, m_options.key, m_options.publicUrl});

    m_server = std::make_unique<WideBacklogServer>();
    const int threads = std::max(1, m_options.threads);
    m_server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    // Answers are written in pieces (headers, body); without this, delayed acknowledgements
    // hold each answer back by 40 ms.
    m_server->set_tcp_nodelay(true);
    m_server->set_keep_alive_max_count(1000);
    // Each open connection holds a worker while it waits for its next request; idle ones (a
    // browser keeps several) must let go soon, or they starve the pool.
    m_server->set_keep_alive_timeout(2);
    m_server->set_read_timeout(5, 0);
    m_server->set_payload_max_length(64 * 1024);
    m_handlers->Install(*m_server);
    if (m_options.logRequests) {
        // The path only: the query string may hold the key.
        m_server->set_logger([](const httplib::Request& req, const httplib::Response& res) {
            std::fprintf(stderr, "%s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
        });
    }
}

void PortalServer::InstallHandlers(httplib::Server& server) {
    m_handlers->Install(server);
}

PortalServer::~PortalServer() {
    Stop();
}

int PortalServer::Bind() {
    if (m_options.port == 0) {
        m_port = m_server->bind_to_any_port(m_options.host);
    } else if (m_server->bind_to_port(m_options.host, m_options.port)) {
        m_port = m_options.port;
    } else {
        m_port = -1;
    }
    if (m_port <= 0) {
        throw std::runtime_error("cannot listen on " + m_options.host + ":" + std::to_string(m_options.port));
    }
    static_cast<WideBacklogServer&>(*m_server).WidenBacklog(kBacklog);
    return m_port;
}

void PortalServer::Run() {
    m_server->listen_after_bind();
}

int PortalServer::Start() {
    const int port = Bind();
    m_thread = std::thread([this] { Run(); });
    // stop() only reaches a server whose accept loop has begun.
    for (int i = 0; i < 5000 && !m_server->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return port;
}

void PortalServer::Stop() {
    if (m_server) {
        m_server->stop();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}
