// The quick search worker over a tree of N real files (copies of a few tagged fixtures spread
// over nested folders) and prints:
// (a) a search that has to read every file's tags divided by N bare `mkvextract tags` runs on the
//     same files, started through the same runner in the same run (goal at most 1.15);
// (b) a search every file name matches divided by the same floor (goal at most 0.1; it runs no
//     tool at all, checked with a logging mkvextract).
// The worker runs on its own thread, as in the window; floors and searches are measured in turn
// over a few rounds, medians compared.
// (c) the main window's quick search over the same tree with the tag cache on (as it starts), a
//     quarter of the files hits: the longest stretch without event processing while the hits
//     are listed (goal at most 100 ms), and how long until every hit is listed.
// Usage: bench_quicksearch [N] [rounds], N at least 2000 (the default), 3 rounds by default.
#include "BenchToolRuns.h"
#include "EventGapMeter.h"
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TFormMain.h"
#include "TFormSettings.h"
#include "TMediaCache.h"
#include "TMediaInfoVideo.h"
#include "TQuickSearchThread.h"
#include "TSearchFolders.h"
#include "TSettingsValues.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace velmora;
using namespace velmora::test;
using namespace velmora::bench;

namespace {

struct TSearchRun
{
    qint64 Nanoseconds = 0;
    int Matches = 0;
    qint64 Candidates = 0;
};

TSearchRun Search(const QString &Text, const QString &Root)
{
    TSearchRun Result;
    TQuickSearchThread Worker(Text, true, {Root});
    QEventLoop Loop;
    QObject::connect(&Worker.Reports(), &TWorkerReports::QuickSearchMatch, &Loop, [&] { ++Result.Matches; },
                     Qt::QueuedConnection);
    QObject::connect(&Worker.Reports(), &TWorkerReports::QuickSearchFinished, &Loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    QElapsedTimer Timer;
    Timer.start();
    Worker.Start();
    Loop.exec();
    Result.Nanoseconds = Timer.nsecsElapsed();
    Result.Candidates = Worker.Progress();
    return Result;
}

int Lines(const QString &FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? int(File.readAll().count('\n')) : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Application(argc, argv);
    const int N = std::max(2000, argc > 1 ? std::atoi(argv[1]) : 2000);
    // 0 rounds measures the window's search (c) alone.
    const int Rounds = std::max(0, argc > 2 ? std::atoi(argv[2]) : 3);
    // Figures appear as they are measured, also when the run is cut short.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    SetToolPathsFromProgramFolder(QString());

    FixtureBuilder Builder;
    const char *const Titles[] = {"Night Train", "Day Boat", "Morning Walk", "Evening Needle"};
    QStringList Sources;
    for (const char *Title : Titles) {
        FixtureRecipe Recipe;
        Recipe.TagsXml = QStringLiteral("<Tags><Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>"
                                        "<Simple><Name>TITLE</Name><String>%1</String></Simple></Tag>"
                                        "<Tag><Targets><TargetTypeValue>70</TargetTypeValue></Targets>"
                                        "<Simple><Name>TITLE</Name><String>Saga</String></Simple></Tag></Tags>")
                             .arg(QLatin1String(Title));
        const QString Made = Builder.Make(Recipe);
        if (Made.isEmpty()) {
            std::fprintf(stderr, "fixture failed: %s\n", qPrintable(Builder.LastError()));
            return 1;
        }
        Sources << Made;
    }
    const QString Root = Builder.Path(QStringLiteral("library/"));
    QStringList Files;
    for (int i = 0; i < N; ++i) {
        const QString Folder = Root + QStringLiteral("Shelf %1/Box %2/").arg(i % 20).arg((i / 20) % 5);
        QDir().mkpath(Folder);
        const QString Target = Folder + QStringLiteral("Film %1.mkv").arg(i);
        if (!QFile::copy(Sources[i % Sources.size()], Target)) {
            std::fprintf(stderr, "copy failed: %s\n", qPrintable(Target));
            return 1;
        }
        Files << Target;
    }
    const QString Scratch = Builder.Path(QStringLiteral("bare.xml"));

    // The search every name matches runs no tool: checked once with a logging mkvextract.
    {
        const QString Log = Builder.Path(QStringLiteral("runs.log"));
        const QString Real = MKVExtractPath;
        const QString Wrapper = Builder.WriteText(QStringLiteral("mkvextract-logging"),
                                                  QStringLiteral("#!/bin/sh\necho run >> '%1'\nexec '%2' \"$@\"\n").arg(Log, Real));
        QFile::setPermissions(Wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        MKVExtractPath = Wrapper;
        const TSearchRun Named = Search(QStringLiteral("film "), Root);
        MKVExtractPath = Real;
        std::printf("tool runs of the search every name matches, over %d files: %d (%d matches)\n", N, Lines(Log),
                    Named.Matches);
        if (Lines(Log) != 0 || Named.Matches != N)
            return 1;
    }

    std::vector<qint64> Bare, Tagged, Named;
    for (int Round = 0; Round < Rounds; ++Round) {
        QElapsedTimer Timer;
        Timer.start();
        for (const QString &File : std::as_const(Files)) {
            Run(MKVExtractTagsCommand(File, Scratch), File);
            QFile::remove(Scratch);
        }
        Bare.push_back(Timer.nsecsElapsed());
        const TSearchRun ByTag = Search(QStringLiteral("needle"), Root);
        if (ByTag.Candidates != N || ByTag.Matches != N / 4) {
            std::fprintf(stderr, "the tag search looked at %lld files and found %d\n", ByTag.Candidates, ByTag.Matches);
            return 1;
        }
        Tagged.push_back(ByTag.Nanoseconds);
        Named.push_back(Search(QStringLiteral("film "), Root).Nanoseconds);
    }
    const double Floor = double(Median(Bare));
    const double TagRatio = Rounds > 0 ? double(Median(Tagged)) / Floor : 0;
    const double NameRatio = Rounds > 0 ? double(Median(Named)) / Floor : 0;
    if (Rounds > 0) {
        std::printf("floor: %d bare mkvextract runs: %.0f ms\n", N, Floor / 1e6);
        std::printf("(a) tag search / floor: %.3f (goal at most 1.15)\n", TagRatio);
        std::printf("(b) name search / floor: %.4f (goal at most 0.1)\n", NameRatio);
    }

    // The window as a user has it: settings and search folders in their files, an empty cache.
    QTemporaryDir Data;
    TAppPaths::SetDataFolder(Data.path());
    TMediaCache::SetFileName(Data.filePath(QStringLiteral("cache/tagcache.sqlite")));
    TMediaCache::SetEnabled(true);
    LoadMediaInfoLibrary();
    CurrentSettings().LoadLastListOnStartup = false;
    CurrentSettings().CollectFolders = false;
    if (!TSearchFolders::SaveToFile(TAppPaths::SearchFoldersFileName(), {Root})) {
        std::fprintf(stderr, "cannot write the search folders\n");
        return 1;
    }
    TAppLog AppLog(TAppPaths::LogFileName());
    qint64 Gap = 0;
    qint64 Listing = 0;
    int Slow = 0;
    int InfoRuns = 0;
    int Listed = 0;
    {
        TMainStartup Startup;
        Startup.ShowSplash = false;
        TFormMain Main(AppLog, Startup);
        Main.SetFormSettings(new TFormSettings(&Main, TAppPaths::SettingsFileName(), TAppPaths::SearchFoldersFileName()));
        // Each hit's entry is read once, by the search, so the window lists it from the cache:
        // mkvinfo (which only an entry's load runs) is counted.
        const QString InfoLog = Builder.Path(QStringLiteral("info-runs.log"));
        const QString RealInfo = MKVInfoPath;
        const QString InfoWrapper = Builder.WriteText(QStringLiteral("mkvinfo-logging"),
                                                      QStringLiteral("#!/bin/sh\necho run >> '%1'\nexec '%2' \"$@\"\n").arg(InfoLog, RealInfo));
        QFile::setPermissions(InfoWrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        MKVInfoPath = InfoWrapper;
        TEventGapMeter Meter;
        QElapsedTimer Timer;
        Timer.start();
        Meter.Start();
        Main.EditQuickSearch->setText(QStringLiteral("needle"));
        Main.ToolButtonQuickSearchClick();
        while (Main.QuickSearchThread) { // its end is reported after its last hit
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
            if (Timer.elapsed() > 3600000)
                break;
        }
        Listing = Timer.nsecsElapsed();
        Meter.Stop();
        Gap = Meter.Longest();
        Slow = int(std::count_if(Meter.Gaps().begin(), Meter.Gaps().end(), [](qint64 G) { return G > 100000000; }));
        qint64 At = 0;
        for (const qint64 G : Meter.Gaps()) {
            if (G > 100000000)
                std::printf("    a stretch of %.1f ms ending %.2f s after the search started\n", double(G) / 1e6, double(At + G) / 1e9);
            At += G;
        }
        Listed = Main.StreamListModel->rowCount();
        InfoRuns = Lines(InfoLog);
        MKVInfoPath = RealInfo;
        Main.RemoveAllStreams(); // nothing of this run goes into a last list
    }
    TMediaCache::SetFileName(QString());
    std::printf("(c) mkvinfo runs while the hits were listed: %d (one per hit is the search's)\n", InfoRuns);
    std::printf("(c) window quick search, %d of %d files listed in %.1f s (the tag search alone, without the cache: %.1f s); longest "
                "stretch without event processing %.1f ms (goal at most 100 ms), %d stretches over 100 ms\n",
                Listed, N, double(Listing) / 1e9, double(Median(Tagged)) / 1e9, double(Gap) / 1e6, Slow);
    return TagRatio <= 1.15 && NameRatio <= 0.1 && Listed == N / 4 && Gap <= 100000000 ? 0 : 2;
}
