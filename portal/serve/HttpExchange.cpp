/*
 * Turns one parsed HTTP request into the status, header fields and body to send. Respond checks
 * the version, body framing, method, target, and Range syntax in that order before it calls the
 * handler. Refuse answers requests that cannot be read as a whole, always closing the connection.
 * Both end in Finish, which decides the Connection, Content-Length, Content-Type and Keep-Alive
 * fields, drops the body for HEAD and logs one escaped line per answer. Error statuses without a
 * body get the error page first.
 */
#include "portal/serve/HttpExchange.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Lower(char c) {
    // Only ASCII letters are lowered ('A' + 32 is 'a'); other bytes compare exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Whether the comma-separated tokens of a Connection field name `token`, in any case.
bool HasToken(std::string_view field, std::string_view token) {
    size_t begin = 0;
    // Each comma-separated part is trimmed and compared, so "Keep-Alive, Upgrade" holds
    // "keep-alive". After the last part, begin passes the size and the loop ends.
    while (begin <= field.size()) {
        size_t end = field.find(',', begin);
        if (end == std::string_view::npos) {
            end = field.size();
        }
        std::string_view part = field.substr(begin, end - begin);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) {
            part.remove_prefix(1);
        }
        while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) {
            part.remove_suffix(1);
        }
        if (std::equal(part.begin(), part.end(), token.begin(), token.end(),
                       [](char a, char b) { return Lower(a) == Lower(b); })) {
            return true;
        }
        begin = end + 1;
    }
    return false;
}

bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// Whether the body's length can be told: no Transfer-Encoding, or one whose last coding is
// chunked. Any other last coding leaves the body's end unknown, and with it where the next
// request would begin.
bool FramingKnown(const HttpRequest& request) {
    // When Transfer-Encoding appears more than once, only the last field is used, and only its
    // last coding. "gzip, chunked" is accepted; "chunked, gzip" is not.
    const std::string* last = nullptr;
    for (const auto& [name, value] : request.headers) {
        if (SameName(name, "Transfer-Encoding")) {
            last = &value;
        }
    }
    if (!last) {
        return true;
    }
    std::string_view coding = *last;
    if (const size_t comma = coding.rfind(','); comma != std::string_view::npos) {
        coding.remove_prefix(comma + 1);
    }
    while (!coding.empty() && (coding.front() == ' ' || coding.front() == '\t')) {
        coding.remove_prefix(1);
    }
    while (!coding.empty() && (coding.back() == ' ' || coding.back() == '\t')) {
        coding.remove_suffix(1);
    }
    return SameName(coding, "chunked");
}

// The length of the UTF-8 sequence at the start of `text` that stands for a printable
// character (not a C1 control), or 0.
size_t PrintableUtf8(std::string_view text) {
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto follows = [&](size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    const unsigned char lead = byte(0);
    // Leads 0xC0 and 0xC1 fall outside every range, since they could only start overlong forms.
    // 0xC2 followed by 0x80 to 0x9F encodes U+0080 to U+009F.
    if (lead >= 0xC2 && lead <= 0xDF && follows(1)) {
        return lead == 0xC2 && byte(1) < 0xA0 ? 0 : 2; // U+0080 to U+009F are controls
    }
    // After 0xE0, a second byte below 0xA0 is overlong. After 0xED, 0xA0 and above encode the
    // surrogates U+D800 to U+DFFF.
    if (lead >= 0xE0 && lead <= 0xEF && follows(1) && follows(2)) {
        const bool overlong = lead == 0xE0 && byte(1) < 0xA0;
        const bool surrogate = lead == 0xED && byte(1) >= 0xA0;
        return overlong || surrogate ? 0 : 3;
    }
    // After 0xF0, a second byte below 0x90 is overlong. After 0xF4, 0x90 and above would pass
    // U+10FFFF. Leads above 0xF4 give 0.
    if (lead >= 0xF0 && lead <= 0xF4 && follows(1) && follows(2) && follows(3)) {
        const bool overlong = lead == 0xF0 && byte(1) < 0x90;
        const bool beyond = lead == 0xF4 && byte(1) >= 0x90;
        return overlong || beyond ? 0 : 4;
    }
    return 0;
}

bool KnownMethod(std::string_view method) {
    static const std::string_view kMethods[] = {"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH"};
    return std::find(std::begin(kMethods), std::end(kMethods), method) != std::end(kMethods);
}

} // namespace

HttpExchange::HttpExchange(Options options, Handler handler, ErrorPage errorPage)
    : m_options(options), m_handler(std::move(handler)), m_errorPage(std::move(errorPage)) {}

HttpExchange::Answer HttpExchange::Respond(HttpRequest request, std::string_view target, unsigned version,
                                           unsigned served) const {
    if (version != 10 && version != 11) {
        return Refuse(400);
    }
    if (!FramingKnown(request)) {
        return Refuse(400);
    }
    const std::string connection = request.Header("Connection");
    // HTTP/1.1 stays open unless the client sends "close"; HTTP/1.0 stays open only if it asks for
    // "keep-alive". With maxRequests 100, the request for which served is 99 is answered with
    // close.
    const bool keepAlive = (version == 11 ? !HasToken(connection, "close") : HasToken(connection, "keep-alive")) &&
                           served + 1 < m_options.maxRequests;
    HttpResponse response;
    // Method, target length, target syntax and Range syntax are checked before the handler, which
    // then sees only requests that pass them all.
    if (!KnownMethod(request.method)) {
        response.status = 400;
    } else if (target.size() > MaxTarget) {
        response.status = 414;
    } else if (!request.SetTarget(target)) {
        response.status = 400;
    } else if (request.HasHeader("Range") && !IsByteRange(request.Header("Range"))) {
        response.status = 416;
    } else {
        // If the handler throws, its partial response is replaced by a fresh one, so no header or
        // body it had set is sent with the 500.
        try {
            m_handler(request, response);
        } catch (const std::exception&) {
            response = HttpResponse();
            response.status = 500;
        }
    }
    // A handler that sets its own error body keeps it; only empty error answers get the shared
    // page.
    if (response.status >= 400 && response.body.empty()) {
        m_errorPage(response);
    }
    return Finish(request, std::move(response), keepAlive, request.method == "HEAD", version == 10);
}

