#pragma once

#include <QString>
#include <QUrl>

namespace velmora {

class IWebView;

// The web addresses the IMDb panel uses. Only the site's paths "/title/" and "/find?q=" are the
// site's own; everything else here may change without touching the panel's rules.
struct TImdbSite
{
    QString Site = QStringLiteral("https://www.imdb.com");
    QString ConditionsOfUse = QStringLiteral("https://www.imdb.com/conditions");
    // Shown when the panel opens without exactly one entry selected.
    QString StartPage = QStringLiteral("https://www.korvane.com/velmora/");
};

// The widget-free rules of the IMDb web panel: which address an entry gets, which identifier a
// page carries, how wide the panel opens, and that the same address is not loaded twice.
class TImdbPanelLogic
{
public:
    static constexpr int DefaultPanelWidth = 1045; // at 96 dots per inch
    static constexpr int ListWidthFloor = 128;     // what the list keeps beside the panel, at 96
    static constexpr int MaxIdentifierLength = 18;

    explicit TImdbPanelLogic(TImdbSite Site = {});

    const TImdbSite &Site() const { return FSite; }

    // The entry's page: the title page for a known identifier, else the site's search for the
    // title.
    QString EntryAddress(const QString &ImdbId, const QString &Title) const;
    // The title as a search query: UTF-8, percent-encoded, blanks as "+" ("Tom & Jerry" gives
    // "Tom+%26+Jerry").
    static QString TitleQuery(const QString &Title);

    // The identifier of an IMDb title page: the path segment after "title", when it is "tt"
    // followed by digits (at most MaxIdentifierLength characters). Empty for any other page,
    // another site's "title/" pages included; a query or fragment is never part of it.
    QString IdentifierFromAddress(const QUrl &Address) const;

    // The panel's width, at 96 dots per inch, beside a list panel ListPanelWidth wide: the stored
    // width (DefaultPanelWidth when none, StoredWidth <= 0), narrowed so that the list keeps
    // ListWidthFloor; never below 0.
    static int PanelWidth(int ListPanelWidth, int StoredWidth);

    // The browser the addresses go to; not owned. Navigation without one does nothing.
    void SetView(IWebView *View) { FView = View; }
    IWebView *View() const { return FView; }
    // Sends Address to the browser unless it is the last address sent (exact comparison), so a
    // second click on the same entry does not load its page again. Answers whether it was sent.
    bool NavigateToWebPage(const QString &Address);

    // The last address sent to the browser.
    QString LastURL;

private:
    TImdbSite FSite;
    IWebView *FView = nullptr;
};

} // namespace velmora
