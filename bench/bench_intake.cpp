// Adds N real files (copies of a few fixtures with covers, tags and chapters) to a real main
// window on the offscreen platform and prints:
// (a) the time AddFileToList takes divided by the time of the bare tool runs intake makes on the
//     same files, started by this program through the same runner in the same run, file by file
//     in alternating order so drifts of the machine hit both alike (goal at most 1.15). Which runs
//     intake makes is not assumed: a first pass on three files runs the tools through logging
//     wrappers and the bare runs repeat exactly the kinds of run seen there;
// (b) the longest stretch without event processing while a folder of files is added through the
//     folder walk (a zero-interval timer stamps every round of event processing; goal < 200 ms);
// (c) the resident memory per entry (with its picture, when the build loads pictures);
// (d) a folder of M new files added through the worker pool (the folder walk, every entry with
//     its picture) against the same bare tool runs made one after another for the same files,
//     in two halves in opposite order so drifts of the machine hit both alike (goal at most 0.6
//     on two cores), with the longest stretch without event processing meanwhile (goal at most
//     100 ms). The load average is printed beside the figures: the machine may be shared.
// Usage: bench_intake [N] [M], N at least 300 (the default; 0 runs (d) alone), M at least 1000
// (the default). Each half of (d) is printed as it ends.
#include "EventGapMeter.h"
#include "FixtureBuilder.h"
#include "IDialogs.h"
#include "ScriptedDialogs.h"
#include "MKVToolCommands.h"
#include "MKVToolPaths.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TDisplayScale.h"
#include "TFormMain.h"
#include "TIntakePipeline.h"
#include "TMediaInfoVideo.h"
#include "TSettingsValues.h"
#include "ToolRunner.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;
using namespace velmora::bench;

namespace {

const QString TagsXml = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<Tags>\n"
    "  <Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>\n"
    "    <Simple><Name>TITLE</Name><String>Film</String><TagLanguage>eng</TagLanguage></Simple>\n"
    "    <Simple><Name>COMMENT</Name><String>A long comment about the film, its making and its cast.</String></Simple>\n"
    "    <Simple><Name>ACTOR</Name><String>Someone</String><Simple><Name>CHARACTER</Name><String>Hero</String></Simple></Simple>\n"
    "    <Simple><Name>DATE_RELEASED</Name><String>2001</String></Simple></Tag>\n"
    "  <Tag><Targets><TargetTypeValue>70</TargetTypeValue></Targets>\n"
    "    <Simple><Name>TITLE</Name><String>Saga</String></Simple></Tag>\n"
    "</Tags>\n");

const QString ChaptersXml = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<Chapters><EditionEntry>\n"
    "<ChapterAtom><ChapterTimeStart>00:00:00.000</ChapterTimeStart><ChapterDisplay><ChapterString>One</ChapterString></ChapterDisplay></ChapterAtom>\n"
    "<ChapterAtom><ChapterTimeStart>00:00:00.500</ChapterTimeStart><ChapterDisplay><ChapterString>Two</ChapterString></ChapterDisplay></ChapterAtom>\n"
    "</EditionEntry></Chapters>\n");

