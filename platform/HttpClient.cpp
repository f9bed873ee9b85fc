#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <mutex>

namespace {

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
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
    if (!curl) {
        response.error = QStringLiteral("libcurl could not be initialised");
        return response;
    }
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray agent = m_options.userAgent.toUtf8();
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Options are set anew for every request; curl_easy_reset keeps the live connections.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, m_options.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, m_options.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
        response.body.clear();
        response.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        return response;
    }
    response.transferred = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    curl_off_t length = -1;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        response.contentLength = length;
    return response;
}
