#pragma once

#include "platform/HttpClient.h"
#include "service/PreparationProgress.h"

#include <QString>

// Why a request to the service gave no usable answer. The readers still return the empty
// results their callers rely on; this record is what the window and the command-line client
// put into words, so that a failed request never reads as "no hits".
struct LoadFailure {
    enum class Kind {
        None,        // the answer arrived with a 2xx status and, where XML is expected, was XML
        Unreachable, // no connection: refused, name not found, connection broken
        TimedOut,    // no whole answer within the time-outs
        HttpStatus,  // an answer with an error status (m_nHttpStatus)
        NotXml,      // a 2xx answer that is not well-formed XML, or an answer too large to take
        Skipped,     // not sent: a request of the same action failed moments ago
    };

    Kind m_kind = Kind::None;
    int m_nHttpStatus = 0;
    QString m_strDetail;              // the HTTP client's own words, for developers; never the URL or the key
    QString m_strServiceMessage = {}; // the service's own words in its error answer, when it gave any
    // A portal still preparing its dictionaries says how far it is with its 503 (state None else).
    PreparationProgress m_preparation = {};

    bool Failed() const { return m_kind != Kind::None; }
    // A few Slovene words that fit the search pane's count label; empty when nothing failed.
    QString Text() const;
    // Text() with the service's own words after it, for a terminal.
    QString LongText() const;

    // What an HTTP exchange gives before its body is read: kind None for a 2xx answer.
    static LoadFailure FromResponse(const HttpClient::Response& response);
};
