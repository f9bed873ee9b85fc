#pragma once

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}
class EntryReader;
class FullTextSearch;
class MessagesFile;
class PortalHandlers;
class QueryEngine;
class SearchIndex;
class SitePages;

// `besedko-portal serve`: the web service over one store, answering with a pool of worker
// threads that share the read-only index.
class PortalServer {
public:
    struct Options {
        std::string dbPath;
        std::string host = "127.0.0.1";
        int port = 8765; // 0: any free port
        std::string key; // empty: no key check
        std::string messagesPath;
        std::string siteDir;   // empty: the pages shipped with the portal
        std::string publicUrl; // base of the welcome address; empty: from the Host header
        // Each open connection holds a worker while it is open (an idle one up to the 2 s
        // keep-alive limit), so there are enough for a few hundred clients and idle connections
        // at once; waiting workers cost a little memory and no time.
        int threads = 512;
        bool logRequests = false;
        size_t cacheResults = 256;
    };

    explicit PortalServer(Options options);
    ~PortalServer();
    PortalServer(const PortalServer&) = delete;
    PortalServer& operator=(const PortalServer&) = delete;

    // Binds the listening socket; returns the port. Throws when it cannot bind.
    int Bind();
    // Serves until Stop(); call after Bind().
    void Run();
    // Bind() and Run() on a thread of its own (for tests and benchmarks); returns the port.
    int Start();
    void Stop();

    // The service's handlers on another server too, one that is fed requests from memory.
    void InstallHandlers(httplib::Server& server);

    int Port() const { return m_port; }
    const SearchIndex& Index() const { return *m_index; }
    QueryEngine& Engine() { return *m_engine; }
    EntryReader& Reader() { return *m_reader; }
    FullTextSearch& Text() { return *m_text; }

    static std::string DefaultSiteDir();

private:
    Options m_options;
    std::unique_ptr<SearchIndex> m_index;
    std::unique_ptr<QueryEngine> m_engine;
    std::unique_ptr<EntryReader> m_reader;
    std::unique_ptr<FullTextSearch> m_text;
    std::unique_ptr<MessagesFile> m_messages;
    std::unique_ptr<SitePages> m_site;
    std::unique_ptr<PortalHandlers> m_handlers;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
};
