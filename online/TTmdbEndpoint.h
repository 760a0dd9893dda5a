#pragma once

#include <QString>
#include <QUrl>

namespace velmora {

// Where and how the client talks to the service. The settings file gives the hosts, the user's
// API key and the time-out; the environment variable VELMORA_TMDB_API (a base URL such as
// http://127.0.0.1:8080) points the client at a local server for tests and benchmarks.
struct TTmdbEndpoint {
    QUrl ApiBase;          // scheme, host and port of the v3 API; https unless TLS is unavailable
    QString ApiKey;        // the user's own key; empty: nothing is requested
    int TimeoutMs = 15000; // transfer time-out of every request
    QString WebSite;       // the site the logo opens
};

} // namespace velmora
