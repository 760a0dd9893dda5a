#pragma once

#include "TMovieData.h"
#include "TSearchResultItem.h"
#include "TTmdbEndpoint.h"
#include "TTmdbError.h"

#include <QObject>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace velmora {

// The configuration the service gives once per run and dialog kind: the image base and the
// genre tables (movie and TV merged). Shared by every client of one dialog kind so that later
// openings of the dialog skip the configuration requests.
struct TTmdbConfiguration {
    QUrl ImageBase;                    // empty until a configuration request succeeded
    QStringList PosterSizes;           // as the service lists them ("w342", "original", ...)
    QList<QPair<QString, QString>> Genres; // (id, name), movie list then TV list
    bool IsSet() const { return !ImageBase.isEmpty(); }
};

// The one transport to the service. Every operation is asynchronous and answers with exactly one
// of its Finished signals or Failed; starting an operation while one runs aborts the running one
// first (it then answers nothing). Every request has the endpoint's transfer time-out. Nothing
// here blocks, shows a box or throws.
class TTmdbClient : public QObject {
    Q_OBJECT

public:
    TTmdbClient(TTmdbEndpoint Endpoint, std::shared_ptr<TTmdbConfiguration> Configuration,
                QObject *Parent = nullptr);
    ~TTmdbClient() override;

    const TTmdbEndpoint &Endpoint() const;
    const TTmdbConfiguration &Configuration() const;
    bool Busy() const;

    // Configuration and genre requests; answers ConfigurationFinished (also at once, without a
    // request, when the shared configuration is already set).
    void StartConfiguration();
    // Language is the request's language code ("" for none; already checked by the caller).
    void StartSearch(TSearchKind Kind, const QString &Text, int Page, const QString &Language);
    void StartLoadMovie(const TSearchResultItem &Item, const QString &Language);
    void StartLoadEpisode(const TSearchResultItem &Item, int Season, int Episode, const QString &Language);
    // Aborts what runs; nothing more is answered for it.
    void Abort();

    // Image address for a poster path in the given size ("w342" for tiles), or in the listed size
    // nearest to it when the configuration does not list it; empty when there is no path or no base.
    QUrl PosterUrl(const QString &Size, const QString &PosterPath) const;

signals:
    void ConfigurationFinished();
    void SearchFinished(const velmora::TSearchPage &Page);
    // The record belongs to whoever takes it from the pointer.
    void RecordLoaded(std::shared_ptr<velmora::TMovieData> Record);
    void Failed(const velmora::TTmdbError &Error);

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> D;
};

} // namespace velmora
