/*
 * Performs blocking HTTP GETs through libcurl. Each client keeps one easy handle and resets it for
 * every request, so live connections are reused but a client can run only one request at a time.
 * The global init runs once per process. Get streams the body through AppendBody under a byte
 * limit, then fills a Response: the status and length on success, or an error text and the
 * too-large and timed-out flags on failure.
 */
#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <mutex>

namespace {

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct BodySink {
    std::string* body;
    long long limit;
    bool tooLarge = false;
};

// The limit is checked before appending. With a limit of 1000, a body of 900 bytes and a 200-byte
// chunk, 1100 > 1000 marks tooLarge, and returning 0 makes curl stop the transfer with a write
// error.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t n = size * count;
    if (static_cast<long long>(sink->body->size() + n) > sink->limit) {
        sink->tooLarge = true;
        return 0; // anything but n ends the transfer
    }
    sink->body->append(data, n);
    return n;
}

} // namespace

struct HttpClient::Handle {
    CURL* curl = nullptr;
    ~Handle() {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : m_options(std::move(options)), m_handle(std::make_unique<Handle>()) {
    GlobalInitOnce();
    m_handle->curl = curl_easy_init();
}

HttpClient::~HttpClient() = default;

void HttpClient::SetTimeouts(long connectTimeoutMs, long totalTimeoutMs) {
    m_options.connectTimeoutMs = connectTimeoutMs;
    m_options.totalTimeoutMs = totalTimeoutMs;
}

HttpClient::Response HttpClient::Get(const QString& url) {
    Response response;
    CURL* curl = m_handle->curl;
    // curl_easy_init may fail in the constructor; Get then reports that instead of touching a null
    // handle.
    if (!curl) {
        response.error = QStringLiteral("libcurl could not be initialised");
        return response;
    }
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray agent = m_options.userAgent.toUtf8();
    // The buffer lives only for this call; curl writes its detailed message here during perform,
    // and it stays empty when curl writes none.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Options are set anew for every request; curl_easy_reset keeps the live connections.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Only http and https are allowed, for the first address and for every redirect.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, m_options.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, m_options.totalTimeoutMs);
    // Without signals, curl can apply the timeouts in a process with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    BodySink sink{&response.body, m_options.maxBodyBytes};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // An announced length above the limit is refused before the body comes.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_options.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
        // A failed transfer returns no partial body, and its memory is released.
        response.body.clear();
        response.body.shrink_to_fit();
        // Too large has two routes: the sink refused a chunk, or curl refused the announced
        // length.
        response.tooLarge = sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED;
        response.error = response.tooLarge
                             ? QStringLiteral("the answer is larger than %1 bytes").arg(m_options.maxBodyBytes)
                             : QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        return response;
    }
    // Transferred means curl finished the exchange; a 4xx or 5xx answer still comes here, with the
    // code in status.
    response.transferred = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    // The length stays as curl reports it, -1 when the server announced none.
    curl_off_t length = -1;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        response.contentLength = length;
    return response;
}
