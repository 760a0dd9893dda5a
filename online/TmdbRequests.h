#pragma once

#include <QString>
#include <QUrl>

namespace velmora {

// The service's requests as exact addresses. Queries are plain concatenation in a fixed order
// (the fake server in the tests matches them byte for byte); only the search text is encoded.
// Base is the API's scheme, host and port; Language is "" or a two-letter code.
namespace TmdbRequests {

QString LanguageArgument(const QString &Language); // "" or "&language=xx"
// Percent-encoding of a query value from UTF-8; everything but the unreserved characters is
// encoded, so "+", "&", "#" and "%" reach the service as themselves.
QString EncodeQueryValue(const QString &Value);

QUrl Configuration(const QUrl &Base, const QString &Key);
QUrl MovieGenres(const QUrl &Base, const QString &Key);
QUrl TvGenres(const QUrl &Base, const QString &Key);
QUrl MovieSearch(const QUrl &Base, const QString &Key, const QString &Language, int Page, const QString &Text);
QUrl TvSearch(const QUrl &Base, const QString &Key, const QString &Language, int Page, const QString &Text);
QUrl MovieDetails(const QUrl &Base, const QString &Key, const QString &Id, const QString &Language);
QUrl MovieCredits(const QUrl &Base, const QString &Key, const QString &Id, const QString &Language);
QUrl EpisodeDetails(const QUrl &Base, const QString &Key, const QString &Id, int Season, int Episode,
                    const QString &Language);
QUrl EpisodeCredits(const QUrl &Base, const QString &Key, const QString &Id, int Season, int Episode,
                    const QString &Language);
// ImageBase + Size + PosterPath; empty without a base or a path.
QUrl Poster(const QUrl &ImageBase, const QString &Size, const QString &PosterPath);

// The poster size to ask for: Wanted when the configuration lists it (or lists nothing), else
// the listed width nearest to it ("original" counts as the largest).
QString PickPosterSize(const QStringList &Listed, const QString &Wanted);

// The address as text with the value of api_key replaced, for error texts and logs.
QString MaskedUrl(const QUrl &Url);

// An id is sent as it came; one that is not plain digits would change the path, so it is refused.
bool IsPlainId(const QString &Id);

} // namespace TmdbRequests

} // namespace velmora
