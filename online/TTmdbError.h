#pragma once

#include <QString>

namespace velmora {

// Why a request to the service did not give a usable answer. Text() is the sentence the user
// sees in the error box.
struct TTmdbError {
    enum class TKind {
        None,
        Canceled,        // aborted by the user or by a newer request; never shown
        Timeout,         // no complete answer within the transfer time-out
        Connection,      // refused, unreachable, DNS failure, closed early
        Tls,             // certificate or handshake error (never retried in clear text)
        Http,            // an error status; StatusCode/StatusMessage from the service's JSON body
        RateLimited,     // 429 that persisted after one wait for Retry-After
        BadAnswer,       // garbage, truncated or wrongly shaped body
        InvalidLanguage, // language setting that is not two letters: nothing was sent
        NoApiKey         // no key configured: nothing was sent
    };
    TKind Kind = TKind::None;
    int HttpStatus = 0;     // 0 when no HTTP answer arrived
    int StatusCode = 0;     // the service's status_code, 0 when absent
    QString StatusMessage;  // the service's status_message, or the transport's error text
    QString Url;            // the request, with the API key masked

    bool IsError() const { return Kind != TKind::None; }
    QString Text() const;   // defined with the client
};

} // namespace velmora
