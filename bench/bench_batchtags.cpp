// Runs each of the four batch tag commands over N real files and prints, per command:
// (a) the tool runs it makes per file, seen through logging wrappers on a few probe files;
// (b) the time of the command divided by the time of exactly those bare tool runs on other copies
//     of the same files, started by this program through the same runner in the same run, in
//     alternating rounds so drifts of the machine hit both alike (goal at most 1.15);
// (c) the stretches without event processing during the command (a zero-interval timer stamps
//     every round of event processing), longest and median, against the longest and median bare
//     runs of one file (goal: at most one file's runs, so ratios near 1).
// Usage: bench_batchtags [N], N at least 200 (the default).
#include "EventGapMeter.h"
#include "FixtureBuilder.h"
#include "IDialogs.h"
#include "MKVToolCommands.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TBatchTagOperations.h"
#include "TMKVTags.h"
#include "TPlainStreamListHost.h"
#include "TStreamList.h"
#include "ToolRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace velmora;
using namespace velmora::test;
using namespace velmora::bench;

namespace {

// Something for every command to change: a level 30 root tag first, two root tags of level 50,
// one TITLE twice. Tags of a film as they come, a few more SimpleTags than a test needs.
const QString UntidyTags = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<Tags>\n"
    "  <Tag><Targets><TargetTypeValue>30</TargetTypeValue></Targets>\n"
    "    <Simple><Name>TITLE</Name><String>Track</String></Simple></Tag>\n"
    "  <Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>\n"
    "    <Simple><Name>TITLE</Name><String>Film</String></Simple>\n"
    "    <Simple><Name>TITLE</Name><String>Film</String></Simple>\n"
    "    <Simple><Name>COMMENT</Name><String>A long comment about the film, its making and its cast.</String></Simple>\n"
    "    <Simple><Name>DATE_RELEASED</Name><String>2001</String></Simple></Tag>\n"
    "  <Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>\n"
    "    <Simple><Name>ARTIST</Name><String>Someone</String></Simple></Tag>\n"
    "  <Tag><Targets><TargetTypeValue>70</TargetTypeValue></Targets>\n"
    "    <Simple><Name>TITLE</Name><String>Saga</String></Simple></Tag>\n"
    "</Tags>\n");

enum class TRunKind { Info, ExtractTags, ExtractChapters, WriteTags, RemoveTags, Other };

const char *KindName(TRunKind Kind)
{
    switch (Kind) {
    case TRunKind::Info: return "mkvinfo";
    case TRunKind::ExtractTags: return "mkvextract tags";
    case TRunKind::ExtractChapters: return "mkvextract chapters";
    case TRunKind::WriteTags: return "mkvpropedit --tags all:<xml>";
    case TRunKind::RemoveTags: return "mkvpropedit --tags all:";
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
    }
    if (Tool == QLatin1String("mkvpropedit"))
        return Words.contains(QStringLiteral("all:")) ? TRunKind::RemoveTags : TRunKind::WriteTags;
    return TRunKind::Other;
}

void UseLoggingWrappers(const QString &Folder, const QString &LogFile)
{
    const auto Make = [&](const QString &Tool) {
        const QString Path = Folder + QLatin1Char('/') + Tool;
        QFile Script(Path);
        Script.open(QIODevice::WriteOnly);
        Script.write(QStringLiteral("#!/bin/sh\n(IFS=\"$(printf '\\037')\"; echo \"%1$(printf '\\037')$*\") >> '%2'\n"
                                    "exec '%3' \"$@\"\n")
                         .arg(Tool, LogFile, FixtureBuilder::Tool(Tool))
                         .toUtf8());
        Script.close();
        QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return Path;
    };
    QDir().mkpath(Folder);
    MKVInfoPath = Make(QStringLiteral("mkvinfo"));
    MKVExtractPath = Make(QStringLiteral("mkvextract"));
    MKVMergePath = Make(QStringLiteral("mkvmerge"));
    MKVPropEditPath = Make(QStringLiteral("mkvpropedit"));
}

QStringList CopyFiles(const QString &Source, const QString &Folder, int Number)
{
    QDir().mkpath(Folder);
    QStringList Files;
    for (int i = 0; i < Number; ++i) {
        Files << Folder + QStringLiteral("/copy%1.mkv").arg(i, 4, 10, QLatin1Char('0'));
        if (!QFile::copy(Source, Files.last())) {
            std::fprintf(stderr, "cannot copy a fixture\n");
            std::exit(1);
        }
    }
    return Files;
}

