/*
 * Builds the web addresses the editor opens: a lyrics search from the tag fields or the file name,
 * a find page on a given host for a show or title, and a checked address from the URL field. Query
 * values are percent-encoded before going into a query that QUrl keeps verbatim. VisitUrl admits
 * only http, https and ftp addresses that have a host.
 */
#include "LookUpAddresses.h"

#include "EpisodeRules.h"

#include <QStringList>

namespace velmora {

const QString LyricsNothingToSearchText =
    QStringLiteral("No available information to execute a query.\r\nPlease fill in the artist and title fields first!");

namespace {

QUrl PageWithQuery(const QString &Host, const QString &Path, const QString &EncodedQuery)
{
    // The host text is trimmed, and any path it carried is replaced by Path.
    QUrl Url(Host.trimmed());
    Url.setPath(Path);
    // Already encoded: StrictMode keeps every escape as it is, so a "+" or "&" in a value never
    // turns into a blank or a second key.
    Url.setQuery(EncodedQuery, QUrl::StrictMode);
    return Url;
}

QString Encoded(const QString &Value)
{
    // Percent-encodes the value's UTF-8 bytes and leaves the unreserved characters as they are.
    return QString::fromLatin1(QUrl::toPercentEncoding(Value));
}

} // namespace

QString LyricsSearchQuery(const QString &Artist, const QString &ShowTitle, const QString &Title,
                          const QString &FirstFileName)
{
    QStringList Parts;
    for (const QString &Part : {Artist, ShowTitle, Title})
        if (!Part.isEmpty())
            Parts << Part;
    QString Query = Parts.join(QLatin1Char(' '));
    // The file name is the fallback only when all three fields are empty.
    if (Query.isEmpty() && !FirstFileName.isEmpty())
        Query = FileNameWithoutExtension(FirstFileName).replace(QLatin1Char('_'), QLatin1Char(' '));
    if (Query.isEmpty())
        return QString();
    return Query + QStringLiteral(" lyrics");
}

QUrl LyricsSearchUrl(const QString &Host, const QString &Query)
{
    return PageWithQuery(Host, QStringLiteral("/search"), QStringLiteral("as_q=") + Encoded(Query));
}

QUrl IMDbFindUrl(const QString &Host, const QString &ShowTitle, const QString &Title)
{
    // The show title takes precedence; the title is searched only when the show title is empty.
    const QString Query = ShowTitle.isEmpty() ? Title : ShowTitle;
    return PageWithQuery(Host, QStringLiteral("/find"), QStringLiteral("q=") + Encoded(Query) + QStringLiteral("&s=all"));
}

QUrl VisitUrl(const QString &Text)
{
    const QString Trimmed = Text.trimmed();
    if (Trimmed.isEmpty())
        return QUrl();
    QUrl Url(Trimmed, QUrl::StrictMode);
    if (Url.isValid() && Url.scheme().isEmpty())
        Url = QUrl(QStringLiteral("http://") + Trimmed, QUrl::StrictMode);
    static const QStringList Allowed{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp")};
    // Schemes are compared in lower case, and an address without a host is refused as well.
    if (!Url.isValid() || !Allowed.contains(Url.scheme().toLower()) || Url.host().isEmpty())
        return QUrl();
    return Url;
}

} // namespace velmora
