/*
 * Checks how TmdbEndpointFromSettings turns the stored host, key and time-out, an override address
 * and a TLS flag into the base URL, trimmed key, time-out in milliseconds and web site address for
 * the service. A data table drives the main case row by row. A second case sets and clears the
 * VELMORA_TMDB_API environment variable to show that the call without an explicit override reads
 * it.
 */
#include "TSettingsValues.h"
#include "TmdbEndpointSettings.h"

#include <QTest>

using namespace velmora;

class TestTmdbEndpoint : public QObject {
    Q_OBJECT

private slots:
    void endpointFromSettings_data()
    {
        QTest::addColumn<QString>("Host");
        QTest::addColumn<QByteArray>("Override");
        QTest::addColumn<bool>("Tls");
        QTest::addColumn<int>("TimeoutSeconds");
        QTest::addColumn<QString>("Base");
        QTest::addColumn<int>("TimeoutMs");
        // Columns per row: stored host, override, TLS allowed, time-out in seconds, expected base
        // URL, expected time-out in milliseconds.
        QTest::newRow("defaults") << "https://api.themoviedb.org" << QByteArray() << true << 15
                                  << "https://api.themoviedb.org" << 15000;
        QTest::newRow("environment points at a local server") << "https://api.themoviedb.org"
                                                              << QByteArray("http://127.0.0.1:8080") << true << 15
                                                              << "http://127.0.0.1:8080" << 15000;
        // With TLS off the scheme becomes http even though the stored host says https.
        QTest::newRow("no TLS at all: plain http") << "https://api.themoviedb.org" << QByteArray() << false << 15
                                                   << "http://api.themoviedb.org" << 15000;
        QTest::newRow("bare host name") << "  api.example.org " << QByteArray() << true << 30
                                        << "https://api.example.org" << 30000;
        // An empty host falls back to the service's own address, and a time-out of 0 seconds to 15
        // seconds.
        QTest::newRow("empty host keeps the service") << "" << QByteArray() << true << 0
                                                      << "https://api.themoviedb.org" << 15000;
        // An override with a scheme but no host is dropped and the stored host is used instead.
        QTest::newRow("unusable override ignored") << "https://api.themoviedb.org" << QByteArray("http://") << true
                                                   << 15 << "https://api.themoviedb.org" << 15000;
        // 100000 seconds would be 100000000 ms; the result is capped at 300000 ms, five minutes.
        QTest::newRow("time-out capped") << "https://api.themoviedb.org" << QByteArray() << true << 100000
                                         << "https://api.themoviedb.org" << 300000;
        QTest::newRow("negative time-out") << "https://api.themoviedb.org" << QByteArray() << true << -5
                                           << "https://api.themoviedb.org" << 15000;
    }

    void endpointFromSettings()
    {
        QFETCH(QString, Host);
        QFETCH(QByteArray, Override);
        QFETCH(bool, Tls);
        QFETCH(int, TimeoutSeconds);
        QFETCH(QString, Base);
        QFETCH(int, TimeoutMs);
        TSettingsValues Values;
        Values.TmdbApiHost = Host;
        // Spaces and a tab around the key must be trimmed in every row.
        Values.TmdbApiKey = QStringLiteral(" key \t");
        Values.TmdbTimeoutSeconds = TimeoutSeconds;
        const TTmdbEndpoint Endpoint = TmdbEndpointFromSettings(Values, Override, Tls);
        QCOMPARE(Endpoint.ApiBase.toString(), Base);
        QCOMPARE(Endpoint.ApiKey, QStringLiteral("key"));
        QCOMPARE(Endpoint.TimeoutMs, TimeoutMs);
        QCOMPARE(Endpoint.WebSite, QStringLiteral("https://www.themoviedb.org"));
    }

    void environmentIsRead()
    {
        qputenv("VELMORA_TMDB_API", "http://127.0.0.1:1234");
        QCOMPARE(TmdbEndpointFromSettings(TSettingsValues()).ApiBase, QUrl(QStringLiteral("http://127.0.0.1:1234")));
        // After clearing the variable the same call must fall back to the default host.
        qunsetenv("VELMORA_TMDB_API");
        QCOMPARE(TmdbEndpointFromSettings(TSettingsValues()).ApiBase.host(), QStringLiteral("api.themoviedb.org"));
    }
};

QTEST_GUILESS_MAIN(TestTmdbEndpoint)
#include "tst_tmdbendpoint.moc"