struct TTimedRun
{
    qint64 Nanoseconds = 0;
    QList<qint64> Gaps; // between rounds of event processing
};

qint64 Percentile(QList<qint64> Values, double Fraction)
{
    if (Values.isEmpty())
        return 0;
    std::sort(Values.begin(), Values.end());
    return Values.at(std::min<qsizetype>(Values.size() - 1, qsizetype(Fraction * double(Values.size()))));
}

// The command over Files as the user runs it: every entry of the list, answers scripted.
TTimedRun RunCommand(TBatchTagOperation Operation, const QStringList &Files)
{
    TPlainStreamListHost Host;
    Host.OnLog = [](const QString &) {};
    // The run only looks entries up by name and reloads them, so empty entries serve.
    for (const QString &File : Files)
        Host.Streams().Add(File);
    TBatchTagOperations Batch(Host);
    Batch.AskDuplicateOptions = [](TMKVDuplicateIgnoreTypes &Types) {
        Types = mkvdiTagLanguage | mkvdiTagLanguageIETF | mkvdiDefaultLanguage;
        return true;
    };
    TTimedRun Result;
    TEventGapMeter Meter;
    Meter.Start();
    const TBatchTagSummary Summary = Batch.Run(Operation);
    Result.Nanoseconds = Meter.Stop();
    Result.Gaps = QList<qint64>(Meter.Gaps().begin(), Meter.Gaps().end());
    if (Summary.Done != Files.size() || Summary.Failed != 0) {
        std::fprintf(stderr, "the command did %d of %lld files, %d failed\n", Summary.Done, qlonglong(Files.size()),
                     Summary.Failed);
        std::exit(1);
    }
    return Result;
}

