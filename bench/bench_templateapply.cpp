// Applies a tag template to N real files listed in a host without a window and prints:
// (a) the time of the runs divided by the time of the bare tool runs they need per file, started
//     by this program through the same runner in the same run on copies of the same files:
//     reading the file's tags, writing them, and reading the entry again with its info report
//     (goal at most 1.15). Runs over chunks of 25 files alternate with bare passes over as many;
// (b) the longest stretch without event processing during the run (a zero-interval timer stamps
//     every round of event processing), against the longest bare file of the same run (goal at
//     most 1: no stretch longer than one file's runs).
// Usage: bench_templateapply [N], N at least 200 (the default).
#include "BenchToolRuns.h"
#include "EventGapMeter.h"
#include "FixtureBuilder.h"
#include "MKVToolCommands.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppPaths.h"
#include "TPlainStreamListHost.h"
#include "TSettingsStore.h"
#include "TSettingsValues.h"
#include "TTemplateApply.h"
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
#include <vector>

using namespace velmora;
using namespace velmora::test;
using namespace velmora::bench;

namespace {

const QString FileTags = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<Tags>\n"
    "  <Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>\n"
    "    <Simple><Name>TITLE</Name><String>Film</String><TagLanguage>eng</TagLanguage></Simple>\n"
    "    <Simple><Name>COMMENT</Name><String>A long comment about the film, its making and its cast.</String></Simple>\n"
    "    <Simple><Name>ACTOR</Name><String>Someone</String><Simple><Name>CHARACTER</Name><String>Hero</String></Simple></Simple>\n"
    "    <Simple><Name>DATE_RELEASED</Name><String>2001</String></Simple></Tag>\n"
    "</Tags>\n");

const QString TemplateTags = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<Tags>\n"
    "  <Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>\n"
    "    <Simple><Name>PUBLISHER</Name><String>Studio</String></Simple>\n"
    "    <Simple><Name>GENRE</Name><String>Drama</String></Simple></Tag>\n"
    "  <Tag><Targets><TargetTypeValue>70</TargetTypeValue></Targets>\n"
    "    <Simple><Name>TITLE</Name><String>Saga</String></Simple></Tag>\n"
    "</Tags>\n");

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    const int Count = std::max(200, argc > 1 ? std::atoi(argv[1]) : 200);
    QTemporaryDir Data;
    TAppPaths::SetDataFolder(Data.path());
    SetToolPathsFromProgramFolder(QString());
    TScriptedDialogs Dialogs;

    FixtureBuilder Builder;
    FixtureRecipe Recipe;
    Recipe.TagsXml = FileTags;
    const QString Source = Builder.Make(Recipe);
    FixtureRecipe TemplateRecipe;
    TemplateRecipe.TagsXml = TemplateTags;
    const QString Template = Builder.Make(TemplateRecipe);
    if (Source.isEmpty() || Template.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(Builder.LastError()));
        return 1;
    }
    const auto CopyFiles = [&](const QString &Folder) {
        QDir().mkpath(Folder);
        QStringList Files;
        for (int i = 0; i < Count; ++i) {
            Files << Folder + QStringLiteral("/copy%1.mkv").arg(i, 4, 10, QLatin1Char('0'));
            if (!QFile::copy(Source, Files.last())) {
                std::fprintf(stderr, "cannot copy a fixture\n");
                std::exit(1);
            }
        }
        return Files;
    };
    const QStringList Applied = CopyFiles(Builder.Path(QStringLiteral("applied")));
    const QStringList Bare = CopyFiles(Builder.Path(QStringLiteral("bare")));
    const QString Scratch = Builder.Path(QStringLiteral("scratch"));

    // The remembered answer: no question during the run.
    TSettingsValues Settings;
    Settings.DisplayMergeTagsTemplateDialog = false;
    Settings.MergeTemplateReplace = true;
    TSettingsStore::SaveMergeTagsTemplateToFile(TAppPaths::SettingsFileName(), Settings);

    // The run goes over chunks of the files, each in a list of its own, alternating with bare
    // passes over as many files, so drifts of the machine hit both alike.
    constexpr int Chunk = 25;
    std::vector<std::unique_ptr<TPlainStreamListHost>> Hosts;
    for (int From = 0; From < Count; From += Chunk) {
        Hosts.push_back(std::make_unique<TPlainStreamListHost>());
        Hosts.back()->OnLog = [](const QString &) {};
        for (int i = From; i < std::min(Count, From + Chunk); ++i)
            if (!Hosts.back()->AddFileToList(Applied.at(i))) {
                std::fprintf(stderr, "not listed: %s\n", qPrintable(Applied.at(i)));
                return 1;
            }
    }

    qint64 BareTotal = 0;
    qint64 LongestBareFile = 0;
    qint64 ApplyTime = 0;
    std::vector<qint64> BareFiles;
    TEventGapMeter Meter;
    for (size_t h = 0; h < Hosts.size(); ++h) {
        const int From = int(h) * Chunk;
        for (int i = From; i < std::min(Count, From + Chunk); ++i) {
            const qint64 Took = TimeBareFile(Bare.at(i), Scratch);
            BareTotal += Took;
            LongestBareFile = std::max(LongestBareFile, Took);
            BareFiles.push_back(Took);
        }
        Dialogs.Files.enqueue({Template});
        TTemplateApply Apply(*Hosts[h]);
        Meter.Start();
        const TTemplateApplySummary Summary = Apply.Run();
        ApplyTime += Meter.Stop();
        const int Expected = std::min(Count, From + Chunk) - From;
        if (Summary.Done != Expected || Summary.Failed != 0) {
            std::fprintf(stderr, "the run did %d files and failed on %d\n", Summary.Done, Summary.Failed);
            return 1;
        }
    }

    std::printf("files: %d\n", Count);
    std::printf("template apply: %.1f ms, bare tool runs (read, write, read again with report): %.1f ms\n",
                ApplyTime / 1e6, BareTotal / 1e6);
    std::printf("ratio apply / bare runs: %.3f (goal <= 1.15)\n", double(ApplyTime) / double(BareTotal));
    const qint64 LongestStretch = Meter.Longest();
    std::printf("longest stretch without event processing: %.1f ms, longest bare file: %.1f ms, ratio %.3f (goal <= 1)\n",
                LongestStretch / 1e6, LongestBareFile / 1e6, double(LongestStretch) / double(LongestBareFile));
    std::printf("longest stretch against the median bare file (%.1f ms): %.3f; median stretch %.1f ms\n",
                Median(BareFiles) / 1e6, double(LongestStretch) / double(Median(BareFiles)), Median(Meter.Gaps()) / 1e6);
    return 0;
}
