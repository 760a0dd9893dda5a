// Tags a season of N episode files in one series run against the local fake movie database and
// prints the run's time divided by its floor measured in the same run: the bare tool runs the run
// needs per file (loading the tags with the info report, writing them, identifying and adding the
// poster, reading the list entry again), started through the same runner on copies of the same
// files, plus the bare HTTP round trips of the very addresses the run asked for (plain
// QNetworkAccessManager GETs, one after the other). Rounds of run and floor alternate, each on
// fresh copies, so that drifts of the machine hit both alike (goal at most 1.3).
// Usage: bench_seriesrun [N] [ROUNDS], N at least 50 (the default), ROUNDS at least 3 (default).
#include "BenchToolRuns.h"
#include "FakeTmdbServer.h"
#include "FixtureBuilder.h"
#include "MKVToolCommands.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppPaths.h"
#include "TPlainStreamListHost.h"
#include "TSeriesTagRun.h"
#include "TSettingsValues.h"
#include "ToolRunner.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace velmora;
using namespace velmora::test;
using namespace velmora::bench;

namespace {

[[noreturn]] void Fail(const char *What)
{
    std::fprintf(stderr, "%s\n", What);
    std::exit(1);
}

template <typename TDone> bool WaitFor(TDone Done, int LimitMs = 600000)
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

// Fresh copies of the episodes in a folder of their own.
QStringList CopyEpisodes(const QStringList &Originals, const QString &Folder)
{
    QDir().mkpath(Folder);
    QStringList Copies;
    for (const QString &Original : Originals) {
        const QString Copy = Folder + QLatin1Char('/') + QFileInfo(Original).fileName();
        QFile::remove(Copy);
        if (!QFile::copy(Original, Copy))
            Fail("a copy failed");
        QFile::setPermissions(Copy, QFile::permissions(Copy) | QFileDevice::WriteOwner);
        Copies << Copy;
    }
    return Copies;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    const int Count = std::clamp(argc > 1 ? std::atoi(argv[1]) : 50, 50, 60);
    const int Rounds = std::max(3, argc > 2 ? std::atoi(argv[2]) : 3);

    QTemporaryDir Data;
    TAppPaths::SetDataFolder(Data.path());
    SetToolPathsFromProgramFolder(QString());
    CurrentSettings().SetDateTimeTagged = false;
    TScriptedDialogs Dialogs;

    FakeTmdbServer Server;
    if (!Server.Listen())
        Fail("the fake service does not listen");
    TTmdbEndpoint Endpoint;
    Endpoint.ApiBase = Server.BaseUrl();
    Endpoint.ApiKey = Server.ApiKey;
    Endpoint.TimeoutMs = 30000;
    auto Configuration = std::make_shared<TTmdbConfiguration>();
    Configuration->ImageBase = QUrl(Server.BaseUrl().toString() + QStringLiteral("/t/p/"));
    Configuration->PosterSizes = Server.PosterSizes;
    const auto Choose = [](const QString &, TSeriesShowChoice &Choice) {
        Choice.Show.ID = QStringLiteral("1399");
        Choice.Show.Title = QStringLiteral("Throne Game");
        Choice.Show.PosterURL = QStringLiteral("/throne.jpg");
        return true;
    };

    FixtureBuilder Builder;
    QStringList Originals;
    for (int Episode = 1; Episode <= Count; ++Episode) {
        FixtureRecipe Recipe;
        Recipe.FileName = QStringLiteral("Throne.Game.S02E%1.mkv").arg(Episode, 2, 10, QLatin1Char('0'));
        Recipe.TagsXml = QStringLiteral("<?xml version=\"1.0\"?>\n<Tags><Tag><Targets><TargetTypeValue>50"
                                        "</TargetTypeValue></Targets><Simple><Name>COMMENT</Name><String>ripped"
                                        "</String></Simple></Tag></Tags>\n");
        Originals << Builder.Make(Recipe);
        if (Originals.last().isEmpty())
            Fail(qPrintable(Builder.LastError()));
    }
    // The poster of the run, a real JPEG of the service's original size.
    const QString Poster = Builder.Path(QStringLiteral("poster.jpg"));
    {
        QFile File(Poster);
        if (!File.open(QIODevice::WriteOnly) ||
            File.write(FakeTmdbServer::JpegPicture(Server.OriginalPosterSize, QStringLiteral("/throne.jpg"))) < 0)
            Fail("the poster could not be written");
    }

    QNetworkAccessManager Bare;
    const auto BareGet = [&](const QString &Address) {
        QNetworkReply *Reply = Bare.get(QNetworkRequest(QUrl(Address)));
        if (!WaitFor([&] { return Reply->isFinished(); }, 30000))
            Fail("a bare request did not finish");
        Reply->readAll();
        Reply->deleteLater();
    };

    qint64 RunTime = 0;
    qint64 ToolTime = 0;
    qint64 HttpTime = 0;
    int Requests = 0;
    QElapsedTimer Clock;
    for (int Round = -1; Round < Rounds; ++Round) { // one round of each warms up unmeasured
        const QString Folder = Builder.Path(QStringLiteral("round%1").arg(Round + 1));
        // The run, on fresh copies in the list.
        const QStringList Episodes = CopyEpisodes(Originals, Folder + QStringLiteral("/run"));
        TPlainStreamListHost Host;
        Host.OnLog = [](const QString &) {};
        for (const QString &Episode : Episodes)
            if (!Host.AddFileToList(Episode))
                Fail("an episode did not enter the list");
        Server.ResetCounters();
        TSeriesTagRun SeriesRun(Host, Endpoint, Configuration, Choose);
        bool Finished = false;
        QObject::connect(&SeriesRun, &TSeriesTagRun::Finished, [&] { Finished = true; });
        Clock.start();
        if (!SeriesRun.Start() || !WaitFor([&] { return Finished; }))
            Fail("the run did not finish");
        const qint64 RunTook = Clock.nsecsElapsed();
        if (SeriesRun.Saved() != Count || !Dialogs.Asked.isEmpty())
            Fail("the run did not tag every episode");
        const QStringList Asked = Server.Requests();

        // The floor: the same tool runs on other fresh copies, and the same requests bare.
        const QStringList Copies = CopyEpisodes(Originals, Folder + QStringLiteral("/bare"));
        const QString Scratch = Folder + QStringLiteral("/scratch");
        Clock.start();
        for (const QString &Media : Copies) {
            Run(MKVInfoReportCommand(Scratch + QStringLiteral(".txt"), Media), Media);
            // Tags read, written, then read again with the report as the list entry is.
            TimeBareFile(Media, Scratch);
            Run(MKVMergeIdentifyCommand(Media, Scratch + QStringLiteral("-id.txt")), Media);
            Run(MKVPropEditAddAttachmentsCommand(
                    Media, {TNamedAttachment(QStringLiteral("cover.jpg"), Poster)}, Scratch + QStringLiteral("-att.txt")),
                Media, false);
        }
        const qint64 ToolsTook = Clock.nsecsElapsed();
        Clock.start();
        for (const QString &Target : Asked)
            BareGet(Server.BaseUrl().toString() + Target);
        const qint64 HttpTook = Clock.nsecsElapsed();
        if (Round < 0)
            continue;
        RunTime += RunTook;
        ToolTime += ToolsTook;
        HttpTime += HttpTook;
        Requests = int(Asked.size());
        std::printf("round %d: run %.0f ms, bare tools %.0f ms, bare HTTP %.0f ms (%d requests), ratio %.3f\n",
                    Round + 1, RunTook / 1e6, ToolsTook / 1e6, HttpTook / 1e6, int(Asked.size()),
                    double(RunTook) / double(std::max<qint64>(1, ToolsTook + HttpTook)));
        std::fflush(stdout); // a round takes minutes: show it when it ends, also into a file
    }
    const double Ratio = double(RunTime) / double(std::max<qint64>(1, ToolTime + HttpTime));
    std::printf("series run over %d episodes, %d rounds: run %.0f ms per round; floor %.0f ms (tools %.0f ms, "
                "HTTP %.0f ms for %d requests)\n",
                Count, Rounds, RunTime / 1e6 / Rounds, (ToolTime + HttpTime) / 1e6 / Rounds, ToolTime / 1e6 / Rounds,
                HttpTime / 1e6 / Rounds, Requests);
    std::printf("ratio run / (bare tool runs + bare HTTP round trips): %.3f (goal <= 1.3)\n", Ratio);
    return Ratio <= 1.3 ? 0 : 2;
}
