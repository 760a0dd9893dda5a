// Page changes of the movie search dialog against the local fake of the service, with 20 results
// a page, and prints:
// (a) how long a page change takes until its 20 tiles are listed while the server never answers
//     a poster (goal: within 200 ms), next to the bare HTTP round trip of the same search request
//     made by this program in the same run (the floor), as a ratio;
// (b) the longest stretch without event processing while the 20 posters of a page arrive
//     (a 5 ms timer stamps every round of event processing; goal: none above 50 ms), as wall time
//     and as the window thread's own processor time within the stretch: on a loaded machine a
//     wall stretch can be the thread waiting for a processor (poster decoding runs on two
//     workers), which the processor time tells apart from work that holds the event loop up.
// Usage: bench_moviesearchpage [ROUNDS], 20 by default.
#include "FakeTmdbServer.h"
#include "ScriptedDialogs.h"
#include "TFormTheMovieDBSearch.h"
#include "TMovieSearchDialogModel.h"
#include "TSearchResultTileModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace velmora;

namespace {

void Fail(const char *Why)
{
    std::fprintf(stderr, "bench_moviesearchpage: %s\n", Why);
    std::exit(1);
}

// Runs events until Done or the limit; false at the limit.
template <typename TDone> bool WaitFor(TDone Done, int LimitMs = 20000)
{
    QElapsedTimer Clock;
    Clock.start();
    while (!Done()) {
        if (Clock.elapsed() > LimitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double BareRoundTripMs(QNetworkAccessManager &Network, const QUrl &Url)
{
    QElapsedTimer Clock;
    Clock.start();
    QNetworkReply *Reply = Network.get(QNetworkRequest(Url));
    if (!WaitFor([Reply] { return Reply->isFinished(); }))
        Fail("the bare search request got no answer");
    const QByteArray Body = Reply->readAll();
    const double Ms = Clock.nsecsElapsed() / 1e6;
    if (Reply->error() != QNetworkReply::NoError || Body.isEmpty())
        Fail("the bare search request failed");
    Reply->deleteLater();
    return Ms;
}

int PostersAnswered(const TSearchResultTileModel &Tiles)
{
    int Count = 0;
    for (int Row = 0; Row < Tiles.rowCount(); ++Row)
        Count += Tiles.index(Row, 0).data(TSearchResultTileModel::PosterAnsweredRole).toBool() ? 1 : 0;
    return Count;
}

qint64 ThreadCpuNs()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return qint64(Now.tv_sec) * 1000000000 + Now.tv_nsec;
}

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values.empty() ? 0 : Values[Values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication App(argc, argv);
    const int Rounds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
    TScriptedDialogs Dialogs;
    // The service is another machine: its work (making pictures, pages) must not count as the
    // window's, so the fake serves from a thread of its own.
    QThread ServerThread;
    QObject ServerContext;
    ServerContext.moveToThread(&ServerThread);
    ServerThread.start();
    FakeTmdbServer *ServerPointer = nullptr;
    const auto OnServer = [&](auto Call) {
        QMetaObject::invokeMethod(&ServerContext, Call, Qt::BlockingQueuedConnection);
    };
    OnServer([&] {
        ServerPointer = new FakeTmdbServer;
        if (!ServerPointer->Listen())
            Fail("the fake service does not listen");
    });
    FakeTmdbServer &Server = *ServerPointer;
    QTemporaryDir Dir;

    TTmdbEndpoint Endpoint;
    Endpoint.ApiBase = Server.BaseUrl();
    Endpoint.ApiKey = Server.ApiKey;
    Endpoint.TimeoutMs = 15000;
    TFormTheMovieDBSearch Dialog(Endpoint, std::make_shared<TTmdbConfiguration>(),
                                 Dir.filePath(QStringLiteral("velmora.ini")));
    Dialog.show();
    TMovieSearchDialogModel &Model = Dialog.Model();
    if (!WaitFor([&] { return !Model.Busy(); }) || Model.Status() != TMovieSearchDialogModel::ReadyText)
        Fail("the dialog did not get ready");
    Dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("Paging"));
    auto *Next = Dialog.findChild<QPushButton *>(QStringLiteral("ButtonNextPage"));

    // (a) Posters that never come must not hold a page change up.
    FakeTmdbServer::TFault Stall;
    Stall.Kind = FakeTmdbServer::TFaultKind::Stall;
    OnServer([&] { Server.SetFault(QStringLiteral("/t/p/*"), Stall); });
    Dialog.ButtonSearchClick();
    if (!WaitFor([&] { return !Model.Busy() && Model.Results().size() == 20; }))
        Fail("the first page did not come");

    QNetworkAccessManager Network;
    std::vector<double> PageMs;
    std::vector<double> BareMs;
    for (int Round = 0; Round < Rounds; ++Round) {
        const int Page = Model.CurrentPage();
        QElapsedTimer Clock;
        Clock.start();
        Next->click();
        if (!WaitFor([&] { return !Model.Busy() && Model.CurrentPage() == Page + 1 && Dialog.Tiles().rowCount() == 20; }))
            Fail("a page change did not end");
        PageMs.push_back(Clock.nsecsElapsed() / 1e6);
        QUrl Bare = Server.BaseUrl();
        Bare.setPath(QStringLiteral("/3/search/movie"));
        Bare.setQuery(Server.KeyQuery() + QStringLiteral("&page=%1&include_adult=false&query=Paging").arg(Page + 1),
                      QUrl::StrictMode);
        BareMs.push_back(BareRoundTripMs(Network, Bare));
    }
    const double PageMedian = Median(PageMs);
    const double PageMax = *std::max_element(PageMs.begin(), PageMs.end());
    const double BareMedian = Median(BareMs);
    std::printf("(a) page change with 20 stalled posters, %d rounds: median %.1f ms, longest %.1f ms (goal <= 200 ms)\n",
                Rounds, PageMedian, PageMax);
    std::printf("    bare search round trip: median %.1f ms; page change / bare = %.2f\n", BareMedian,
                BareMedian > 0 ? PageMedian / BareMedian : 0.0);

    // (b) Posters arriving must leave the window its turn.
    OnServer([&] { Server.ClearFaults(); });
    std::vector<double> Gaps;
    std::vector<double> CpuGaps;
    int Missing = 0;
    for (int Round = 0; Round < Rounds; ++Round) {
        const int Page = Model.CurrentPage();
        qint64 Last = 0;
        qint64 LastCpu = ThreadCpuNs();
        double Longest = 0;
        double LongestCpu = 0;
        QElapsedTimer Clock;
        QTimer Stamp;
        Stamp.setInterval(5);
        QObject::connect(&Stamp, &QTimer::timeout, [&] {
            const qint64 Now = Clock.nsecsElapsed();
            const qint64 NowCpu = ThreadCpuNs();
            Longest = std::max(Longest, (Now - Last) / 1e6);
            LongestCpu = std::max(LongestCpu, (NowCpu - LastCpu) / 1e6);
            Last = Now;
            LastCpu = NowCpu;
        });
        Clock.start();
        LastCpu = ThreadCpuNs();
        Stamp.start();
        Next->click();
        const bool Done = WaitFor([&] {
            return !Model.Busy() && Model.CurrentPage() == Page + 1 && PostersAnswered(Dialog.Tiles()) == 20;
        });
        Stamp.stop();
        if (!Done)
            ++Missing;
        Gaps.push_back(Longest);
        CpuGaps.push_back(LongestCpu);
    }
    std::printf("(b) 20 posters arriving, %d rounds: longest stretch without events median %.1f ms, "
                "longest %.1f ms (goal <= 50 ms)%s\n",
                Rounds, Median(Gaps), *std::max_element(Gaps.begin(), Gaps.end()),
                Missing ? qPrintable(QStringLiteral("; %1 rounds with posters missing").arg(Missing)) : "");
    std::printf("    the window thread's processor time within a stretch: median %.1f ms, longest %.1f ms\n",
                Median(CpuGaps), *std::max_element(CpuGaps.begin(), CpuGaps.end()));
    if (!Dialogs.Asked.isEmpty())
        std::printf("boxes asked: %s\n", qPrintable(Dialogs.Asked.join(QStringLiteral(" | "))));
    Dialog.reject();
    OnServer([&] { delete ServerPointer; });
    ServerThread.quit();
    ServerThread.wait();
    return 0;
}
