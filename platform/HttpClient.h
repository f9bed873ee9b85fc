#pragma once

#include <QString>

#include <memory>
#include <string>

// One blocking HTTP GET at a time on the calling thread. The same libcurl handle serves every
// request of the run, so the connection to the service is kept alive between requests.
class HttpClient {
public:
    struct Options {
        long connectTimeoutMs = 5000;
        long totalTimeoutMs = 20000;
        QString userAgent = QStringLiteral("Besedko");
        // The largest body taken; a larger answer is dropped as it arrives, so that a broken or
        // hostile server cannot make the program hold more. Far above any real answer.
        long long maxBodyBytes = 16LL << 20;
    };

    struct Response {
        bool transferred = false;     // a complete HTTP answer arrived (any status)
        long status = 0;              // HTTP status code, 0 when nothing arrived
        std::string body;             // the body as received
        long long contentLength = -1; // value of the Content-Length header, -1 when absent
        QString error;                // what went wrong when nothing arrived
        bool timedOut = false;        // nothing (or not all) arrived within the time-outs
        bool tooLarge = false;        // the body was longer than Options::maxBodyBytes

        // A load that the service client can read: an answer with a 2xx status.
        bool Ok() const { return transferred && status >= 200 && status < 300; }
    };

    HttpClient();
    explicit HttpClient(Options options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    Response Get(const QString& url);

    const Options& options() const { return m_options; }
    void SetTimeouts(long connectTimeoutMs, long totalTimeoutMs);

private:
    struct Handle;
    Options m_options;
    std::unique_ptr<Handle> m_handle;
};
