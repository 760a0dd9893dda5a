// Saves one changed field into N real files through the video tag editor's model, the way the
// editor does with several files open and every field but one locked, and prints:
// (a) the time of the saves divided by the time of the bare tool runs they need per file, started
//     by this program through the same runner in the same run on copies of the same files:
//     reading the file's tags, writing them, and reading the list entry again with its info
//     report (goal at most 1.15). Saves over chunks of 25 files alternate with bare passes over
//     as many;
// (b) the longest stretch without event processing during the saves (a zero-interval timer stamps
//     every round of event processing), against the longest bare file of the same run (goal at
//     most 1: no stretch longer than one file's runs).
// Usage: bench_editorsave [N], N at least 200 (the default).
#include "BenchToolRuns.h"
#include "EventGapMeter.h"
#include "FixtureBuilder.h"
#include "MKVToolCommands.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppPaths.h"
#include "TMKVTags.h"
#include "TPlainStreamListHost.h"
#include "TSettingsValues.h"
#include "TVideoTagEditorModel.h"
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
    if (Source.isEmpty()) {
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
    const QStringList Saved = CopyFiles(Builder.Path(QStringLiteral("saved")));
    const QStringList Bare = CopyFiles(Builder.Path(QStringLiteral("bare")));
    const QString Scratch = Builder.Path(QStringLiteral("scratch"));
    CurrentSettings().DefaultTargetTypeVideo = QStringLiteral("50");

    // The saves go over chunks of the files, each in a list and an editor of its own, alternating
    // with bare passes over as many files, so drifts of the machine hit both alike. Opening the
    // editor (which reads the first file) is not part of the save and is done before the clock.
    constexpr int Chunk = 25;
    std::vector<std::unique_ptr<TPlainStreamListHost>> Hosts;
    std::vector<std::unique_ptr<TVideoTagEditorModel>> Editors;
    for (int From = 0; From < Count; From += Chunk) {
        Hosts.push_back(std::make_unique<TPlainStreamListHost>());
        Hosts.back()->OnLog = [](const QString &) {};
        const QStringList Files = Saved.mid(From, Chunk);
        for (const QString &File : Files)
            if (!Hosts.back()->AddFileToList(File)) {
                std::fprintf(stderr, "not listed: %s\n", qPrintable(File));
                return 1;
            }
        Editors.push_back(std::make_unique<TVideoTagEditorModel>(*Hosts.back()));
        TVideoTagEditorModel &Editor = *Editors.back();
        if (!Editor.OpenFiles(Files)) {
            std::fprintf(stderr, "the editor did not open on %s\n", qPrintable(Files.first()));
            return 1;
        }
        Editor.SetAllLocked(true);
        Editor.SetFieldLock(TTagField::Genre, false);
        Editor.Values.Genre = QStringLiteral("Drama");
    }

    qint64 BareTotal = 0;
    qint64 LongestBareFile = 0;
    qint64 SaveTime = 0;
    std::vector<qint64> BareFiles;
    TEventGapMeter Meter;
    for (size_t h = 0; h < Editors.size(); ++h) {
        const int From = int(h) * Chunk;
        for (int i = From; i < std::min(Count, From + Chunk); ++i) {
            const qint64 Took = TimeBareFile(Bare.at(i), Scratch);
            BareTotal += Took;
            LongestBareFile = std::max(LongestBareFile, Took);
            BareFiles.push_back(Took);
        }
        Meter.Start();
        const bool AllSaved = Editors[h]->ApplyChanges();
        SaveTime += Meter.Stop();
        if (!AllSaved) {
            std::fprintf(stderr, "a save failed in the chunk from file %d\n", From);
            return 1;
        }
    }
    // The saves must have written the field, or the figures measure nothing.
    for (const QString &File : {Saved.first(), Saved.last()}) {
        TMKVTags Check;
        QStringList Xml;
        if (Check.LoadFromFile(File, false) != mkvrcSuccess || !Check.GenerateXML(Xml) ||
            !Xml.join(QLatin1Char('\n')).contains(QStringLiteral("<String>Drama</String>"))) {
            std::fprintf(stderr, "the change is not in %s\n", qPrintable(File));
            return 1;
        }
    }

    std::printf("files: %d\n", Count);
    std::printf("editor save: %.1f ms, bare tool runs (read, write, read again with report): %.1f ms\n",
                SaveTime / 1e6, BareTotal / 1e6);
    std::printf("ratio save / bare runs: %.3f (goal <= 1.15)\n", double(SaveTime) / double(BareTotal));
    const qint64 LongestStretch = Meter.Longest();
    std::printf("longest stretch without event processing: %.1f ms, longest bare file: %.1f ms, ratio %.3f (goal <= 1)\n",
                LongestStretch / 1e6, LongestBareFile / 1e6, double(LongestStretch) / double(LongestBareFile));
    std::printf("longest stretch against the median bare file (%.1f ms): %.3f; median stretch %.1f ms\n",
                Median(BareFiles) / 1e6, double(LongestStretch) / double(Median(BareFiles)), Median(Meter.Gaps()) / 1e6);
    return 0;
}
