// The tags tree editor, and prints:
// (a) the time of saving its document to N listed real files (each file's tags written, its list
//     entry read again) divided by the time of the bare tool runs that needs per file, started by
//     this program through the same runner in the same run on copies of the same files: writing
//     the tags with mkvpropedit, and reading the entry again with the info report and the tags
//     (goal at most 1.15). Saves over chunks of 25 files alternate with bare passes over as many;
// (b) the longest stretch without event processing during the saves against the longest bare
//     file of the same run (goal at most 1: no stretch longer than one file's runs);
// (c) the time to make the window's tree (model, view, every branch open) for a document of
//     20,000 SimpleTags nested 6 deep (goal under 1 s), and the time of one scroll step with its
//     painting against a frame at 60 per second.
// Usage: bench_treeeditor [N], N at least 200 (the default).
#include "BenchToolRuns.h"
#include "EventGapMeter.h"
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolCommands.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppPaths.h"
#include "TFormEditTagsTree.h"
#include "TMKVTags.h"
#include "TPlainStreamListHost.h"
#include "TTagsTreeEditorModel.h"
#include "TextFileLines.h"
#include "ToolRunner.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>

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

// The tool runs of one saved file, in nanoseconds: the tags file written beside it and given to
// mkvpropedit, then the entry's info report and tags read again.
qint64 TimeBareTreeSave(const QString &Media, const QStringList &Xml, const QString &Scratch)
{
    QElapsedTimer Timer;
    Timer.start();
    const QString XmlName = Media + QStringLiteral(".xml");
    WriteTextFileLines(XmlName, Xml);
    Run(MKVPropEditWriteTagsCommand(Media, Scratch + QStringLiteral("-edit.txt")), Media, false);
    QFile::remove(XmlName);
    Run(MKVInfoReportCommand(Scratch + QStringLiteral(".txt"), Media), Media, true);
    Run(MKVExtractTagsCommand(Media, Scratch + QStringLiteral(".xml")), Media, true);
    QFile::remove(Scratch + QStringLiteral(".xml"));
    return Timer.nsecsElapsed();
}

// Root tags of chains of SimpleTags 6 deep, 20,000 SimpleTags in all.
void FillDeepDocument(TMKVTags &Document)
{
    int Count = 0;
    for (int r = 0; Count < 20000; ++r) {
        TMKVRootTag *Root = Document.AddRootTag(QStringLiteral("50"));
        for (int c = 0; c < 334 && Count < 20000; ++c) {
            TMKVTagBase *Parent = Root;
            for (int d = 0; d < 6 && Count < 20000; ++d, ++Count) {
                Parent = Parent->AddValueByName(QStringLiteral("TAG_%1").arg(d), QStringLiteral("value %1").arg(Count));
                static_cast<TMKVTag *>(Parent)->TagLanguage = QStringLiteral("eng");
            }
        }
    }
}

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

    // Each chunk is a list and an editor of its own, opened (the first file read) before the
    // clock, with one value changed as a user would.
    constexpr int Chunk = 25;
    std::vector<std::unique_ptr<TPlainStreamListHost>> Hosts;
    std::vector<std::unique_ptr<TTagsTreeEditorModel>> Editors;
    for (int From = 0; From < Count; From += Chunk) {
        Hosts.push_back(std::make_unique<TPlainStreamListHost>());
        Hosts.back()->OnLog = [](const QString &) {};
        const QStringList Files = Saved.mid(From, Chunk);
        for (const QString &File : Files)
            if (!Hosts.back()->AddFileToList(File)) {
                std::fprintf(stderr, "not listed: %s\n", qPrintable(File));
                return 1;
            }
        Editors.push_back(std::make_unique<TTagsTreeEditorModel>(*Hosts.back()));
        TTagsTreeEditorModel &Editor = *Editors.back();
        if (!Editor.OpenFiles(Files)) {
            std::fprintf(stderr, "the editor did not open on %s\n", qPrintable(Files.first()));
            return 1;
        }
        Editor.MKVTags.Tags.front()->SetValueByName(QStringLiteral("GENRE"), QStringLiteral("Drama"));
    }
    QStringList Xml;
    Editors.front()->MKVTags.GenerateXML(Xml);

    qint64 BareTotal = 0;
    qint64 LongestBareFile = 0;
    qint64 SaveTime = 0;
    std::vector<qint64> BareFiles;
    TEventGapMeter Meter;
    for (size_t h = 0; h < Editors.size(); ++h) {
        const int From = int(h) * Chunk;
        for (int i = From; i < std::min(Count, From + Chunk); ++i) {
            const qint64 Took = TimeBareTreeSave(Bare.at(i), Xml, Scratch);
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
    // The saves must have written the change, or the figures measure nothing.
    for (const QString &File : {Saved.first(), Saved.last()}) {
        TMKVTags Check;
        if (Check.LoadFromFile(File, false) != mkvrcSuccess ||
            Check.GetText(QStringLiteral("GENRE"), QStringLiteral("50")) != QLatin1String("Drama")) {
            std::fprintf(stderr, "the change is not in %s\n", qPrintable(File));
            return 1;
        }
    }

    std::printf("files: %d\n", Count);
    std::printf("tree editor save: %.1f ms, bare tool runs (write, read again with report): %.1f ms\n", SaveTime / 1e6,
                BareTotal / 1e6);
    std::printf("ratio save / bare runs: %.3f (goal <= 1.15)\n", double(SaveTime) / double(BareTotal));
    const qint64 LongestStretch = Meter.Longest();
    std::printf("longest stretch without event processing: %.1f ms, longest bare file: %.1f ms, ratio %.3f (goal <= 1)\n",
                LongestStretch / 1e6, LongestBareFile / 1e6, double(LongestStretch) / double(LongestBareFile));
    std::printf("median bare file %.1f ms; median stretch %.1f ms\n", Median(BareFiles) / 1e6, Median(Meter.Gaps()) / 1e6);

    // The deep document, in the window the way opening shows it (every branch open), with the
    // worst view: "Simple tag" nodes and the language details.
    TPlainStreamListHost Host;
    Host.OnLog = [](const QString &) {};
    TFormEditTagsTree Form(Host, QString());
    Form.resize(1000, 700);
    Form.show();
    QTreeView *View = Form.findChild<QTreeView *>(QStringLiteral("TreeView"));
    QElapsedTimer Timer;
    Timer.start();
    FillDeepDocument(Form.Model.MKVTags);
    const qint64 Filled = Timer.nsecsElapsed();
    Form.Model.Tree.SetView(true, true);
    QCoreApplication::processEvents();
    const qint64 Built = Timer.nsecsElapsed() - Filled;
    std::printf("tree of 20000 SimpleTags 6 deep (%d rows at the top): %.1f ms to make and show, every branch "
                "open (goal < 1000 ms); the document itself %.1f ms\n",
                Form.Model.Tree.rowCount(), Built / 1e6, Filled / 1e6);

    QScrollBar *Bar = View->verticalScrollBar();
    constexpr int Steps = 200;
    Timer.restart();
    for (int i = 0; i < Steps; ++i) {
        Bar->setValue(Bar->value() + Bar->pageStep() / 2);
        View->viewport()->repaint();
    }
    const qint64 Scrolled = Timer.nsecsElapsed();
    std::printf("scroll step with painting: %.2f ms, against a 60 fps frame of 16.7 ms: %.3f (goal <= 1)\n",
                Scrolled / 1e6 / Steps, Scrolled / 1e6 / Steps / 16.67);
    return 0;
}
