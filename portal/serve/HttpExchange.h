#pragma once

#include "portal/serve/HttpRequest.h"
#include "portal/serve/HttpResponse.h"

#include <functional>
#include <string>
#include <string_view>

// The rules of one request and its answer, apart from the connection they travel on: which
// requests reach the handler, the answer's header fields, HEAD, keep-alive and the request log.
// HttpServer reads the request and sends what Answer() returns.
class HttpExchange {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    // Writes the body of an error answer that the server gives itself (the status is set).
    using ErrorPage = std::function<void(HttpResponse&)>;

    // Whether a request costs much more than most (see Costly()).
    using Classifier = std::function<bool(const HttpRequest&)>;

    struct Options {
        int keepAliveSeconds = 30;   // how long an idle connection is kept, as the answers announce it
        unsigned maxRequests = 1000; // answers on one connection; the last one closes it
        // "METHOD PATH STATUS" on standard error, never the query; a byte that is not printable
        // text (a line break, an escape, no UTF-8) is written as \xHH, and so is a backslash.
        bool logRequests = false;
        Classifier costly; // none: every request is cheap
    };

    // What goes back: the status line's code, every header field in order (Content-Length
    // included) and the body, and whether the connection then stays open.
    struct Answer {
        int status = 200;
        HttpResponse::Fields fields;
        std::string body;
        bool keepAlive = false;
    };

    static constexpr size_t MaxTarget = 8192;

    HttpExchange(Options options, Handler handler, ErrorPage errorPage);

    // `request` holds the method and the header fields; `version` is 10 or 11 for HTTP/1.0 and
    // 1.1, any other number for another version. `served` counts the earlier answers on the
    // same connection.
    Answer Respond(HttpRequest request, std::string_view target, unsigned version, unsigned served) const;
    // The server's own answer to a request it could not read or will not take (400, 408, 413,
    // 503, …), after which the connection is closed.
    Answer Refuse(int status, const HttpResponse::Fields& extra = {}) const;

    // Whether the request that `target` names is one of those that take much longer than the
    // rest, which the server answers apart so that they hold up no other.
    bool Costly(std::string_view target) const;

    // Whether a request of this version with these header fields waits for "100 Continue"
    // before it sends its body.
    static bool WantsContinue(const HttpRequest& request, unsigned version);
    // Whether a Range header field is a byte range by the form that has always been accepted
    // (answers are whole all the same; one that is no byte range at all is refused with 416).
    static bool IsByteRange(std::string_view value);
    // `text` as the request log writes it (see Options::logRequests).
    static std::string LogText(std::string_view text);

private:
    Answer Finish(const HttpRequest& request, HttpResponse response, bool keepAlive, bool head, bool version10) const;

    Options m_options;
    Handler m_handler;
    ErrorPage m_errorPage;
};
