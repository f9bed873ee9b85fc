/*
 * Builds and runs the web service over one store, and lets it answer while that store is still
 * being prepared. The constructor fills in defaulted options, loads the messages, and creates the
 * preparation state. Unless preparing, it opens the store. It then builds the HttpServer, whose
 * exchange passes every request to Dispatch. Dispatch hands requests to PortalHandlers once
 * m_ready is set, and to StorePreparation until then. OpenStore builds every part over the store
 * before it publishes readiness. After the first answer, a lowest-priority thread touches the
 * index pages, and Stop ends the server, its run thread and that toucher, in that order.
 */
#include "portal/serve/PortalServer.h"

#include "portal/fulltext/FullTextSearch.h"
#include "portal/index/QueryEngine.h"
#include "portal/index/SearchIndex.h"
#include "portal/serve/HttpServer.h"
#include "portal/serve/InstalledData.h"
#include "portal/serve/MessagesFile.h"
#include "portal/serve/PortalHandlers.h"
#include "portal/serve/SitePages.h"
#include "portal/serve/StorePreparation.h"
#include "portal/store/EntryReader.h"
#include "portal/store/StoreCheck.h"
#include "portal/suggest/SpellingDictionaries.h"
#include "portal/suggest/SuggestionFinder.h"
#include "portal/suggest/WordAnalysers.h"

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

std::string PortalServer::DefaultSiteDir() {
    return InstalledData::Folder("site");
}

int PortalServer::DefaultThreads() {
    // hardware_concurrency() may report 0; max(1u, …) makes that 1, so 8 cores give 16 threads and
    // an unknown count gives 2.
    return 2 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int PortalServer::DefaultCostlyThreads() {
    // An unknown core count (0) gives 1, 2 cores give 2, and 16 cores give 4.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
}

PortalServer::PortalServer(Options options) : m_options(std::move(options)) {
    // Empty strings and non-positive counts in the options mean "use the default", so a zeroed
    // Options still works.
    if (m_options.siteDir.empty()) {
        m_options.siteDir = DefaultSiteDir();
    }
    if (m_options.threads <= 0) {
        m_options.threads = DefaultThreads();
    }
    if (m_options.costlyThreads <= 0) {
        m_options.costlyThreads = DefaultCostlyThreads();
    }
    // Without a messages path, the portal answers from a default-constructed MessagesFile.
    m_messages = std::make_unique<MessagesFile>(
        m_options.messagesPath.empty() ? MessagesFile() : MessagesFile::Load(m_options.messagesPath));
    // The preparation state exists before any store does, because Dispatch relies on it while
    // m_ready is false.
    m_preparation = std::make_unique<StorePreparation>(m_options.preparing);
    if (!m_options.preparing) {
        OpenStore();
    }

    HttpServer::Options http;
    http.host = m_options.host;
    http.port = m_options.port;
    http.threads = m_options.threads;
    // A limit of 0 connections would refuse everything, so it becomes 1.
    http.maxConnections = std::max<size_t>(1, m_options.maxConnections);
    http.costlyThreads = m_options.costlyThreads;
    http.costlyQueueLimit = m_options.costlyQueueLimit;
    // While preparing there is no index to touch, so the hook does nothing; OpenStore starts the
    // touching itself when it runs later.
    http.afterFirstAnswer = [this] {
        if (Ready()) {
            TouchIndex();
        }
    };
    HttpExchange::Options exchange;
    exchange.costly = &PortalHandlers::Costly;
    // The keep-alive advertised to clients is the server's idle timeout, truncated to whole
    // seconds.
    exchange.keepAliveSeconds =
        static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(http.idleTimeout).count());
    exchange.logRequests = m_options.logRequests;
    m_http = std::make_unique<HttpServer>(
        http, HttpExchange(
                  exchange, [this](const HttpRequest& req, HttpResponse& res) { Dispatch(req, res); },
                  &PortalHandlers::ErrorPage));
}

