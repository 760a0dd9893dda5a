/*
 * Turns a TTmdbError into the sentence for the error box, choosing by Kind and, for Http errors,
 * by HttpStatus. The service's or transport's message is added when present.
 */
#include "TTmdbError.h"

namespace velmora {

namespace {

// For example, "timed out" gives " (timed out)", and an empty message adds nothing.
QString Detail(const QString &Message)
{
    return Message.isEmpty() ? QString() : QStringLiteral(" (") + Message + QLatin1Char(')');
}

} // namespace

QString TTmdbError::Text() const
{
    switch (Kind) {
    case TKind::None:
        return {};
    case TKind::Canceled:
        return QStringLiteral("The request to The Movie DB was canceled.");
    case TKind::Timeout:
        return QStringLiteral("The Movie DB did not answer in time. Please check the network connection and try "
                              "again later.");
    case TKind::Connection:
        return QStringLiteral("Could not connect to The Movie DB%1. Please check the network connection and the "
                              "API host in the settings.")
            .arg(Detail(StatusMessage));
    case TKind::Tls:
        return QStringLiteral("The secure connection to The Movie DB failed%1. Nothing was sent without "
                              "encryption.")
            .arg(Detail(StatusMessage));
    case TKind::Http:
        // Checked in order: 401 means the key, 404 means the title or episode, 500 and up means
        // the service is down, and anything else gets the generic text. For example, 503 with
        // "Down" ends in "(HTTP 503: Down)".
        if (HttpStatus == 401)
            return QStringLiteral("The Movie DB did not accept the API key%1. Please enter your own API key in "
                                  "the settings (\"TMDB API key\").")
                .arg(Detail(StatusMessage));
        if (HttpStatus == 404)
            return QStringLiteral("The Movie DB does not know the requested title or episode%1.")
                .arg(Detail(StatusMessage));
        if (HttpStatus >= 500)
            return QStringLiteral("The Movie DB is not available at the moment (HTTP %1%2). Please try again "
                                  "later.")
                .arg(HttpStatus)
                .arg(StatusMessage.isEmpty() ? QString() : QStringLiteral(": ") + StatusMessage);
        return QStringLiteral("The Movie DB answered with an error (HTTP %1%2).")
            .arg(HttpStatus)
            .arg(StatusMessage.isEmpty() ? QString() : QStringLiteral(": ") + StatusMessage);
    case TKind::RateLimited:
        return QStringLiteral("The Movie DB refused the request because too many requests were sent. Please "
                              "wait a moment and try again.");
    case TKind::BadAnswer:
        return QStringLiteral("The Movie DB sent an answer that could not be read%1.").arg(Detail(StatusMessage));
    case TKind::InvalidLanguage:
        // For this kind, StatusMessage holds the rejected language code, as the client sets it.
        return QStringLiteral("Specified language '%1' is not valid.").arg(StatusMessage);
    case TKind::NoApiKey:
        return QStringLiteral("No TMDB API key is set. Get a free API key with an account at The Movie DB web "
                              "site (Settings > API) and enter it in the settings (\"TMDB API key\").");
    }
    // Reached only for a Kind value outside the listed enumerators.
    return {};
}

} // namespace velmora