// The first three fields of /proc/loadavg.
QString LoadAverage()
{
    QFile File(QStringLiteral("/proc/loadavg"));
    if (!File.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(File.readAll()).section(QLatin1Char(' '), 0, 2);
}

// CPU time (user and system, in ns) of this process and of its ended children: the tool runs are
// children, the loads' own work (MediaInfo, pictures, the cache) is this process's.
struct TCpuTimes
{
    qint64 Self = 0;
    qint64 Children = 0;
};

TCpuTimes CpuTimes()
{
    const auto Ns = [](const rusage &Usage) {
        return (qint64(Usage.ru_utime.tv_sec) + qint64(Usage.ru_stime.tv_sec)) * 1000000000 +
               (qint64(Usage.ru_utime.tv_usec) + qint64(Usage.ru_stime.tv_usec)) * 1000;
    };
    rusage Self{};
    rusage Children{};
    ::getrusage(RUSAGE_SELF, &Self);
    ::getrusage(RUSAGE_CHILDREN, &Children);
    return TCpuTimes{Ns(Self), Ns(Children)};
}

qint64 ResidentBytes()
{
    QFile Statm(QStringLiteral("/proc/self/statm"));
    if (!Statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> Fields = Statm.readAll().split(' ');
    return Fields.value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// One kind of tool run, as seen in the logging pass.
enum class TRunKind { Info, ExtractTags, ExtractChapters, ExtractAttachment, Identify, Other };

const char *KindName(TRunKind Kind)
{
    switch (Kind) {
    case TRunKind::Info: return "mkvinfo";
    case TRunKind::ExtractTags: return "mkvextract tags";
    case TRunKind::ExtractChapters: return "mkvextract chapters";
    case TRunKind::ExtractAttachment: return "mkvextract attachments";
    case TRunKind::Identify: return "mkvmerge -i";
    case TRunKind::Other: return "other";
    }
    return "";
}

TRunKind Classify(const QString &Line)
{
    const QStringList Words = Line.split(QLatin1Char('\x1f'));
    const QString Tool = Words.value(0);
    if (Tool == QLatin1String("mkvinfo"))
        return TRunKind::Info;
    if (Tool == QLatin1String("mkvextract")) {
        if (Words.contains(QStringLiteral("tags")))
            return TRunKind::ExtractTags;
        if (Words.contains(QStringLiteral("chapters")))
            return TRunKind::ExtractChapters;
        if (Words.contains(QStringLiteral("attachments")))
            return TRunKind::ExtractAttachment;
    }
    if (Tool == QLatin1String("mkvmerge") && (Words.contains(QStringLiteral("-i")) || Words.contains(QStringLiteral("--identify"))))
        return TRunKind::Identify;
    return TRunKind::Other;
}

// Wrappers that log the tool and its arguments, then run the real tool.
void UseLoggingWrappers(const QString &Folder, const QString &LogFile)
{
    const auto Make = [&](const QString &Tool) {
        const QString Path = Folder + QLatin1Char('/') + Tool;
        QFile Script(Path);
        Script.open(QIODevice::WriteOnly);
        Script.write(QStringLiteral("#!/bin/sh\n(IFS=\"$(printf '\\037')\"; echo \"%1$(printf '\\037')$*\") >> '%2'\nexec '%3' \"$@\"\n")
                         .arg(Tool, LogFile, FixtureBuilder::Tool(Tool))
                         .toUtf8());
        Script.close();
        QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return Path;
    };
    MKVInfoPath = Make(QStringLiteral("mkvinfo"));
    MKVExtractPath = Make(QStringLiteral("mkvextract"));
    MKVMergePath = Make(QStringLiteral("mkvmerge"));
    MKVPropEditPath = Make(QStringLiteral("mkvpropedit"));
}

qint64 TimeBare(const QString &Media, const QList<TRunKind> &Runs, const QString &Scratch)
{
    QElapsedTimer Timer;
    Timer.start();
    for (const TRunKind Kind : Runs) {
        TToolCommand Command;
        switch (Kind) {
        case TRunKind::Info: Command = MKVInfoReportCommand(Scratch + QStringLiteral(".txt"), Media); break;
        case TRunKind::ExtractTags: Command = MKVExtractTagsCommand(Media, Scratch + QStringLiteral(".xml")); break;
        case TRunKind::ExtractChapters: Command = MKVExtractChaptersCommand(Media, Scratch + QStringLiteral("-ch.xml")); break;
        case TRunKind::ExtractAttachment: Command = MKVExtractAttachmentCommand(Media, 1, Scratch + QStringLiteral(".jpg")); break;
        case TRunKind::Identify: Command = MKVMergeIdentifyCommand(Media, Scratch + QStringLiteral("-id.txt")); break;
        case TRunKind::Other: continue;
        }
        if (RunProcessAndWait(Command.Program, Command.Arguments) != 0) {
            std::fprintf(stderr, "a bare %s run failed on %s\n", KindName(Kind), qPrintable(Media));
            std::exit(1);
        }
    }
    return Timer.nsecsElapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    // N = 0 skips (a) to (c).
    const int Given = argc > 1 ? std::atoi(argv[1]) : 300;
    const int Count = Given == 0 ? 0 : std::max(300, Given);
    const int PoolCount = std::max(1000, argc > 2 ? std::atoi(argv[2]) : 1000);
    QTemporaryDir Data;
    TAppPaths::SetDataFolder(Data.path());
    DisplayScale().SetScale(96);
    SetToolPathsFromProgramFolder(QString());
    LoadMediaInfoLibrary();
    CurrentSettings().CollectFolders = false;
    CurrentSettings().LoadLastListOnStartup = false;
    TScriptedDialogs Dialogs;
    Dialogs.Default = IDialogs::dbNo; // every folder question: this folder only

    // A few different sources, each with a cover, tags and chapters.
    FixtureBuilder Builder;
    QStringList Sources;
    const FixtureKind Kinds[] = {FixtureKind::VideoWithAudio, FixtureKind::AudioOnly, FixtureKind::VideoWithAudio};
    for (int i = 0; i < 3; ++i) {
        FixtureRecipe Recipe;
        Recipe.Kind = Kinds[i];
        Recipe.Seconds = 1 + i;
        Recipe.TagsXml = TagsXml;
        Recipe.ChaptersXml = ChaptersXml;
        const QString Cover = Builder.MakePicture(QStringLiteral("cover%1.jpg").arg(i), 600, 900);
        Recipe.Attachments << FixtureAttachment{Cover, QStringLiteral("cover.jpg"), QStringLiteral("image/jpeg")};
        Sources << Builder.Make(Recipe);
        if (Sources.last().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(Builder.LastError()));
            return 1;
        }
    }
    const auto CopyFiles = [&](const QString &Folder, int Number) {
        QDir().mkpath(Folder);
        QStringList Files;
        for (int i = 0; i < Number; ++i) {
            const QString Source = Sources.at(i % Sources.size());
            Files << Folder + QStringLiteral("/copy%1%2").arg(i, 4, 10, QLatin1Char('0')).arg(Source.mid(Source.lastIndexOf(QLatin1Char('.'))));
            if (!QFile::copy(Source, Files.last())) {
                std::fprintf(stderr, "cannot copy a fixture\n");
                std::exit(1);
            }
        }
        return Files;
    };
    const QStringList Files = CopyFiles(Builder.Path(QStringLiteral("timed")), Count);
    const QStringList Probe = CopyFiles(Builder.Path(QStringLiteral("probe")), 3);
    const QStringList Warm = CopyFiles(Builder.Path(QStringLiteral("warm")), 6);
    const QString Scratch = Builder.Path(QStringLiteral("bare"));
    TAppLog AppLog(TAppPaths::LogFileName());

    // Which tool runs does one file cost? Ask the tools themselves.
    QList<TRunKind> Runs;
    {
        const QString LogFile = Builder.Path(QStringLiteral("runs.log"));
        UseLoggingWrappers(Builder.Dir(), LogFile);
        TFormMain Main(AppLog, TMainStartup{false, false, {}});
        for (const QString &File : Probe)
            Main.AddFileToList(File);
        QFile Log(LogFile);
        Log.open(QIODevice::ReadOnly);
        const QStringList Lines = QString::fromUtf8(Log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &Line : Lines)
            if (Line.contains(Probe.first()))
                Runs << Classify(Line);
        std::printf("tool runs per file (%lld in all for %lld files):", qlonglong(Lines.size()), qlonglong(Probe.size()));
        for (const TRunKind Kind : Runs)
            std::printf(" [%s]", KindName(Kind));
        std::printf("\n");
        SetToolPathsFromProgramFolder(QString());
    }

    qint64 Bare = 0;
    qint64 Intake = 0;
    qint64 Rss = 0;
    int Pictures = 0;
    if (Count > 0) {
        TFormMain Main(AppLog, TMainStartup{false, false, {}});
        for (int i = 0; i < Warm.size(); ++i) { // page cache, dynamic loader, first pictures
            TimeBare(Warm.at(i), Runs, Scratch);
            Main.AddFileToList(Warm.at(i));
        }
        Main.RemoveAllStreams();
        QCoreApplication::processEvents();
        const qint64 RssBefore = ResidentBytes();
        for (int i = 0; i < Count; ++i) {
            const auto TimeIntake = [&] {
                QElapsedTimer Timer;
                Timer.start();
                if (!Main.AddFileToList(Files.at(i))) {
                    std::fprintf(stderr, "intake refused %s\n", qPrintable(Files.at(i)));
                    std::exit(1);
                }
                // The entry picture is made on a worker; the file's intake ends when it has arrived,
                // so its tool runs count here as they do in the bare runs.
                const TStreamItem *Item = Main.StreamList->Find(Files.at(i));
                QElapsedTimer Waited;
                Waited.start();
                while (Item && !Item->Thumbnail && Waited.elapsed() < 10000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
                return Timer.nsecsElapsed();
            };
            if (i % 2 == 0) {
                Bare += TimeBare(Files.at(i), Runs, Scratch);
                Intake += TimeIntake();
            } else {
                Intake += TimeIntake();
                Bare += TimeBare(Files.at(i), Runs, Scratch);
            }
        }
        Rss = ResidentBytes() - RssBefore;
        for (int Row = 0; Row < Main.StreamListModel->rowCount(); ++Row)
            if (const TStreamItem *Item = Main.StreamListModel->ItemAt(Row); Item && Item->Thumbnail)
                ++Pictures;
        Main.RemoveAllStreams(); // nothing of this run goes into a last list
    }

    // A folder added the way a user adds one, watched by a timer that fires at every round of
    // event processing.
    qint64 LongestGap = 0;
    int Added = 0;
    if (Count > 0) {
        const QStringList Walked = CopyFiles(Builder.Path(QStringLiteral("walked")), 100);
        TFormMain Main(AppLog, TMainStartup{false, false, {}});
        TEventGapMeter Meter;
        Meter.Start();
        Main.DirOpen(Builder.Path(QStringLiteral("walked/")));
        QCoreApplication::processEvents();
        Meter.Stop();
        LongestGap = Meter.Longest();
        Added = Main.StreamListModel->rowCount();
        Main.RemoveAllStreams();
    }

    if (Count > 0) {
        std::printf("(a) intake of %d files: %.2f ms per file; bare tool runs: %.2f ms per file; ratio %.3f (goal <= 1.15)\n",
                    Count, double(Intake) / Count / 1e6, double(Bare) / Count / 1e6, double(Intake) / double(Bare));
        std::printf("(b) longest stretch without event processing while adding a folder of %d files: %.1f ms (goal < 200 ms)\n",
                    Added, double(LongestGap) / 1e6);
        std::printf("(c) resident memory per entry: %.1f KiB (%d of %d entries with a picture)\n",
                    double(Rss) / Count / 1024.0, Pictures, Count);
        std::fflush(stdout);
    }

    // The worker pool on a folder the way a user adds one, in two halves: bare runs then pool on
    // the first, pool then bare runs on the second.
    qint64 PoolBare = 0;
    qint64 Pool = 0;
    qint64 PoolGap = 0;
    int PoolAdded = 0;
    int PoolPictures = 0;
    int PoolWorkers = 0;
    {
        const QString LoadBefore = LoadAverage();
        const auto TimeBareAll = [&](const QStringList &Names) {
            qint64 Sum = 0;
            for (const QString &Name : Names)
                Sum += TimeBare(Name, Runs, Scratch);
            return Sum;
        };
        TFormMain Main(AppLog, TMainStartup{false, false, {}});
        PoolWorkers = TIntakePipeline::WorkerCount(Main.IntakeWorkers);
        TEventGapMeter Meter;
        const auto TimePool = [&](const QString &Folder) {
            QElapsedTimer Timer;
            Timer.start();
            Meter.Start();
            Main.DirOpen(Folder + QLatin1Char('/'));
            Meter.Stop();
            return Timer.nsecsElapsed();
        };
        const QString First = Builder.Path(QStringLiteral("pool1"));
        const QString Second = Builder.Path(QStringLiteral("pool2"));
        const QStringList FirstFiles = CopyFiles(First, PoolCount / 2);
        const QStringList SecondFiles = CopyFiles(Second, PoolCount - PoolCount / 2);
        const auto Half = [&](const char *Which, qint64 HalfBare, qint64 HalfPool, qsizetype Files) {
            std::printf("(d) %s half, %lld files: pool %.2f ms per file, bare %.2f ms per file, ratio %.3f, load average %s\n",
                        Which, qlonglong(Files), double(HalfPool) / double(Files) / 1e6, double(HalfBare) / double(Files) / 1e6,
                        double(HalfPool) / double(HalfBare), qPrintable(LoadAverage()));
            std::fflush(stdout);
        };
        const TCpuTimes BeforeBare = CpuTimes();
        const qint64 FirstBare = TimeBareAll(FirstFiles);
        const TCpuTimes BeforePool = CpuTimes();
        const qint64 FirstPool = TimePool(First);
        const TCpuTimes AfterPool = CpuTimes();
        // Two cores can halve the wall time only if the pool spends no more CPU than the bare runs.
        std::printf("(d) CPU per file, ms: bare runs %.1f (tools %.1f); pool %.1f (tools %.1f, this process %.1f)\n",
                    double(BeforePool.Self + BeforePool.Children - BeforeBare.Self - BeforeBare.Children) / double(FirstFiles.size()) / 1e6,
                    double(BeforePool.Children - BeforeBare.Children) / double(FirstFiles.size()) / 1e6,
                    double(AfterPool.Self + AfterPool.Children - BeforePool.Self - BeforePool.Children) / double(FirstFiles.size()) / 1e6,
                    double(AfterPool.Children - BeforePool.Children) / double(FirstFiles.size()) / 1e6,
                    double(AfterPool.Self - BeforePool.Self) / double(FirstFiles.size()) / 1e6);
        Half("first", FirstBare, FirstPool, FirstFiles.size());
        const qint64 SecondPool = TimePool(Second);
        const qint64 SecondBare = TimeBareAll(SecondFiles);
        Half("second", SecondBare, SecondPool, SecondFiles.size());
        PoolBare = FirstBare + SecondBare;
        Pool = FirstPool + SecondPool;
        PoolGap = Meter.Longest();
        PoolAdded = Main.StreamListModel->rowCount();
        for (int Row = 0; Row < PoolAdded; ++Row)
            if (const TStreamItem *Item = Main.StreamListModel->ItemAt(Row); Item && Item->Thumbnail)
                ++PoolPictures;
        Main.RemoveAllStreams();
        std::printf("(d) load average before: %s, after: %s\n", qPrintable(LoadBefore), qPrintable(LoadAverage()));
    }

    std::printf("(d) pool of %d workers, folder of %d files (%d added, %d with a picture): %.2f ms per file; bare tool runs "
                "one after another: %.2f ms per file; ratio %.3f (goal <= 0.6 on 2 cores); longest stretch without "
                "event processing %.1f ms (goal <= 100 ms)\n",
                PoolWorkers, PoolCount, PoolAdded, PoolPictures, double(Pool) / PoolCount / 1e6,
                double(PoolBare) / PoolCount / 1e6, double(Pool) / double(PoolBare), double(PoolGap) / 1e6);
    return 0;
}
