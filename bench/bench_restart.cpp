// A start with a last list of N unchanged files (copies of a few fixtures with covers) once the
// tag cache knows them, and prints:
// (a) every row made with its picture (AddFileToStreamList + MakeEntryPicture, as the last-list
//     load and the list's painting do) divided by the bare tool runs for the same N files (goal
//     at most 0.01);
// (b) the resident memory per listed entry (goal at most 80 KiB);
// (c) a quick search and an advanced tag search over the N files, each divided by its own bare
//     tool runs (goal at most 0.05);
// (d) the database's size per file;
// (e) the main window's own start with the last list of the N files (the worker pool, the rows,
//     their log lines and the window's events, offscreen) until every row is listed with its
//     picture, divided by the same bare runs (goal at most 0.01), with every tool made unreachable
//     meanwhile so that a row needing a tool run would show without its picture.
// The bare runs are what the same calls cost with the cache off, timed on a sample of the files
// and scaled to N. The cache is filled by loading each fixture once and keeping that answer for
// every copy's identity (a copy has the same bytes, so the tools would say the same): running the
// tools on N files only to fill it would take N x 0.2 s here.
// Usage: bench_restart [N] [sample], N 10000 and sample 40 by default.
#include "EntryPicture.h"
#include "FixtureBuilder.h"
#include "LoadStreamItem.h"
#include "LoadTags.h"
#include "MKVToolPaths.h"
#include "SearchTextCriteria.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TFileIntake.h"
#include "TFormMain.h"
#include "TSettingsValues.h"
#include "TAdvancedSearch.h"
#include "TMKVTags.h"
#include "TMediaCache.h"
#include "TMediaInfoVideo.h"
#include "TQuickSearchThread.h"
#include "TStreamItem.h"
#include "TStreamList.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace {

const QSize RowPicture(206, 125);