// Used when no request can be read, so the log shows "-" for method and path. The connection is
// always closed, since the stream position of the next request is unknown. Extra fields go after
// what the error page set.
HttpExchange::Answer HttpExchange::Refuse(int status, const HttpResponse::Fields& extra) const {
    HttpResponse response;
    response.status = status;
    m_errorPage(response);
    response.headers.insert(response.headers.end(), extra.begin(), extra.end());
    HttpRequest unknown;
    unknown.method = "-";
    unknown.path = "-";
    return Finish(unknown, std::move(response), false, false, false);
}

HttpExchange::Answer HttpExchange::Finish(const HttpRequest& request, HttpResponse response, bool keepAlive, bool head,
                                          bool version10) const {
    Answer answer;
    answer.status = response.status;
    answer.keepAlive = keepAlive;
    // HTTP/1.1 keeps the connection open by default, so an explicit keep-alive field is sent only
    // to HTTP/1.0 clients.
    if (!keepAlive) {
        answer.fields.emplace_back("Connection", "close");
    } else if (version10) {
        answer.fields.emplace_back("Connection", "keep-alive");
    }
    // The length is taken before HEAD drops the body, so HEAD reports what GET would send.
    answer.fields.emplace_back("Content-Length", std::to_string(response.body.size()));
    if (!response.contentType.empty()) {
        answer.fields.emplace_back("Content-Type", std::move(response.contentType));
    }
    if (keepAlive) {
        answer.fields.emplace_back("Keep-Alive", "timeout=" + std::to_string(m_options.keepAliveSeconds) +
                                                     ", max=" + std::to_string(m_options.maxRequests));
    }
    for (auto& field : response.headers) {
        answer.fields.push_back(std::move(field));
    }
    // HEAD: the length of the body that GET would get, without the body.
    if (!head) {
        answer.body = std::move(response.body);
    }
    if (m_options.logRequests) {
        // The path only: the query string may hold the key.
        const std::string line =
            LogText(request.method) + ' ' + LogText(request.path) + ' ' + std::to_string(answer.status) + '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    return answer;
}

// The target is parsed into a fresh request only to ask the costly predicate; a target that does
// not parse counts as not costly.
bool HttpExchange::Costly(std::string_view target) const {
    if (!m_options.costly) {
        return false;
    }
    HttpRequest request;
    return request.SetTarget(target) && m_options.costly(request);
}

bool HttpExchange::WantsContinue(const HttpRequest& request, unsigned version) {
    // Expect: 100-continue is honoured only for HTTP/1.1.
    return version == 11 && HasToken(request.Header("Expect"), "100-continue");
}

std::string HttpExchange::LogText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A backslash is always escaped, so "\x" in the log can only stand for an escaped byte. A
        // newline (0x0A) becomes "\x0A": the high half 0 gives '0' and the low half 10 gives 'A'.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
            ++i;
        } else if (const size_t length = c >= 0x80 ? PrintableUtf8(text.substr(i)) : 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            static const char kDigits[] = "0123456789ABCDEF";
            out += "\\x";
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
            ++i;
        }
    }
    return out;
}

bool HttpExchange::IsByteRange(std::string_view value) {
    // "bytes=" and one or more FIRST-LAST (either may be left out) separated by commas, each
    // comma followed by any blanks; no range may end before it begins, and no number may pass
    // the largest signed 64-bit one.
    constexpr std::string_view kUnit = "bytes=";
    if (value.substr(0, kUnit.size()) != kUnit) {
        return false;
    }
    value.remove_prefix(kUnit.size());
    // out stays -1 when there are no digits, which marks a side left out. The test is out > (max -
    // digit) / 10, which is the same as out * 10 + digit > max, checked before the multiply so
    // nothing overflows.
    const auto number = [&value](long long& out) {
        out = -1;
        for (; !value.empty() && IsDigit(value.front()); value.remove_prefix(1)) {
            const int digit = value.front() - '0';
            if (out > (9223372036854775807LL - digit) / 10) {
                return false;
            }
            out = (out < 0 ? 0 : out * 10) + digit;
        }
        return true;
    };
    // "bytes=0-499, 500-" and "bytes=-500" are accepted; "bytes=5-3" and "bytes=1-2;" are not.
    while (true) {
        long long first = -1;
        long long last = -1;
        if (!number(first) || value.empty() || value.front() != '-') {
            return false;
        }
        value.remove_prefix(1);
        if (!number(last) || (first >= 0 && last >= 0 && first > last)) {
            return false;
        }
        if (value.empty()) {
            return true;
        }
        if (value.front() != ',') {
            return false;
        }
        value.remove_prefix(1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
    }
}
