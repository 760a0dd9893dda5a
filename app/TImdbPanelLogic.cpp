/*
 * Holds the IMDb panel's address rules. It builds an entry's title or search address from the site
 * base, reads a title identifier back from a page address, and fits the panel width beside the
 * list. It also forwards addresses to the web view, skipping repeats through LastURL.
 */
#include "TImdbPanelLogic.h"

#include "IWebView.h"

#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace velmora {

TImdbPanelLogic::TImdbPanelLogic(TImdbSite Site) : FSite(std::move(Site)) {}

QString TImdbPanelLogic::EntryAddress(const QString &ImdbId, const QString &Title) const
{
    // With an identifier the title page wins even when Title is set: "tt0111161" gives the site
    // plus "/title/tt0111161/".
    if (!ImdbId.isEmpty())
        return FSite.Site + QStringLiteral("/title/") + QString::fromLatin1(QUrl::toPercentEncoding(ImdbId)) +
               QStringLiteral("/");
    return FSite.Site + QStringLiteral("/find?q=") + TitleQuery(Title);
}

QString TImdbPanelLogic::TitleQuery(const QString &Title)
{
    // Every byte but the unreserved ones is encoded, so "&", "+", "#" and "%" of a title stay
    // part of the query instead of ending or changing it.
    return QString::fromLatin1(QUrl::toPercentEncoding(Title)).replace(QStringLiteral("%20"), QStringLiteral("+"));
}

QString TImdbPanelLogic::IdentifierFromAddress(const QUrl &Address) const
{
    if (!Address.isValid() || (Address.scheme() != QLatin1String("https") && Address.scheme() != QLatin1String("http")))
        return QString();
    // The site's own host and its sub-domains (the mobile site) only.
    QString SiteHost = QUrl(FSite.Site).host().toLower();
    if (SiteHost.startsWith(QLatin1String("www.")))
        SiteHost.remove(0, 4);
    const QString Host = Address.host().toLower();
    if (SiteHost.isEmpty() || (Host != SiteHost && !Host.endsWith(QLatin1Char('.') + SiteHost)))
        return QString();
    // Localised pages put a language before "title" ("/de/title/tt0111161/").
    const QStringList Segments = Address.path(QUrl::FullyDecoded).split(QLatin1Char('/'));
    // indexOf takes the first "title" segment. "/de/title/tt0111161/" splits into "", "de",
    // "title", "tt0111161", "", so the identifier is segment 3.
    const qsizetype Title = Segments.indexOf(QStringLiteral("title"));
    if (Title < 0)
        return QString();
    // value() gives an empty string past the list's end, which the pattern then refuses.
    const QString Identifier = Segments.value(Title + 1);
    static const QRegularExpression Pattern(QStringLiteral("^tt[0-9]+$"));
    if (Identifier.size() > MaxIdentifierLength || !Pattern.match(Identifier).hasMatch())
        return QString();
    return Identifier;
}

int TImdbPanelLogic::PanelWidth(int ListPanelWidth, int StoredWidth)
{
    int Width = StoredWidth > 0 ? StoredWidth : DefaultPanelWidth;
    // With ListPanelWidth 1000 and no stored width, 1000 - 1045 is below 128, so the panel gets
    // 1000 - 128 = 872.
    if (ListPanelWidth - Width < ListWidthFloor)
        Width = ListPanelWidth - ListWidthFloor;
    return Width > 0 ? Width : 0;
}

bool TImdbPanelLogic::NavigateToWebPage(const QString &Address)
{
    if (!FView || Address == LastURL)
        return false;
    // LastURL is recorded only once a view exists, so a view set later still receives this
    // address.
    LastURL = Address;
    FView->Navigate(QUrl(Address, QUrl::TolerantMode));
    return true;
}

} // namespace velmora