qint64 ResidentBytes()
{
    QFile Statm(QStringLiteral("/proc/self/statm"));
    if (!Statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> Fields = Statm.readAll().split(' ');
    return Fields.size() > 1 ? Fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// One entry as the last-list load makes it and the list then paints it.
void ShowRow(TStreamList &List, const QString &FileName)
{
    TStreamItem *Item = AddFileToStreamList(List, FileName, [](const QString &) {});
    if (!Item) {
        std::fprintf(stderr, "could not list %s\n", qPrintable(FileName));
        std::exit(1);
    }
    MakeEntryPicture(*Item, true, RowPicture, {}, {});
    if (!Item->Thumbnail) {
        std::fprintf(stderr, "no picture for %s\n", qPrintable(FileName));
        std::exit(1);
    }
}

qint64 QuickSearch(const QString &Text, const QString &Root, int &Matches)
{
    Matches = 0;
    TQuickSearchThread Worker(Text, true, {Root});
    QEventLoop Loop;
    QObject::connect(&Worker.Reports(), &TWorkerReports::QuickSearchMatch, &Loop, [&] { ++Matches; },
                     Qt::QueuedConnection);
    QObject::connect(&Worker.Reports(), &TWorkerReports::QuickSearchFinished, &Loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    QElapsedTimer Timer;
    Timer.start();
    Worker.Start();
    Loop.exec();
    return Timer.nsecsElapsed();
}

qint64 AdvancedSearch(const QString &Root, qint64 &Found)
{
    TSearchCriteria ByTitle;
    ByTitle.Text(QStringLiteral("EditTitle")) = QStringLiteral("needle");
    TAdvancedSearchHost Host;
    Host.ProcessEvents = [] { QCoreApplication::processEvents(); };
    TAdvancedSearch Run(ByTitle, Host);
    QElapsedTimer Timer;
    Timer.start();
    Run.DoSearch({Root});
    Found = Run.SearchFileFoundCount;
    return Timer.nsecsElapsed();
}

double PerFileMs(qint64 Ns, int Files) { return double(Ns) / 1e6 / Files; }

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Application(argc, argv);
    const int N = std::max(100, argc > 1 ? std::atoi(argv[1]) : 10000);
    const int Sample = std::max(5, argc > 2 ? std::atoi(argv[2]) : 40);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    SetToolPathsFromProgramFolder(QString());
    LoadMediaInfoLibrary();

    FixtureBuilder Builder;
    const QString Cover = Builder.MakePicture(QStringLiteral("cover.jpg"), 600, 600);
    QStringList Fixtures;
    for (int f = 0; f < 3; ++f) {
        FixtureRecipe Recipe;
        Recipe.Kind = f == 1 ? FixtureKind::AudioOnly : FixtureKind::VideoWithAudio;
        Recipe.TagsXml = QStringLiteral("<?xml version=\"1.0\"?>\n<Tags>\n<Tag>\n<Targets>\n<TargetTypeValue>50"
                                        "</TargetTypeValue>\n</Targets>\n<Simple>\n<Name>TITLE</Name>\n<String>%1"
                                        "</String>\n</Simple>\n</Tag>\n</Tags>\n")
                             .arg(f == 2 ? QStringLiteral("needle film") : QStringLiteral("film %1").arg(f));
        Recipe.Attachments = {{Cover, QStringLiteral("cover.jpg"), QStringLiteral("image/jpeg")}};
        Fixtures << Builder.Make(Recipe);
        if (Fixtures.last().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(Builder.LastError()));
            return 1;
        }
    }
    const QString Root = Builder.Path(QStringLiteral("library"));
    QStringList Files;
    for (int i = 0; i < N; ++i) {
        const QString Folder = Root + QStringLiteral("/d%1").arg(i / 500);
        if (i % 500 == 0)
            QDir().mkpath(Folder);
        Files << Folder + QStringLiteral("/file %1.mkv").arg(i);
        if (!QFile::copy(Fixtures.at(i % Fixtures.size()), Files.last())) {
            std::fprintf(stderr, "cannot copy a fixture\n");
            return 1;
        }
    }
    std::printf("%d files made as copies of %lld fixtures with covers (%lld..%lld bytes each)\n", N,
                qlonglong(Fixtures.size()), qlonglong(QFileInfo(Fixtures.at(1)).size()),
                qlonglong(QFileInfo(Fixtures.at(0)).size()));

    // The floor: the same calls with the cache off, on a sample spread over the fixtures.
    const QString CacheFile = Builder.Path(QStringLiteral("cache/tagcache.sqlite"));
    TMediaCache::SetFileName(CacheFile);
    TMediaCache::SetEnabled(false);
    qint64 BareRowsNs = 0;
    qint64 BareTagsNs = 0;
    {
        TStreamList Bare;
        QElapsedTimer Timer;
        Timer.start();
        for (int i = 0; i < Sample; ++i)
            ShowRow(Bare, Files.at(i));
        BareRowsNs = Timer.nsecsElapsed() * N / Sample;
        Timer.restart();
        for (int i = 0; i < Sample; ++i) {
            TMKVTags Tags;
            Tags.LoadFromFile(Files.at(i), false);
        }
        BareTagsNs = Timer.nsecsElapsed() * N / Sample;
    }
    std::printf("bare tool runs, sampled on %d files: rows with pictures %.1f ms per file (%.1f s for %d), "
                "tags for a search %.1f ms per file\n",
                Sample, PerFileMs(BareRowsNs, N), double(BareRowsNs) / 1e9, N, PerFileMs(BareTagsNs, N));

    // Filling the cache: each fixture's own answer kept under every copy's identity.
    TMediaCache::SetEnabled(true);
    QElapsedTimer FillTimer;
    FillTimer.start();
    {
        TStreamList Seed;
        for (const QString &Fixture : Fixtures) {
            ShowRow(Seed, Fixture);
            TMKVTags Tags;
            LoadTags(Tags, Fixture, false, TLoadPurpose::Display);
        }
        for (int i = 0; i < N; ++i) {
            const auto Source = TFileIdentity::Of(Fixtures.at(i % Fixtures.size()));
            const auto Copy = TFileIdentity::Of(Files.at(i));
            const auto Entry = Source ? TMediaCache::Find(*Source) : std::nullopt;
            if (!Copy || !Entry || !Entry->TagsLines || !Entry->InfoLines || Entry->Picture.isEmpty()) {
                std::fprintf(stderr, "the cache could not be filled\n");
                return 1;
            }
            TMediaCache::Store(*Copy, *Entry);
        }
    }
    const qint64 DatabaseBytes = QFileInfo(CacheFile).size() + QFileInfo(CacheFile + QStringLiteral("-wal")).size();
    std::printf("cache filled in %.1f s: %lld entries, database %.1f MiB (%.1f KiB per file)\n",
                double(FillTimer.nsecsElapsed()) / 1e9, qlonglong(TMediaCache::EntryCount()),
                double(DatabaseBytes) / 1048576, double(DatabaseBytes) / 1024 / N);

    // The start: every row with its picture, from the cache.
    {
        const qint64 Before = ResidentBytes();
        auto List = std::make_unique<TStreamList>();
        QElapsedTimer Timer;
        Timer.start();
        for (const QString &File : Files)
            ShowRow(*List, File);
        const qint64 Ns = Timer.nsecsElapsed();
        const qint64 After = ResidentBytes();
        std::printf("restart: %d rows with pictures in %.2f s, %.3f ms per file; ratio to bare runs %.4f "
                    "(goal <= 0.01)\n",
                    N, double(Ns) / 1e9, PerFileMs(Ns, N), double(Ns) / double(BareRowsNs));
        std::printf("resident memory per entry: %.1f KiB (goal <= 80 KiB)\n",
                    double(After - Before) / 1024 / N);
    }

    // The searches over the same files.
    int Matches = 0;
    const qint64 QuickNs = QuickSearch(QStringLiteral("needle"), Root, Matches);
    std::printf("quick search: %d matches in %.2f s, %.3f ms per file; ratio to bare runs %.4f (goal <= 0.05)\n",
                Matches, double(QuickNs) / 1e9, PerFileMs(QuickNs, N), double(QuickNs) / double(BareTagsNs));
    qint64 Found = 0;
    const qint64 AdvancedNs = AdvancedSearch(Root, Found);
    std::printf("advanced tag search: %lld found in %.2f s, %.3f ms per file; ratio to bare runs %.4f "
                "(goal <= 0.05)\n",
                qlonglong(Found), double(AdvancedNs) / 1e9, PerFileMs(AdvancedNs, N),
                double(AdvancedNs) / double(BareTagsNs));
    if (Matches != N / 3 + (N % 3 > 2 ? 1 : 0) || Found != Matches)
        std::printf("warning: expected %d matches\n", N / 3 + (N % 3 > 2 ? 1 : 0));

    // The window's start, as a user has it.
    {
        QTemporaryDir Data;
        TAppPaths::SetDataFolder(Data.path());
        CurrentSettings().CollectFolders = false;
        CurrentSettings().LoadLastListOnStartup = false; // loaded below, under the clock
        if (!FileIntake::WriteLastList(TAppPaths::LastListFileName(), Files)) {
            std::fprintf(stderr, "cannot write the last list\n");
            return 1;
        }
        const QString Unreachable = Builder.Path(QStringLiteral("no-such-tool"));
        MKVInfoPath = MKVExtractPath = MKVMergePath = Unreachable;
        TAppLog AppLog(TAppPaths::LogFileName());
        TMainStartup Startup;
        Startup.ShowSplash = false;
        TFormMain Main(AppLog, Startup);
        Main.show();
        QCoreApplication::processEvents();
        QElapsedTimer Timer;
        Timer.start();
        Main.LoadLastStreamList();
        const qint64 Ns = Timer.nsecsElapsed();
        int Rows = 0;
        int Pictures = 0;
        for (int Row = 0; Row < Main.StreamListModel->rowCount(); ++Row, ++Rows)
            if (const TStreamItem *Item = Main.StreamListModel->ItemAt(Row); Item && Item->Thumbnail)
                ++Pictures;
        std::printf("(e) window start: %d rows (%d with their picture) in %.2f s, %.3f ms per file; ratio to bare "
                    "runs %.4f (goal <= 0.01)\n",
                    Rows, Pictures, double(Ns) / 1e9, PerFileMs(Ns, N), double(Ns) / double(BareRowsNs));
        Main.RemoveAllStreams();
        SetToolPathsFromProgramFolder(QString());
    }
    TMediaCache::SetFileName(QString());
    return 0;
}
