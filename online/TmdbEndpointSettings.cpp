/*
 * Builds the endpoint from the settings. The API base comes from the environment override, else
 * the settings host, else the default host, and https is lowered to http when TLS is unavailable.
 * Key and web site are trimmed, and the time-out is limited.
 */
#include "TmdbEndpointSettings.h"

#include "TSettingsValues.h"

#include <QSslSocket>

#include <algorithm>

namespace velmora {

namespace {

constexpr int MaxTimeoutSeconds = 300;

QUrl BaseUrl(QString Text)
{
    Text = Text.trimmed();
    if (Text.isEmpty())
        return {};
    // A bare host name means the service's usual scheme.
    if (!Text.contains(QLatin1String("://")))
        Text.prepend(QLatin1String("https://"));
    const QUrl Url(Text, QUrl::StrictMode);
    return Url.isValid() && !Url.host().isEmpty() ? Url : QUrl();
}

} // namespace

TTmdbEndpoint TmdbEndpointFromSettings(const TSettingsValues &Values)
{
    // Supplies the real environment variable and runtime TLS support. The other overload takes
    // both as parameters so they can be given directly.
    return TmdbEndpointFromSettings(Values, qgetenv("VELMORA_TMDB_API"), QSslSocket::supportsSsl());
}

TTmdbEndpoint TmdbEndpointFromSettings(const TSettingsValues &Values, const QByteArray &ApiOverride, bool TlsAvailable)
{
    const TSettingsValues Defaults;
    TTmdbEndpoint Endpoint;
    Endpoint.ApiBase = BaseUrl(QString::fromLocal8Bit(ApiOverride));
    if (Endpoint.ApiBase.isEmpty())
        Endpoint.ApiBase = BaseUrl(Values.TmdbApiHost);
    if (Endpoint.ApiBase.isEmpty())
        Endpoint.ApiBase = BaseUrl(Defaults.TmdbApiHost);
    if (!TlsAvailable && Endpoint.ApiBase.scheme() == QLatin1String("https"))
        Endpoint.ApiBase.setScheme(QStringLiteral("http"));
    Endpoint.ApiKey = Values.TmdbApiKey.trimmed();
    // A zero or negative setting takes the default. Otherwise the value is capped at 300: 20 gives
    // 20000 ms, and 900 gives 300000 ms.
    const int Seconds = Values.TmdbTimeoutSeconds > 0 ? std::min(Values.TmdbTimeoutSeconds, MaxTimeoutSeconds)
                                                      : Defaults.TmdbTimeoutSeconds;
    Endpoint.TimeoutMs = Seconds * 1000;
    Endpoint.WebSite = Values.TmdbWebSite.trimmed().isEmpty() ? Defaults.TmdbWebSite : Values.TmdbWebSite.trimmed();
    return Endpoint;
}

} // namespace velmora