// The bare runs of one file; the tags file a write reads is made beforehand, outside the clock.
qint64 TimeBare(const QString &Media, const QList<TRunKind> &Runs, const QString &Scratch, const QStringList &Xml)
{
    for (const TRunKind Kind : Runs) {
        if (Kind == TRunKind::WriteTags) {
            QFile File(Media + QStringLiteral(".xml"));
            File.open(QIODevice::WriteOnly | QIODevice::Truncate);
            File.write(Xml.join(QStringLiteral("\r\n")).toUtf8());
        }
    }
    QElapsedTimer Timer;
    Timer.start();
    for (const TRunKind Kind : Runs) {
        TToolCommand Command;
        switch (Kind) {
        case TRunKind::Info: Command = MKVInfoReportCommand(Scratch + QStringLiteral(".txt"), Media); break;
        case TRunKind::ExtractTags: Command = MKVExtractTagsCommand(Media, Scratch + QStringLiteral(".xml")); break;
        case TRunKind::ExtractChapters:
            Command = MKVExtractChaptersCommand(Media, Scratch + QStringLiteral("-ch.xml"));
            break;
        case TRunKind::WriteTags: Command = MKVPropEditWriteTagsCommand(Media, Scratch + QStringLiteral("-pe.txt")); break;
        case TRunKind::RemoveTags: Command = MKVPropEditRemoveAllTagsCommand(Media); break;
        case TRunKind::Other: continue;
        }
        if (!ToolRunSucceeded(RunProcessAndWait(Command.Program, Command.Arguments))) {
            std::fprintf(stderr, "a bare %s run failed on %s\n", KindName(Kind), qPrintable(Media));
            std::exit(1);
        }
    }
    const qint64 Elapsed = Timer.nsecsElapsed();
    QFile::remove(Media + QStringLiteral(".xml"));
    return Elapsed;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication App(argc, argv);
    const int Count = std::max(200, argc > 1 ? std::atoi(argv[1]) : 200);
    constexpr int Rounds = 4;
    SetToolPathsFromProgramFolder(QString());
    const QString RealInfo = MKVInfoPath, RealExtract = MKVExtractPath, RealMerge = MKVMergePath,
                  RealPropEdit = MKVPropEditPath;
    TScriptedDialogs Dialogs;
    Dialogs.Default = IDialogs::dbYes;

    FixtureBuilder Builder;
    FixtureRecipe Recipe;
    Recipe.TagsXml = UntidyTags;
    const QString Source = Builder.Make(Recipe);
    if (Source.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(Builder.LastError()));
        return 1;
    }
    // The tags file the bare write reads: the document the command would write, in size alike.
    TMKVTags SourceTags;
    SourceTags.LoadFromFile(Source, false);
    QStringList Xml;
    SourceTags.GenerateXML(Xml);

    const TBatchTagOperation Operations[] = {TBatchTagOperation::RemoveAllTags, TBatchTagOperation::RemoveDuplicateTags,
                                             TBatchTagOperation::UnifySameTargets, TBatchTagOperation::SortRootTags};
    const char *Names[] = {"remove all tags", "remove duplicate tags", "unify same targets", "sort root tags"};
    int Folder = 0;
    for (int o = 0; o < 4; ++o) {
        const TBatchTagOperation Operation = Operations[o];

        // Which runs the command makes per file, on probe files through logging wrappers.
        const QString RunLog = Builder.Path(QStringLiteral("runs%1.log").arg(o));
        UseLoggingWrappers(Builder.Path(QStringLiteral("wrappers%1").arg(o)), RunLog);
        const int ProbeCount = 3;
        RunCommand(Operation, CopyFiles(Source, Builder.Path(QStringLiteral("f%1").arg(++Folder)), ProbeCount));
        MKVInfoPath = RealInfo;
        MKVExtractPath = RealExtract;
        MKVMergePath = RealMerge;
        MKVPropEditPath = RealPropEdit;
        QFile LogFile(RunLog);
        LogFile.open(QIODevice::ReadOnly);
        const QStringList Lines = QString::fromUtf8(LogFile.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QList<TRunKind> PerFile;
        for (int i = 0; i < Lines.size() / ProbeCount; ++i)
            PerFile << Classify(Lines.at(i));
        std::printf("%s: %lld tool runs per file:", Names[o], qlonglong(Lines.size() / ProbeCount));
        for (const TRunKind Kind : PerFile)
            std::printf(" [%s]", KindName(Kind));
        std::printf("\n");

        // Timed: the command and the bare runs in alternating rounds, each on fresh copies.
        const int PerRound = (Count + Rounds - 1) / Rounds;
        qint64 Command = 0, Bare = 0;
        QList<qint64> Gaps, BareFiles;
        int Files = 0;
        for (int r = 0; r < Rounds; ++r) {
            const QStringList Timed = CopyFiles(Source, Builder.Path(QStringLiteral("f%1").arg(++Folder)), PerRound);
            const QStringList Floor = CopyFiles(Source, Builder.Path(QStringLiteral("f%1").arg(++Folder)), PerRound);
            const auto RunTimed = [&] {
                const TTimedRun Run = RunCommand(Operation, Timed);
                Command += Run.Nanoseconds;
                Gaps += Run.Gaps;
            };
            const auto RunFloor = [&] {
                for (const QString &File : Floor) {
                    BareFiles << TimeBare(File, PerFile, Builder.Path(QStringLiteral("bare")), Xml);
                    Bare += BareFiles.last();
                }
            };
            if (r % 2 == 0) {
                RunTimed();
                RunFloor();
            } else {
                RunFloor();
                RunTimed();
            }
            Files += PerRound;
            QDir(Builder.Path(QStringLiteral("f%1").arg(Folder - 1))).removeRecursively();
            QDir(Builder.Path(QStringLiteral("f%1").arg(Folder))).removeRecursively();
        }
        const double PerFileCommand = double(Command) / Files / 1e6;
        const double PerFileBare = double(Bare) / Files / 1e6;
        std::printf("  (b) %d files: %.2f ms per file; bare tool runs: %.2f ms per file; ratio %.3f (goal <= 1.15)\n",
                    Files, PerFileCommand, PerFileBare, PerFileCommand / PerFileBare);
        // The machine's own hiccups stretch single files of both; the longest stretch is set against
        // the longest bare file of the same run, the median against the median.
        const double MaxGap = double(Percentile(Gaps, 1.0)) / 1e6;
        const double MaxBare = double(Percentile(BareFiles, 1.0)) / 1e6;
        const double MedianGap = double(Percentile(Gaps, 0.5)) / 1e6;
        const double MedianBare = double(Percentile(BareFiles, 0.5)) / 1e6;
        std::printf("  (c) stretches without event processing: longest %.1f ms vs longest bare file %.1f ms (ratio %.2f); "
                    "median %.1f ms vs median bare file %.1f ms (ratio %.2f) (goal: at most one file's runs)\n",
                    MaxGap, MaxBare, MaxGap / MaxBare, MedianGap, MedianBare, MedianGap / MedianBare);
        std::fflush(stdout);
    }
    return 0;
}