void PortalServer::OpenStore() {
    StoreCheck::Verify(m_options.dbPath);
    // The entry reader's and the text search's connections (one for each thread, so that no
    // answer waits for another's) and the index's mapping hold the files they opened, whatever an import puts
    // under their names afterwards. An import that renames its files between the openings
    // would pair the index of one store with the entries of another: the identities tell, and
    // the new pair is opened again.
    for (int attempt = 1;; ++attempt) {
        try {
            // One reader connection per answering thread, clamped to 1..16, so 32 threads still
            // open 16.
            m_reader = std::make_unique<EntryReader>(m_options.dbPath,
                                                     static_cast<size_t>(std::clamp(m_options.threads, 1, 16)));
            m_text = std::make_unique<FullTextSearch>(m_options.dbPath, static_cast<size_t>(m_options.costlyThreads),
                                                      m_options.textBudget);
            m_index = std::make_unique<SearchIndex>(m_options.dbPath);
            // The pair only counts as matched when the reader and the index report the same store
            // identity.
            if (m_reader->Identity() == m_index->Identity()) {
                break;
            }
            if (attempt == 3) {
                throw std::runtime_error("the store " + m_options.dbPath + " changed while it was opened");
            }
        } catch (const std::runtime_error&) {
            if (attempt == 3) {
                throw;
            }
        }
    }
    // The engine, pages, suggestions and handlers refer to the matched index and reader, so they
    // are built only after the loop.
    m_engine = std::make_unique<QueryEngine>(*m_index, m_options.cacheResults);
    m_site = std::make_unique<SitePages>(m_options.siteDir, *m_index, *m_engine, *m_reader);
    m_spelling = std::make_unique<SpellingDictionaries>(m_options.spellingDir);
    m_analysers = std::make_unique<WordAnalysers>(WordAnalysers::Folders{m_options.apertiumDir, m_options.wordnetDir});
    m_suggestions = std::make_unique<SuggestionFinder>(*m_index, m_spelling.get(), m_analysers.get());
    m_handlers = std::make_unique<PortalHandlers>(PortalHandlers::Context{*m_index, *m_engine, *m_reader, *m_text,
                                                                          *m_messages, *m_site, *m_suggestions,
                                                                          m_options.key, m_options.publicUrl});

    // Called from the constructor, m_http is still null and the afterFirstAnswer hook starts the
    // touching later; called after preparing, the server is already answering.
    const bool answering = m_http != nullptr;
    // Release pairs with the acquire in Ready(): a thread that sees true also sees every part
    // built above.
    m_ready.store(true, std::memory_order_release);
    m_preparation->Ready();
    // A portal that answered while it prepared has had its first answer: map the index in now.
    if (answering) {
        TouchIndex();
    }
}

void PortalServer::Dispatch(const HttpRequest& req, HttpResponse& res) {
    // The status request always goes to StorePreparation, even once ready, where it reports the
    // state as ready.
    if (Ready() && req.path != "/1.0/status") {
        m_handlers->Handle(req, res);
        return;
    }
    m_preparation->Handle(req, res, *m_messages, m_options.key, m_options.publicUrl);
}

PortalServer::~PortalServer() {
    Stop();
}

int PortalServer::Bind() {
    m_port = m_http->Bind();
    return m_port;
}

void PortalServer::Run() {
    m_http->Run();
}

int PortalServer::Start() {
    const int port = Bind();
    // Bind runs on the calling thread, so a bind failure throws to the caller rather than inside
    // the new thread.
    m_thread = std::thread([this] { Run(); });
    return port;
}

// The server stops first so its hook can no longer fire. The flag is then set and the mutex taken,
// so TouchIndex cannot start a toucher after this point, and any running one is joined.
void PortalServer::Stop() {
    if (m_http) {
        m_http->Stop();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_stopTouching = true;
    std::lock_guard lock(m_touchMutex);
    if (m_toucher.joinable()) {
        m_toucher.join();
    }
}

void PortalServer::TouchIndex() {
    std::lock_guard lock(m_touchMutex);
    // At most one toucher is ever started: once one exists, or once stopping has begun, further
    // calls return.
    if (m_toucher.joinable() || m_stopTouching) {
        return;
    }
    m_toucher = std::thread([this] {
        // Priority 19 (the lowest) is set for this thread only, through its own thread id, not for
        // the whole process.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
        m_index->TouchPages(m_stopTouching);
    });
}

std::string PortalServer::Process(std::string_view request) {
    return m_http->Process(request);
}

int PortalServer::Threads() const {
    return m_options.threads;
}

size_t PortalServer::MaxConnections() const {
    return m_http->MaxConnections();
}
