// The cover-art editor's save, and prints the time of saving one change (the small landscape
// cover replaced by a "front.jpeg", the large portrait cover deleted) to N listed real files,
// each with covers of all four kinds, a font and a text file, divided by the time of the bare
// tool runs that change needs per file, started by this program through the same runner in the
// same run on copies of the same files (goal at most 1.2). The runs per file:
//   1. mkvmerge -i: which covers the file has and their attachment numbers (without them a new
//      cover could only be added beside the old one);
//   2. mkvpropedit: the old covers of the changed kinds deleted and the new one added, in one run.
// Nothing else runs: kept covers are neither extracted nor written again, and the entry's tags
// are not read again (only its picture changes, which the list makes again on its own worker).
// Saves over chunks of 25 files alternate with bare passes over as many.
// Usage: bench_coversave [N], N at least 100 (the default).
#include "EventGapMeter.h"
#include "FixtureBuilder.h"
#include "MKVToolCommands.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppPaths.h"
#include "TCoverArtEditorModel.h"
#include "TMKVCoverArts.h"
#include "TPlainStreamListHost.h"
#include "ToolRunner.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace velmora;
using namespace velmora::test;
using namespace velmora::bench;

namespace {

void Run(const TToolCommand &Command, const QString &Media, bool Reading)
{
    const int Code = RunToolWithResult(Command, Reading ? ReadingRunOptions() : TToolRunOptions{}).ExitCode;
    if (Code != 0 && Code != 1) {
        std::fprintf(stderr, "a bare run of %s failed on %s\n", qPrintable(Command.Program), qPrintable(Media));
        std::exit(1);
    }
}

qint64 TimeBareFile(const QString &Media, const QList<int> &Removals, const QList<TNamedAttachment> &Additions,
                    const QString &Scratch)
{
    QElapsedTimer Timer;
    Timer.start();
    Run(MKVMergeIdentifyCommand(Media, Scratch + QStringLiteral(".txt")), Media, true);
    Run(MKVPropEditReplaceAttachmentsCommand(Media, Removals, Additions, Scratch + QStringLiteral("-edit.txt")), Media,
        false);
    return Timer.nsecsElapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    const int Count = std::max(100, argc > 1 ? std::atoi(argv[1]) : 100);
    QTemporaryDir Data;
    TAppPaths::SetDataFolder(Data.path());
    SetToolPathsFromProgramFolder(QString());
    TScriptedDialogs Dialogs;

    FixtureBuilder Builder;
    FixtureRecipe Recipe;
    Recipe.Kind = FixtureKind::AudioOnly;
    const auto Picture = [&](const QString &Name, int Width, int Height) {
        const QString Made = Builder.MakePicture(Name, Width, Height);
        if (Made.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(Builder.LastError()));
            std::exit(1);
        }
        return Made;
    };
    Recipe.Attachments << FixtureAttachment{Picture(QStringLiteral("large.jpg"), 400, 600), QStringLiteral("cover.jpg"), {}}
                       << FixtureAttachment{Picture(QStringLiteral("small.png"), 80, 120), QStringLiteral("small_cover.png"), {}}
                       << FixtureAttachment{Picture(QStringLiteral("land.png"), 600, 338), QStringLiteral("cover_land.png"), {}}
                       << FixtureAttachment{Picture(QStringLiteral("smallland.jpg"), 120, 68), QStringLiteral("small_cover_land.jpg"), {}}
                       << FixtureAttachment{Builder.WriteText(QStringLiteral("font.ttf"), QStringLiteral("no font")),
                                            QStringLiteral("font.ttf"), QStringLiteral("font/ttf")}
                       << FixtureAttachment{Builder.WriteText(QStringLiteral("notes.txt"), QStringLiteral("notes\n")),
                                            QStringLiteral("notes.txt"), {}};
    const QString Source = Builder.Make(Recipe);
    if (Source.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(Builder.LastError()));
        return 1;
    }
    const QString Front = Picture(QStringLiteral("front.jpeg"), 120, 68);

    TMKVCoverArts Layout;
    Layout.LoadFromFile(Source, false);
    const QList<int> Removals{Layout.PortraitSquare600ID.toInt(), Layout.Landscape120ID.toInt()};
    const QList<TNamedAttachment> Additions{{QStringLiteral("small_cover_land.jpeg"), Front}};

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

    // Each chunk is a list and an editor of its own, opened (the first file's covers shown) before
    // the clock, with the change made as a user would.
    constexpr int Chunk = 25;
    std::vector<std::unique_ptr<TPlainStreamListHost>> Hosts;
    std::vector<std::unique_ptr<TCoverArtEditorModel>> Editors;
    for (int From = 0; From < Count; From += Chunk) {
        Hosts.push_back(std::make_unique<TPlainStreamListHost>());
        Hosts.back()->OnLog = [](const QString &) {};
        const QStringList Files = Saved.mid(From, Chunk);
        for (const QString &File : Files)
            if (!Hosts.back()->AddFileToList(File)) {
                std::fprintf(stderr, "not listed: %s\n", qPrintable(File));
                return 1;
            }
        Editors.push_back(std::make_unique<TCoverArtEditorModel>(*Hosts.back()));
        Editors.back()->OpenFiles(Files);
        Editors.back()->Replace(mkvcatLandscape120, Front);
        Editors.back()->Delete(mkvcatPortraitSquare600);
    }

    qint64 BareTotal = 0;
    qint64 SaveTime = 0;
    std::vector<qint64> BareFiles;
    TEventGapMeter Meter;
    for (size_t h = 0; h < Editors.size(); ++h) {
        const int From = int(h) * Chunk;
        for (int i = From; i < std::min(Count, From + Chunk); ++i) {
            const qint64 Took = TimeBareFile(Bare.at(i), Removals, Additions, Scratch);
            BareTotal += Took;
            BareFiles.push_back(Took);
        }
        Meter.Start();
        const auto Outcome = Editors[h]->ApplyChanges();
        SaveTime += Meter.Stop();
        if (Outcome != TCoverArtEditorModel::TSaveOutcome::Saved) {
            std::fprintf(stderr, "a save failed in the chunk from file %d\n", From);
            return 1;
        }
    }
    // Both passes must have made the same change, or the figures measure nothing.
    for (const QString &File : {Saved.first(), Saved.last(), Bare.first(), Bare.last()}) {
        TMKVCoverArts Check;
        Check.LoadFromFile(File, false);
        if (!Check.PortraitSquare600ID.isEmpty() || Check.Extension(mkvcatLandscape120) != QLatin1String(".jpeg") ||
            Check.PortraitSquare120ID.isEmpty() || Check.Landscape600ID.isEmpty()) {
            std::fprintf(stderr, "the change is not in %s\n", qPrintable(File));
            return 1;
        }
    }

    std::printf("files: %d\n", Count);
    std::printf("cover save: %.1f ms, bare tool runs (mkvmerge -i, one mkvpropedit): %.1f ms\n", SaveTime / 1e6,
                BareTotal / 1e6);
    std::printf("ratio save / bare runs: %.3f (goal <= 1.2)\n", double(SaveTime) / double(BareTotal));
    std::printf("median bare file %.1f ms; longest stretch without events %.1f ms\n", Median(BareFiles) / 1e6,
                Meter.Longest() / 1e6);
    std::fflush(stdout);
    return 0;
}
