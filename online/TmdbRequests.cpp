/*
 * Builds the service's request addresses from a base address, the key and per-request arguments.
 * It also holds helpers that build poster addresses, pick the nearest listed poster size, hide the
 * key in a shown address and check an id. Every endpoint goes through Make, and every query starts
 * with KeyArgument's "?api_key=", so the language and other arguments follow with "&". Ids are
 * placed into paths as given, while free text goes through EncodeQueryValue.
 */
#include "TmdbRequests.h"

#include <QRegularExpression>
#include <QStringList>

#include <limits>

namespace velmora::TmdbRequests {

namespace {

QUrl Make(const QUrl &Base, const QString &PathAndQuery)
{
    // Query and fragment are dropped, and trailing slashes are chopped so that a base path "/api/"
    // joins "/3/..." without a doubled slash. StrictMode gives an invalid QUrl for malformed
    // results.
    QString Root = QString::fromLatin1(Base.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment));
    while (Root.endsWith(QLatin1Char('/')))
        Root.chop(1);
    return QUrl(Root + PathAndQuery, QUrl::StrictMode);
}

QString KeyArgument(const QString &Key)
{
    return QStringLiteral("?api_key=") + EncodeQueryValue(Key);
}

QString EpisodePath(const QString &Id, int Season, int Episode)
{
    return QStringLiteral("/3/tv/") + Id + QStringLiteral("/season/") + QString::number(Season) +
           QStringLiteral("/episode/") + QString::number(Episode);
}

// Width of a listed size ("w342" -> 342); "original" is wider than any.
qint64 SizeWidth(const QString &Size)
{
    // "original" counts as the widest size. A size not of the form "w" plus digits, such as
    // "h632", gives -1 and is ignored by PickPosterSize.
    if (Size == QLatin1String("original"))
        return std::numeric_limits<qint64>::max();
    if (Size.startsWith(QLatin1Char('w'))) {
        bool Ok = false;
        const qint64 Width = Size.mid(1).toLongLong(&Ok);
        if (Ok)
            return Width;
    }
    return -1;
}

} // namespace

QString LanguageArgument(const QString &Language)
{
    // An empty language adds no parameter at all, so the service applies its own default.
    return Language.isEmpty() ? QString() : QStringLiteral("&language=") + EncodeQueryValue(Language);
}

QString EncodeQueryValue(const QString &Value)
{
    // Only unreserved characters stay as they are. '&' becomes %26 and a space %20, so a value
    // cannot split the query.
    return QString::fromLatin1(QUrl::toPercentEncoding(Value));
}

QUrl Configuration(const QUrl &Base, const QString &Key)
{
    return Make(Base, QStringLiteral("/3/configuration") + KeyArgument(Key));
}

QUrl MovieGenres(const QUrl &Base, const QString &Key)
{
    // Genre names are always asked for in en-US, whatever language the user chose.
    return Make(Base, QStringLiteral("/3/genre/movie/list") + KeyArgument(Key) + QStringLiteral("&language=en-US"));
}

QUrl TvGenres(const QUrl &Base, const QString &Key)
{
    return Make(Base, QStringLiteral("/3/genre/tv/list") + KeyArgument(Key) + QStringLiteral("&language=en-US"));
}

QUrl MovieSearch(const QUrl &Base, const QString &Key, const QString &Language, int Page, const QString &Text)
{
    return Make(Base, QStringLiteral("/3/search/movie") + KeyArgument(Key) + LanguageArgument(Language) +
                          QStringLiteral("&page=") + QString::number(Page) +
                          QStringLiteral("&include_adult=false&query=") + EncodeQueryValue(Text));
}

QUrl TvSearch(const QUrl &Base, const QString &Key, const QString &Language, int Page, const QString &Text)
{
    return Make(Base, QStringLiteral("/3/search/tv") + KeyArgument(Key) + LanguageArgument(Language) +
                          QStringLiteral("&page=") + QString::number(Page) + QStringLiteral("&query=") +
                          EncodeQueryValue(Text));
}

