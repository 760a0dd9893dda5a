// The movie database client against the local fake service, and prints:
// (a) a search-and-use round trip (search, movie details, credits, full poster) through the
//     client, divided by the bare HTTP round trips of the same addresses (plain
//     QNetworkAccessManager GETs, one after the other, on a kept-alive connection) in the same
//     run; rounds of both alternate so that drifts of the machine hit both alike (goal <= 1.2);
// (b) a listing of 20 posters while the fake stalls every poster: the time Start and a page
//     change (Cancel, then Start of the next page) take (goal <= 200 ms), and the longest stretch
//     without event processing (a 5 ms timer stamps each round) while stalled listings come and
//     go, and while 20 thumbnails, then 20 full-size posters, arrive and are decoded (goal <= 50 ms),
//     beside the longest stretch of an idle loop as long (what the machine's scheduler alone gives).
// Usage: bench_tmdbclient [ROUNDS], ROUNDS at least 50 (default 300).
#include "FakeTmdbServer.h"
#include "TPosterLoader.h"
#include "TTmdbClient.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace velmora;

namespace {

// Runs the event loop until Done or the limit; false on the limit.
template <typename TDone>
bool WaitFor(TDone Done, int LimitMs = 10000)
{
    QElapsedTimer Clock;
    Clock.start();
    while (!Done()) {
        if (Clock.elapsed() > LimitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

[[noreturn]] void Fail(const char *What)
{
    std::fprintf(stderr, "%s\n", What);
    std::exit(1);
}

// The longest time between two rounds of event processing while it runs.
struct TGapMeter {
    QTimer Timer;
    QElapsedTimer Clock;
    qint64 Last = -1;
    qint64 Longest = 0;
    TGapMeter()
    {
        Timer.setInterval(5);
        Timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            const qint64 Now = Clock.nsecsElapsed();
            if (Last >= 0)
                Longest = std::max(Longest, Now - Last);
            Last = Now;
        });
    }
    void Start()
    {
        Last = -1;
        Clock.start();
        Timer.start();
    }
    void Stop()
    {
        // The stretch still open at the end counts too.
        if (Last >= 0)
            Longest = std::max(Longest, Clock.nsecsElapsed() - Last);
        Timer.stop();
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication App(argc, argv);
    const int Rounds = std::max(50, argc > 1 ? std::atoi(argv[1]) : 300);

    FakeTmdbServer Server;
    Server.OriginalPosterSize = QSize(2000, 3000); // the size of the service's real originals
    if (!Server.Listen())
        Fail("the fake service does not listen");
    TTmdbEndpoint Endpoint;
    Endpoint.ApiBase = Server.BaseUrl();
    Endpoint.ApiKey = Server.ApiKey;
    auto Configuration = std::make_shared<TTmdbConfiguration>();
    TTmdbClient Client(Endpoint, Configuration);

    bool Answered = false;
    TSearchPage LastPage;
    std::shared_ptr<TMovieData> LastRecord;
    QObject::connect(&Client, &TTmdbClient::ConfigurationFinished, [&] { Answered = true; });
    QObject::connect(&Client, &TTmdbClient::SearchFinished, [&](const TSearchPage &Page) {
        LastPage = Page;
        Answered = true;
    });
    QObject::connect(&Client, &TTmdbClient::RecordLoaded, [&](std::shared_ptr<TMovieData> Record) {
        LastRecord = Record;
        Answered = true;
    });
    QObject::connect(&Client, &TTmdbClient::Failed, [&](const TTmdbError &Error) {
        std::fprintf(stderr, "client error: %s\n", qPrintable(Error.Text()));
        std::exit(1);
    });
    const auto Run = [&](auto Start) {
        Answered = false;
        Start();
        if (!WaitFor([&] { return Answered; }))
            Fail("the client did not answer");
    };
    Run([&] { Client.StartConfiguration(); });

    // (a) The round trip: through the client, and the same four addresses bare.
    const QString Text = QStringLiteral("Fight Night");
    QNetworkAccessManager Bare;
    QStringList Addresses;
    const auto BareGet = [&](const QString &Address) {
        QNetworkReply *Reply = Bare.get(QNetworkRequest(QUrl(Address)));
        if (!WaitFor([&] { return Reply->isFinished(); }) || Reply->error() != QNetworkReply::NoError)
            Fail("a bare request failed");
        const QByteArray Body = Reply->readAll();
        Reply->deleteLater();
        return Body.size();
    };
    qint64 ClientTime = 0;
    qint64 BareTime = 0;
    std::vector<double> RoundRatios;
    QElapsedTimer Clock;
    for (int Round = -5; Round < Rounds; ++Round) { // five rounds of each warm both up unmeasured
        Server.ResetCounters();
        Clock.start();
        Run([&] { Client.StartSearch(TSearchKind::Movie, Text, 1, {}); });
        if (LastPage.Results.isEmpty())
            Fail("the search found nothing");
        Run([&] { Client.StartLoadMovie(LastPage.Results.first(), {}); });
        const qint64 Took = Clock.nsecsElapsed();
        if (!LastRecord || LastRecord->Poster.isEmpty() || LastRecord->Cast.isEmpty())
            Fail("the record is not complete");
        if (Round < 0) {
            Addresses.clear();
            for (const QString &Target : Server.Requests())
                Addresses << Server.BaseUrl().toString() + Target;
            continue;
        }
        ClientTime += Took;
        Clock.start();
        for (const QString &Address : Addresses)
            BareGet(Address);
        const qint64 BareTook = Clock.nsecsElapsed();
        BareTime += BareTook;
        RoundRatios.push_back(double(Took) / double(std::max<qint64>(1, BareTook)));
    }
    if (Addresses.size() != 4)
        Fail("the round trip is not four requests");

    // (b) Posters: stalled listings started and replaced, then a listing that arrives.
    TPosterLoader Loader(15000);
    int Arrived = 0;
    int Pictures = 0;
    QObject::connect(&Loader, &TPosterLoader::PosterReady, [&](quint64, int, const QImage &Picture) {
        ++Arrived;
        Pictures += Picture.isNull() ? 0 : 1;
    });
    // The tiles' thumbnails, and the same posters at full size to load the decoders harder.
    QList<TPosterLoader::TRequest> Listing;
    QList<TPosterLoader::TRequest> Originals;
    Run([&] { Client.StartSearch(TSearchKind::Movie, QStringLiteral("Paging"), 1, {}); });
    for (const TSearchResultItem &Item : LastPage.Results) {
        Listing.append({int(Listing.size()), Client.PosterUrl(QStringLiteral("w342"), Item.PosterURL)});
        Originals.append({int(Originals.size()), Client.PosterUrl(QStringLiteral("original"), Item.PosterURL)});
    }
    if (Listing.size() != 20)
        Fail("the listing is not 20 posters");
    // The fake makes each picture once; make them before anything is measured.
    for (const auto &Request : Listing + Originals)
        BareGet(Request.Url.toString());

    FakeTmdbServer::TFault Stall;
    Stall.Kind = FakeTmdbServer::TFaultKind::Stall;
    Server.SetFault(QStringLiteral("/t/p/*"), Stall);
    TGapMeter Stalled;
    Stalled.Start();
    qint64 LongestStart = 0;
    qint64 LongestPageChange = 0;
    quint64 ListingId = 0;
    const QSize Box(154, 238);
    for (int Change = 0; Change < 10; ++Change) {
        Clock.start();
        Loader.Start(++ListingId, Listing, Box);
        LongestStart = std::max(LongestStart, Clock.nsecsElapsed());
        WaitFor([] { return false; }, 150);
        Clock.start();
        Loader.Cancel();
        Loader.Start(++ListingId, Listing, Box);
        LongestPageChange = std::max(LongestPageChange, Clock.nsecsElapsed());
        WaitFor([] { return false; }, 150);
        Loader.Cancel();
    }
    Stalled.Stop();
    if (Arrived != 0)
        Fail("a stalled poster answered");
    Server.ClearFaults();

    const auto Arrive = [&](const QList<TPosterLoader::TRequest> &Requests, qint64 &Took) {
        TGapMeter Arriving;
        Arrived = 0;
        Pictures = 0;
        Arriving.Start();
        Clock.start();
        Loader.Start(++ListingId, Requests, Box);
        if (!WaitFor([&] { return Arrived == 20; }, 120000))
            Fail("the posters did not arrive");
        Took = Clock.nsecsElapsed();
        Arriving.Stop();
        if (Pictures != 20)
            Fail("a poster did not decode");
        return Arriving.Longest;
    };
    qint64 ThumbnailsTook = 0;
    qint64 OriginalsTook = 0;
    const qint64 ThumbnailsGap = Arrive(Listing, ThumbnailsTook);
    const qint64 OriginalsGap = Arrive(Originals, OriginalsTook);
    // The floor: the same meter over an idle loop as long as the originals took. On a loaded
    // machine the scheduler alone makes stretches this long.
    TGapMeter Idle;
    Idle.Start();
    WaitFor([] { return false; }, int(std::min<qint64>(OriginalsTook / 1000000, 30000)));
    Idle.Stop();

    std::printf("round trip (search, details, credits, %dx%d poster of %lld bytes), %d rounds\n",
                Server.OriginalPosterSize.width(), Server.OriginalPosterSize.height(), qint64(LastRecord->Poster.size()),
                Rounds);
    std::printf("client: %.2f ms per round, bare GETs: %.2f ms per round\n", ClientTime / 1e6 / Rounds,
                BareTime / 1e6 / Rounds);
    std::sort(RoundRatios.begin(), RoundRatios.end());
    std::printf("ratio client / bare: %.3f over all rounds, %.3f median of the rounds' ratios (goal <= 1.2)\n",
                double(ClientTime) / double(BareTime), RoundRatios[RoundRatios.size() / 2]);
    std::printf("stalled posters: longest Start %.2f ms, longest page change (Cancel + Start) %.2f ms (goal <= 200)\n",
                LongestStart / 1e6, LongestPageChange / 1e6);
    std::printf("longest stretch without events: %.1f ms while stalled listings came and went (goal <= 50)\n",
                Stalled.Longest / 1e6);
    std::printf("longest stretch without events: %.1f ms while 20 w342 thumbnails arrived in %.0f ms (goal <= 50)\n",
                ThumbnailsGap / 1e6, ThumbnailsTook / 1e6);
    std::printf("longest stretch without events: %.1f ms while 20 %dx%d originals arrived in %.0f ms (goal <= 50)\n",
                OriginalsGap / 1e6, Server.OriginalPosterSize.width(), Server.OriginalPosterSize.height(),
                OriginalsTook / 1e6);
    std::printf("longest stretch without events in an idle loop as long: %.1f ms (the floor of this machine now)\n",
                Idle.Longest / 1e6);
    return 0;
}
