#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class EntryReader;
class FullTextSearch;
class HttpRequest;
class HttpServer;
struct HttpResponse;
class MessagesFile;
class PortalHandlers;
class QueryEngine;
class SearchIndex;
class SitePages;
class SpellingDictionaries;
class StorePreparation;
class SuggestionFinder;
class WordAnalysers;

// `besedko-portal serve`: the web service over one store, its handlers answering on the few
// threads of an HttpServer, which share the read-only index.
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
        // The threads that read, answer and write requests (0: twice the cores). A connection
        // holds none of them while it is idle or while its request arrives, so a few serve
        // thousands of connections; more than the cores only help while an answer waits for the
        // disk.
        int threads = 0;
        size_t maxConnections = 16384; // at once; past them a new connection gets 503
        bool logRequests = false;
        size_t cacheResults = 256;
        // The threads that answer searches inside entries and suggestions, apart from the rest
        // (0: as many as cores, at most 4), and the processor time one search inside entries
        // may take.
        int costlyThreads = 0;
        std::chrono::milliseconds textBudget = std::chrono::milliseconds(1000);
        // How long such a request may wait for one of those threads before it gets 503.
        std::chrono::milliseconds costlyQueueLimit = std::chrono::milliseconds(10'000);
        // Where the Hunspell dictionaries for suggestions lie; each is read on first use.
        std::string spellingDir = "/usr/share/hunspell";
        // Where the morphological analysers lie (apertium's language data, WordNet's lists of
        // irregular forms); each is read on first use, and a missing one is said once in the log.
        std::string apertiumDir = "/usr/share/apertium";
        std::string wordnetDir = "/usr/share/wordnet";
        // The store is being made (by an import on another thread): serve the status and the
        // messages at once, refuse the rest with 503 until OpenStore().
        bool preparing = false;
    };

    // Opens the store, unless `options.preparing`.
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

    // One request given as its bytes, answered as on a connection, without a socket; returns
    // the bytes of the answer.
    std::string Process(std::string_view request);

    // A portal started preparing: opens the store that is now there and serves it from then on.
    // Throws, and keeps refusing, when the store cannot be served.
    void OpenStore();
    // What the status request tells, and what the preparation writes.
    StorePreparation& Preparation() { return *m_preparation; }
    bool Ready() const { return m_ready.load(std::memory_order_acquire); }

    int Port() const { return m_port; }
    int Threads() const;
    size_t MaxConnections() const;
    const SearchIndex& Index() const { return *m_index; }
    QueryEngine& Engine() { return *m_engine; }
    EntryReader& Reader() { return *m_reader; }
    const SuggestionFinder& Suggestions() const { return *m_suggestions; }
    SpellingDictionaries& Spelling() { return *m_spelling; }
    FullTextSearch& Text() { return *m_text; }

    static std::string DefaultSiteDir();
    static int DefaultThreads();
    static int DefaultCostlyThreads();

private:
    // Starts a thread of the lowest priority that maps in every page of the index file, so that
    // no request waits for the first reading of the pages it needs. Started after the first
    // answer, it makes no start slower.
    void TouchIndex();
    void Dispatch(const HttpRequest& req, HttpResponse& res);

    Options m_options;
    std::unique_ptr<SearchIndex> m_index;
    std::unique_ptr<QueryEngine> m_engine;
    std::unique_ptr<EntryReader> m_reader;
    std::unique_ptr<FullTextSearch> m_text;
    std::unique_ptr<MessagesFile> m_messages;
    std::unique_ptr<SitePages> m_site;
    std::unique_ptr<SpellingDictionaries> m_spelling;
    std::unique_ptr<WordAnalysers> m_analysers;
    std::unique_ptr<SuggestionFinder> m_suggestions;
    std::unique_ptr<PortalHandlers> m_handlers;
    std::unique_ptr<StorePreparation> m_preparation;
    // Set once every part over the store is made; the answering threads read it first.
    std::atomic<bool> m_ready{false};
    std::unique_ptr<HttpServer> m_http;
    std::thread m_thread;
    int m_port = 0;
    // Maps the index file's pages in after the first answer (see TouchIndex()).
    std::mutex m_touchMutex;
    std::thread m_toucher;
    std::atomic<bool> m_stopTouching{false};
};