QUrl MovieDetails(const QUrl &Base, const QString &Key, const QString &Id, const QString &Language)
{
    return Make(Base, QStringLiteral("/3/movie/") + Id + KeyArgument(Key) + LanguageArgument(Language));
}

QUrl MovieCredits(const QUrl &Base, const QString &Key, const QString &Id, const QString &Language)
{
    return Make(Base,
                QStringLiteral("/3/movie/") + Id + QStringLiteral("/credits") + KeyArgument(Key) + LanguageArgument(Language));
}

QUrl EpisodeDetails(const QUrl &Base, const QString &Key, const QString &Id, int Season, int Episode,
                    const QString &Language)
{
    return Make(Base, EpisodePath(Id, Season, Episode) + KeyArgument(Key) + LanguageArgument(Language));
}

QUrl EpisodeCredits(const QUrl &Base, const QString &Key, const QString &Id, int Season, int Episode,
                    const QString &Language)
{
    return Make(Base, EpisodePath(Id, Season, Episode) + QStringLiteral("/credits") + KeyArgument(Key) +
                          LanguageArgument(Language));
}

QUrl Poster(const QUrl &ImageBase, const QString &Size, const QString &PosterPath)
{
    // Any empty input gives an empty QUrl. Otherwise the slashes are added so that base "…/p",
    // size "w342" and path "a.jpg" join as "…/p/w342/a.jpg".
    if (ImageBase.isEmpty() || PosterPath.isEmpty() || Size.isEmpty())
        return {};
    QString Base = QString::fromLatin1(ImageBase.toEncoded());
    if (!Base.endsWith(QLatin1Char('/')))
        Base += QLatin1Char('/');
    QString Path = PosterPath;
    if (!Path.startsWith(QLatin1Char('/')))
        Path.prepend(QLatin1Char('/'));
    // The path is the service's own file name; encode only what would change the address.
    const QByteArray Encoded = QUrl::toPercentEncoding(Path, "/");
    return QUrl(Base + Size + QString::fromLatin1(Encoded), QUrl::StrictMode);
}

QString PickPosterSize(const QStringList &Listed, const QString &Wanted)
{
    // With no list, or when the wanted size is listed, the wanted size is used as it is. Otherwise
    // the nearest width wins. For "w300" among w92, w154, w185, w342 and w500, the distances 208,
    // 146, 115, 42 and 200 pick w342.
    if (Listed.isEmpty() || Listed.contains(Wanted))
        return Wanted;
    const qint64 Target = SizeWidth(Wanted);
    QString Best;
    qint64 BestDistance = std::numeric_limits<qint64>::max();
    for (const QString &Size : Listed) {
        const qint64 Width = SizeWidth(Size);
        if (Width < 0)
            continue;
        // Both ends may be "original": compare without overflowing.
        const qint64 Distance = Width > Target ? Width - Target : Target - Width;
        // Equal distances go to the wider size: for "w250" between w200 and w300, both 50 away,
        // w300 is chosen. If no listed size has a width, Wanted is returned.
        if (Best.isEmpty() || Distance < BestDistance || (Distance == BestDistance && Width > SizeWidth(Best))) {
            Best = Size;
            BestDistance = Distance;
        }
    }
    return Best.isEmpty() ? Wanted : Best;
}

QString MaskedUrl(const QUrl &Url)
{
    // Every api_key value up to the next & or # becomes ***, and the ?/& and name before it are
    // kept.
    static const QRegularExpression Key(QStringLiteral("([?&]api_key=)[^&#]*"));
    QString Text = QString::fromUtf8(Url.toEncoded());
    return Text.replace(Key, QStringLiteral("\\1***"));
}

bool IsPlainId(const QString &Id)
{
    // The id must be 1 to 19 ASCII digits and nothing else: "12a", " 12" and the empty string
    // fail.
    static const QRegularExpression Digits(QStringLiteral("^[0-9]{1,19}$"));
    return Digits.match(Id).hasMatch();
}

} // namespace velmora::TmdbRequests
