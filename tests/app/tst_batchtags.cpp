// The four batch tag commands over real files, answered by the scripted dialogs.
#include "BatchFixture.h"
#include "FixtureBuilder.h"
#include "IStreamListHost.h"
#include "LoadStreamItem.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TBatchTagOperations.h"
#include "TLongRun.h"
#include "TMKVTags.h"
#include "TStreamListModel.h"

#include <QFile>
#include <QTimer>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// Sorted, one root tag per target, no duplicates.
const QString TidyTags = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<Tags>\n"
    "  <Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>\n"
    "    <Simple><Name>TITLE</Name><String>Film</String></Simple>\n"
    "    <Simple><Name>ARTIST</Name><String>Someone</String></Simple></Tag>\n"
    "  <Tag><Targets><TargetTypeValue>30</TargetTypeValue></Targets>\n"
    "    <Simple><Name>TITLE</Name><String>Track</String></Simple></Tag>\n"
    "</Tags>\n");

// The tags of the file as the real mkvextract prints them.
QByteArray ExtractedTags(const QString &Media)
{
    // Runs the real mkvextract on Media and returns only what it prints, so a check sees the tags
    // as stored rather than as the app reads them.
    return FixtureBuilder::Run(FixtureBuilder::Tool(QStringLiteral("mkvextract")), {QStringLiteral("tags"), Media})
        .Output;
}

// The phrase each operation puts into its error line. SortRootTags falls through to the return
// after the switch, so every value gets a text.
QString What(TBatchTagOperation Operation)
{
    switch (Operation) {
    case TBatchTagOperation::RemoveAllTags: return QStringLiteral("removing all MKV tags from file");
    case TBatchTagOperation::RemoveDuplicateTags: return QStringLiteral("removing duplicate tags in file");
    case TBatchTagOperation::UnifySameTargets: return QStringLiteral("unifying same tag targets in file");
    case TBatchTagOperation::SortRootTags: break;
    }
    return QStringLiteral("sorting all root tags by target in file");
}

// Records what a run does to the window: its commands and its progress bar.
class TRunRecorder final : public ILongRunHost
{
public:
    // One entry for each change the runs report: true when a run starts, false when it ends.
    QList<bool> Changes;
    // Each progress report as position and maximum; a run leaves (0, 0) last.
    QList<QPair<qint64, qint64>> Progress;
    void LongRunChanged(bool Running) override { Changes << Running; }
    void LongRunProgress(qint64 Position, qint64 Maximum) override { Progress << qMakePair(Position, Maximum); }
};

// A list with a selection, as the main window has one, without a window.
class TBatchHost final : public IStreamListHost
{
public:
    // The runs report to Recorder from the start, so the first change of any run is seen.
    TBatchHost() { FRuns.SetHost(&Recorder); }

    // Every log line in order; the second argument is ignored.
    QStringList Lines;
    // File names taken as selected. StreamNames(true) keeps the list's order and drops the rest.
    QStringList Selected;
    // Counts each full refresh, which also fills the entries' data from their tags.
    int Refreshes = 0;
    // Files that a run asked cover art for; answering false makes none.
    QStringList CoverArtsMade;
    TRunRecorder Recorder;
    TStreamListModel Model;

    void Log(const QString &Text, bool) override { Lines << Text; }
    QStringList StreamNames(bool SelectedOnly) const override
    {
        if (!SelectedOnly)
            return Model.StreamList().FileNames();
        QStringList Names;
        for (const QString &Name : Model.StreamList().FileNames())
            if (Selected.contains(Name))
                Names << Name;
        return Names;
    }
    TStreamList &Streams() override { return Model.StreamList(); }
    bool AddFileToList(const QString &FileName) override
    {
        // The progress callback ignores what it is given; success means an entry came back.
        return AddFileToStreamList(Streams(), FileName, [](const QString &) {}) != nullptr;
    }
    void UpdateAllStreamListItems() override
    {
        ++Refreshes;
        Model.SetAllItemData();
    }
    bool GetCoverArtForStream(TStreamItem *StreamItem) override
    {
        CoverArtsMade << StreamItem->FileName;
        return false;
    }
    // Renaming is always refused here.
    bool RenameEntry(const QString &, const QString &) override { return false; }
    TLongRuns &LongRuns() override { return FRuns; }

private:
    // Declared after Recorder, so it is built after it and destroyed before it.
    TLongRuns FRuns;
};

} // namespace

// Lets the enum serve as a data column and be read by QFETCH.
Q_DECLARE_METATYPE(velmora::TBatchTagOperation)

class TestBatchTags : public QObject
{
    Q_OBJECT

private:
    FixtureBuilder FBuilder;
    QString FRealExtract;
    QString FRealPropEdit;
    // A counter that makes every fixture file and script name unique within the run.
    int FFiles = 0;

    // An empty path comes back on failure, with the builder's error as a warning; the caller's
    // AddFileToList check then fails.
    QString MakeFile(const QString &Tags, const QString &Name = QString())
    {
        FixtureRecipe Recipe;
        Recipe.TagsXml = Tags;
        Recipe.FileName = Name.isEmpty() ? QStringLiteral("file%1.mkv").arg(++FFiles) : Name;
        const QString Path = FBuilder.Make(Recipe);
        if (Path.isEmpty())
            qWarning("%s", qPrintable(FBuilder.LastError()));
        return Path;
    }

    // The real tool, except for command lines naming Marker, where it runs Action instead.
    QString FailingTool(const QString &Real, const QString &Marker, const QString &Action)
    {
        const QString Path = FBuilder.Path(QStringLiteral("failing-%1").arg(++FFiles));
        QFile File(Path);
        if (!File.open(QIODevice::WriteOnly))
            return QString();
        // $* is the whole command line. When it holds Marker, Action runs first, and unless Action
        // exits, exec then runs the real tool with the same arguments. With Marker "/", every run
        // that names a path takes the action.
        File.write(QStringLiteral("#!/bin/sh\ncase \"$*\" in *'%1'*) %2;; esac\nexec '%3' \"$@\"\n")
                       .arg(Marker, Action, Real)
                       .toUtf8());
        File.close();
        // Owner-only rights with execute, so the path can be run as a tool.
        File.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return Path;
    }

    // Stands in for the duplicate options dialog: it picks three language ignore types and returns
    // Ok, with false acting as Cancel.
    static void AnswerDuplicates(TBatchTagOperations &Batch, bool Ok = true)
    {
        Batch.AskDuplicateOptions = [Ok](TMKVDuplicateIgnoreTypes &Types) {
            Types = mkvdiTagLanguage | mkvdiTagLanguageIETF | mkvdiDefaultLanguage;
            return Ok;
        };
    }

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        FRealExtract = MKVExtractPath;
        FRealPropEdit = MKVPropEditPath;
        QVERIFY(QFileInfo(FRealExtract).isExecutable());
    }

    // The tests replace these globals, so each test starts from the real tools with file times not
    // kept.
    void init()
    {
        MKVExtractPath = FRealExtract;
        MKVPropEditPath = FRealPropEdit;
        PreserveFileDateTimeDefault = false;
    }

    // Each operation twice, answered Yes or Cancel, with the question it asks and the summary it
    // should log.
    void nothingSelected_data()
    {
        QTest::addColumn<TBatchTagOperation>("Operation");
        QTest::addColumn<bool>("Yes");
        QTest::addColumn<QString>("Question");
        QTest::addColumn<QString>("Summary");
        using O = TBatchTagOperation;
        struct Row
        {
            const char *Name;
            O Operation;
            QString Question;
            QString Summary; // %1 files done, %2 changes
        };
        const Row Rows[] = {
            {"remove all", O::RemoveAllTags,
             "No files are selected. Do you wish to remove all tags from all files on the list?",
             "Successfully removed all tags from %1 file(s)."},
            {"duplicates", O::RemoveDuplicateTags,
             "No files are selected. Do you wish to remove duplicate tags in all files on the list?",
             "Successfully removed duplicate tags in %1 file(s). Total tags deleted: %2"},
            {"unify", O::UnifySameTargets,
             "No files are selected. Do you wish to unify same tag targets for all tags in all files on the list?",
             "Successfully unified same tag targets in %1 file(s). Total root tags unified: %2"},
            {"sort", O::SortRootTags,
             "No files are selected. Do you wish to sort all root tags by target for all tags in all files on the "
             "list?",
             "Successfully sorted all root tags by target in %1 file(s)."},
        };
        for (const Row &R : Rows) {
            QTest::addRow("%s, Yes", R.Name) << R.Operation << true << R.Question << R.Summary;
            QTest::addRow("%s, Cancel", R.Name) << R.Operation << false << R.Question << R.Summary;
        }
    }

    // Yes works on every entry; Cancel goes on with none and still ends with the summary of 0.
    void nothingSelected()
    {
        QFETCH(TBatchTagOperation, Operation);
        QFETCH(bool, Yes);
        QFETCH(QString, Question);
        QFETCH(QString, Summary);

        TBatchHost Host;
        const QStringList Files{MakeFile(UntidyTags), MakeFile(UntidyTags)};
        for (const QString &File : Files)
            QVERIFY(Host.AddFileToList(File));
        const QByteArray Before = ExtractedTags(Files[0]);

        TScriptedDialogs Dialogs;
        // The first button answers the "No files are selected" question; Remove All then asks to
        // confirm as well, answered Yes.
        Dialogs.Buttons << (Yes ? IDialogs::dbYes : IDialogs::dbCancel);
        if (Operation == TBatchTagOperation::RemoveAllTags)
            Dialogs.Buttons << IDialogs::dbYes;
        TBatchTagOperations Batch(Host);
        AnswerDuplicates(Batch);
        bool SelectedAll = false;
        // Set only when Yes chose every entry.
        Batch.OnSelectAll = [&SelectedAll] { SelectedAll = true; };
        // Run returns only after the whole run, so every check below sees its end state.
        const TBatchTagSummary Result = Batch.Run(Operation);

        QStringList Asked{QStringLiteral("Confirmation: ") + Question};
        if (Operation == TBatchTagOperation::RemoveAllTags)
            Asked << QStringLiteral("Confirmation: Are you sure you want to permanently remove all tags from %1 file(s)?")
                         .arg(Yes ? 2 : 0);
        QCOMPARE(Dialogs.Asked, Asked);
        QCOMPARE(SelectedAll, Yes);
        const int Done = Yes ? 2 : 0;
        QCOMPARE(Result.Done, Done);
        QCOMPARE(Result.Failed, 0);
        // Each file has one change of every kind.
        QCOMPARE(Host.Lines.last(), Summary.replace(QLatin1String("%1"), QString::number(Done))
                                        .replace(QLatin1String("%2"), QString::number(Done)));
        QCOMPARE(ExtractedTags(Files[0]) != Before, Yes);
        // Exactly one refresh per run, even a run that did nothing.
        QCOMPARE(Host.Refreshes, 1);
        // Cover art is asked for each done file in list order, and for none after Cancel.
        QCOMPARE(Host.CoverArtsMade, Yes ? Files : QStringList());
        // One long run started and ended, and the progress bar was reset to (0, 0).
        QCOMPARE(Host.Recorder.Changes, QList<bool>({true, false}));
        QCOMPARE(Host.Recorder.Progress.last(), qMakePair(qint64(0), qint64(0)));
    }

    void nothingToChangeWritesNothing_data()
    {
        QTest::addColumn<TBatchTagOperation>("Operation");
        QTest::addColumn<QString>("Summary");
        QTest::newRow("duplicates") << TBatchTagOperation::RemoveDuplicateTags
                                    << "Successfully removed duplicate tags in 0 file(s). Total tags deleted: 0";
        QTest::newRow("unify") << TBatchTagOperation::UnifySameTargets
                               << "Successfully unified same tag targets in 0 file(s). Total root tags unified: 0";
    }

    // Tidy files leave nothing to remove or unify. No file is written, none counts as done and no
    // cover art is asked for.
    void nothingToChangeWritesNothing()
    {
        QFETCH(TBatchTagOperation, Operation);
        QFETCH(QString, Summary);

        TBatchHost Host;
        const QStringList Files{MakeFile(TidyTags), MakeFile(TidyTags)};
        QList<QByteArray> Before;
        for (const QString &File : Files) {
            QVERIFY(Host.AddFileToList(File));
            Host.Selected << File;
            Before << ReadFile(File);
        }
        TScriptedDialogs Dialogs;
        TBatchTagOperations Batch(Host);
        AnswerDuplicates(Batch);
        const TBatchTagSummary Result = Batch.Run(Operation);

        QCOMPARE(Result.Done, 0);
        // Total counts the changes, and it is 0 here as well.
        QCOMPARE(Result.Total, 0);
        QCOMPARE(Host.Lines.last(), Summary);
        for (int i = 0; i < Files.size(); ++i)
            QCOMPARE(ReadFile(Files[i]), Before[i]);
        QVERIFY(Host.CoverArtsMade.isEmpty());
    }

    // Sorting writes every file, even one whose order is already right, and the entry is read
    // again from the file.
    void sortRewritesEveryFile()
    {
        TBatchHost Host;
        const QStringList Files{MakeFile(TidyTags), MakeFile(UntidyTags), MakeFile(TidyTags)};
        const QString Runs = FBuilder.Path(QStringLiteral("propedit-runs"));
        // Every mkvpropedit command line holds a path and so the marker "/". Each run appends
        // "run" to Runs and then runs the real tool, so three lines mean three writes.
        MKVPropEditPath = FailingTool(FRealPropEdit, QStringLiteral("/"), QStringLiteral("echo run >> '%1'").arg(Runs));
        for (const QString &File : Files) {
            QVERIFY(Host.AddFileToList(File));
            Host.Selected << File;
        }
        TScriptedDialogs Dialogs;
        TBatchTagOperations Batch(Host);
        const TBatchTagSummary Result = Batch.Run(TBatchTagOperation::SortRootTags);

        QCOMPARE(Result.Done, 3);
        QCOMPARE(ReadFile(Runs).count('\n'), 3);
        // Sorting selected files asks no question.
        QVERIFY(Dialogs.Asked.isEmpty());
        QStringList Expected;
        for (const QString &File : Files)
            Expected << QStringLiteral("Sorting all root tags by target in file: ") + File
                     << QStringLiteral("Successfully sorted all root tags by target in file: ") + File;
        Expected << QStringLiteral("Successfully sorted all root tags by target in 3 file(s).");
        // For each file, a start line and a success line in selection order, then the summary.
        QCOMPARE(Host.Lines, Expected);
        // The untidy file's level 30 root tag now comes after level 50.
        const QByteArray Sorted = ExtractedTags(Files[1]);
        QVERIFY(Sorted.indexOf("Someone") < Sorted.indexOf("Track"));
    }

    // After all tags are gone, the refreshed entry shows none of them.
    void removeAllLeavesNoTagTexts()
    {
        TBatchHost Host;
        const QString File = MakeFile(UntidyTags);
        QVERIFY(Host.AddFileToList(File));
        Host.Selected << File;
        // Fills Title and Artist from the tags first, so their emptiness after the run shows that
        // the refresh read the file again.
        Host.Model.SetAllItemData();
        TStreamItem *Item = Host.Streams().Find(File);
        QVERIFY(!Item->Data.Title.isEmpty());
        QVERIFY(!Item->Data.Artist.isEmpty());

        TScriptedDialogs Dialogs;
        Dialogs.Buttons << IDialogs::dbYes;
        TBatchTagOperations Batch(Host);
        QCOMPARE(Batch.Run(TBatchTagOperation::RemoveAllTags).Done, 1);

        QCOMPARE(Dialogs.Asked,
                 QStringList{"Confirmation: Are you sure you want to permanently remove all tags from 1 file(s)?"});
        QCOMPARE(Host.Lines.last(), QStringLiteral("Successfully removed all tags from 1 file(s)."));
        Item = Host.Streams().Find(File);
        QVERIFY(Item->MKVTags->Tags.empty());
        // The refreshed entry keeps no title or artist from the removed tags.
        QVERIFY(Item->Data.Title.isEmpty());
        QVERIFY(Item->Data.Artist.isEmpty());
        // mkvextract prints nothing but blanks for the file now.
        QVERIFY(ExtractedTags(File).trimmed().isEmpty());
    }

    void declinedPreparationTouchesNothing_data()
    {
        QTest::addColumn<TBatchTagOperation>("Operation");
        QTest::addColumn<int>("Refreshes");
        // Cancelling Remove All's confirmation refreshes nothing, while cancelled duplicate
        // options still leave one refresh. In both rows no run starts and nothing is logged.
        QTest::newRow("remove all, Cancel") << TBatchTagOperation::RemoveAllTags << 0;
        QTest::newRow("duplicates, options cancelled") << TBatchTagOperation::RemoveDuplicateTags << 1;
    }

    void declinedPreparationTouchesNothing()
    {
        QFETCH(TBatchTagOperation, Operation);
        QFETCH(int, Refreshes);

        TBatchHost Host;
        const QString File = MakeFile(UntidyTags);
        QVERIFY(Host.AddFileToList(File));
        Host.Selected << File;
        const QByteArray Before = ReadFile(File);
        TScriptedDialogs Dialogs;
        // Answers Remove All's confirmation; the duplicate options are cancelled through
        // AnswerDuplicates below.
        Dialogs.Buttons << IDialogs::dbCancel;
        TBatchTagOperations Batch(Host);
        AnswerDuplicates(Batch, false);
        const TBatchTagSummary Result = Batch.Run(Operation);

        // Ran is false because no run began.
        QVERIFY(!Result.Ran);
        QVERIFY(Host.Lines.isEmpty());
        QCOMPARE(Host.Refreshes, Refreshes);
        QVERIFY(Host.Recorder.Changes.isEmpty());
        QCOMPARE(ReadFile(File), Before);
    }

    // A command started while another run holds the list is refused before it asks anything.
    void refusedWhileAnotherRunHoldsTheList()
    {
        TBatchHost Host;
        const QString File = MakeFile(UntidyTags);
        QVERIFY(Host.AddFileToList(File));
        Host.Selected << File;
        const QByteArray Before = ReadFile(File);
        TScriptedDialogs Dialogs;
        TBatchTagOperations Batch(Host);
        {
            // Other takes the long runs for this block, so the batch finds them busy.
            const TLongRun Other(Host.LongRuns());
            QVERIFY(Other.Started());
            QVERIFY(!Batch.Run(TBatchTagOperation::SortRootTags).Ran);
        }
        QVERIFY(Dialogs.Asked.isEmpty());
        // The refusal is the only log line, and no question is shown.
        QCOMPARE(Host.Lines,
                 QStringList{"Sorting root tags is not possible while files are being processed."});
        QCOMPARE(ReadFile(File), Before);
    }

    // An entry that leaves the list while events run between files is not worked on.
    void entryGoneDuringTheRunIsSkipped()
    {
        TBatchHost Host;
        const QStringList Files{MakeFile(UntidyTags), MakeFile(UntidyTags)};
        for (const QString &File : Files) {
            QVERIFY(Host.AddFileToList(File));
            Host.Selected << File;
        }
        const QByteArray Before = ReadFile(Files[1]);
        // Fires once the run lets events through after the first file, and takes the second entry
        // off the list. Capturing by reference holds because Run returns only when it is done.
        QTimer::singleShot(0, [&Host, &Files] { Host.Streams().Delete(Files[1]); });
        TScriptedDialogs Dialogs;
        TBatchTagOperations Batch(Host);
        const TBatchTagSummary Result = Batch.Run(TBatchTagOperation::UnifySameTargets);

        // Only the first file counts, and the summary says 1.
        QCOMPARE(Result.Done, 1);
        QCOMPARE(ReadFile(Files[1]), Before);
        QCOMPARE(Host.Lines.last(),
                 QStringLiteral("Successfully unified same tag targets in 1 file(s). Total root tags unified: 1"));
    }

    // Stop ends the run between two files with the aborted line and no summary.
    void stopEndsTheRunBetweenFiles()
    {
        TBatchHost Host;
        const QStringList Files{MakeFile(UntidyTags), MakeFile(UntidyTags)};
        for (const QString &File : Files) {
            QVERIFY(Host.AddFileToList(File));
            Host.Selected << File;
        }
        const QByteArray Before = ReadFile(Files[1]);
        // Sets the cancel flag once the run lets events through after the first file.
        QTimer::singleShot(0, [&Host] { Host.LongRuns().CancelProcessing = true; });
        TScriptedDialogs Dialogs;
        TBatchTagOperations Batch(Host);
        const TBatchTagSummary Result = Batch.Run(TBatchTagOperation::UnifySameTargets);

        QVERIFY(Result.Aborted);
        QCOMPARE(Result.Done, 1);
        QCOMPARE(ReadFile(Files[1]), Before);
        QCOMPARE(Host.Lines.last(), QStringLiteral("Unify same tag targets in files aborted."));
        // The run gives the long runs back even when stopped.
        QVERIFY(!Host.LongRuns().Running());
    }

    void failureOnTheSecondOfThree_data()
    {
        QTest::addColumn<TBatchTagOperation>("Operation");
        QTest::addColumn<QString>("Tool");   // the tool that fails, or "xml" for a file in the way
        QTest::addColumn<QString>("Action"); // what it does instead of its work
        QTest::addColumn<int>("Code");       // -1: an exception's text, not a result code
        QTest::addColumn<bool>("Abort");
        using O = TBatchTagOperation;
        // 34 rows. Each operation has both answers and two mkvpropedit failures each; the three
        // that read tags also get an xml in the way and two mkvextract failures.
        const QList<QPair<const char *, O>> Operations{{"remove all", O::RemoveAllTags},
                                                       {"duplicates", O::RemoveDuplicateTags},
                                                       {"unify", O::UnifySameTargets},
                                                       {"sort", O::SortRootTags}};
        for (const auto &[Name, Operation] : Operations) {
            for (const bool Abort : {false, true}) {
                const char *Answer = Abort ? "Abort" : "Cancel";
                QTest::addRow("%s, mkvpropedit exits 2, %s", Name, Answer)
                    << Operation << "mkvpropedit" << "exit 2" << mkvrcError << Abort;
                QTest::addRow("%s, mkvpropedit crashes, %s", Name, Answer)
                    << Operation << "mkvpropedit" << "kill -SEGV $$" << mkvrcProcessCrashed << Abort;
                if (Operation == O::RemoveAllTags)
                    continue; // removing all tags reads nothing and writes no tags file
                QTest::addRow("%s, xml beside the file, %s", Name, Answer)
                    << Operation << "xml" << QString() << -1 << Abort;
                QTest::addRow("%s, load: mkvextract exits 2, %s", Name, Answer)
                    << Operation << "mkvextract" << "exit 2" << mkvrcError << Abort;
                QTest::addRow("%s, load: mkvextract crashes, %s", Name, Answer)
                    << Operation << "mkvextract" << "kill -SEGV $$" << mkvrcProcessCrashed << Abort;
            }
        }
    }

    // The failed file keeps its tags byte for byte (a failed load is never followed by a save),
    // the others are done, Cancel goes on to the long summary and Abort ends without one; either
    // way the window gets its commands and progress bar back.
    void failureOnTheSecondOfThree()
    {
        QFETCH(TBatchTagOperation, Operation);
        QFETCH(QString, Tool);
        QFETCH(QString, Action);
        QFETCH(int, Code);
        QFETCH(bool, Abort);

        TBatchHost Host;
        // A prefix fresh for each row, so the marker "f<n>-second.mkv" names only this row's
        // second file.
        const QString Prefix = QStringLiteral("f%1-").arg(++FFiles);
        QStringList Files;
        for (const char *Name : {"first.mkv", "second.mkv", "third.mkv"}) {
            Files << MakeFile(UntidyTags, Prefix + QLatin1String(Name));
            QVERIFY(Host.AddFileToList(Files.last()));
        }
        Host.Selected = Files;
        QList<QByteArray> Before;
        for (const QString &File : Files)
            Before << ReadFile(File);
        // Text of the user's own that must survive the failed run unchanged.
        const QByteArray UserXml = "<Tags>the user's own</Tags>";
        if (Tool == QLatin1String("xml"))
            FBuilder.WriteText(QFileInfo(Files[1]).fileName() + QStringLiteral(".xml"), QString::fromUtf8(UserXml));
        else if (Tool == QLatin1String("mkvextract"))
            MKVExtractPath = FailingTool(FRealExtract, Prefix + QStringLiteral("second.mkv"), Action);
        else
            MKVPropEditPath = FailingTool(FRealPropEdit, Prefix + QStringLiteral("second.mkv"), Action);

        TScriptedDialogs Dialogs;
        // Remove All asks to confirm first; the next button answers the error box.
        if (Operation == TBatchTagOperation::RemoveAllTags)
            Dialogs.Buttons << IDialogs::dbYes;
        Dialogs.Buttons << (Abort ? IDialogs::dbAbort : IDialogs::dbCancel);
        TBatchTagOperations Batch(Host);
        AnswerDuplicates(Batch);
        const TBatchTagSummary Result = Batch.Run(Operation);
        // The real tools come back right after the run; init restores them again before the next
        // test.
        MKVExtractPath = FRealExtract;
        MKVPropEditPath = FRealPropEdit;

        // The failed file: untouched, and so is the user's own file in the way.
        QCOMPARE(ReadFile(Files[1]), Before[1]);
        if (Tool == QLatin1String("xml"))
            QCOMPARE(ReadFile(Files[1] + QStringLiteral(".xml")), UserXml);
        QVERIFY(!Host.CoverArtsMade.contains(Files[1]));

        const QString Error = QStringLiteral("Error while ") + What(Operation) + QStringLiteral(": ") + Files[1];
        const QStringList Boxes = Dialogs.Asked.filter(QStringLiteral("Error: "));
        // One box for the one failed file.
        QCOMPARE(Boxes.size(), 1);
        const QString Line = Host.Lines.filter(QStringLiteral("Error while ")).value(0);
        if (Code >= 0) {
            // A tool failure shows the error line, CR LF and the result code's text. The log joins
            // them with ", " and adds what the tool said.
            QVERIFY2(Boxes[0].startsWith(QStringLiteral("Error: ") + Error + QStringLiteral("\r\n") +
                                         ResultCodeToText(Code)),
                     qPrintable(Boxes[0]));
            QVERIFY2(Line.startsWith(Error + QStringLiteral(", ") + ResultCodeToText(Code)), qPrintable(Line));
            QVERIFY2(Line.contains(QStringLiteral(" said")), qPrintable(Line));
        } else {
            // An exception shows its own text after CR LF. The box must exceed Error plus the 9
            // characters of "Error: " and the break by at least 2.
            QVERIFY2(Boxes[0].startsWith(QStringLiteral("Error: ") + Error + QStringLiteral("\r\n")), qPrintable(Boxes[0]));
            QVERIFY(Boxes[0].size() > Error.size() + 10);
            QVERIFY2(Line.startsWith(Error + QStringLiteral(", ")), qPrintable(Line));
        }

        QVERIFY(ReadFile(Files[0]) != Before[0]);
        // The third file changes only when Cancel lets the run go on.
        QCOMPARE(ReadFile(Files[2]) != Before[2], !Abort);
        QCOMPARE(Result.Failed, 1);
        // Abort leaves only the first file done; Cancel adds the third.
        QCOMPARE(Result.Done, Abort ? 1 : 2);
        const bool Counts = Operation == TBatchTagOperation::RemoveDuplicateTags ||
                            Operation == TBatchTagOperation::UnifySameTargets;
        QCOMPARE(Result.Total, Counts ? Result.Done : 0); // the failed file's change never happened
        if (Abort) {
            const QStringList Aborted{"Remove all tags from files aborted.", "Remove duplicate tags in files aborted.",
                                      "Unify same tag targets in files aborted.",
                                      "Sort all root tags by target in files aborted."};
            // Both lists follow the enum's order, since int(Operation) indexes them.
            QCOMPARE(Host.Lines.last(), Aborted.at(int(Operation)));
            // Aborting logs no summary, so no line of the run speaks of " file(s)".
            QVERIFY(Host.Lines.filter(QStringLiteral(" file(s)")).isEmpty());
        } else {
            const QStringList Summaries{
                "Successfully removed all tags from 2 file(s), 1 failed.",
                "Successfully removed duplicate tags in 2 file(s), 1 failed. Total tags deleted: 2",
                "Successfully unified same tag targets in 2 file(s), 1 failed. Total root tags unified: 2",
                "Successfully sorted all root tags by target in 2 file(s), 1 failed."};
            QCOMPARE(Host.Lines.last(), Summaries.at(int(Operation)));
        }
        QCOMPARE(Host.Refreshes, 1);
        // Either way, the run started and ended once, the progress bar was reset, and no long run
        // is left held.
        QCOMPARE(Host.Recorder.Changes, QList<bool>({true, false}));
        QCOMPARE(Host.Recorder.Progress.last(), qMakePair(qint64(0), qint64(0)));
        QVERIFY(!Host.LongRuns().Running());
    }

    // With the setting on, a file whose duplicates were removed keeps its modification time.
    void duplicatesKeepTheFileTime()
    {
        TBatchHost Host;
        const QString File = MakeFile(UntidyTags);
        QVERIFY(Host.AddFileToList(File));
        Host.Selected << File;
        QFile Media(File);
        QVERIFY(Media.open(QIODevice::ReadWrite));
        // An old fixed time, so a kept time cannot match the run's own time by chance.
        const QDateTime Old = QDateTime::fromSecsSinceEpoch(981173106);
        QVERIFY(Media.setFileTime(Old, QFileDevice::FileModificationTime));
        Media.close();
        // The setting is on only for this run and is off again before the check.
        PreserveFileDateTimeDefault = true;
        TScriptedDialogs Dialogs;
        TBatchTagOperations Batch(Host);
        AnswerDuplicates(Batch);
        QCOMPARE(Batch.Run(TBatchTagOperation::RemoveDuplicateTags).Done, 1);
        PreserveFileDateTimeDefault = false;
        QCOMPARE(QFileInfo(File).lastModified(), Old);
    }
};

// Nothing here needs widgets, so the application runs without a GUI.
QTEST_GUILESS_MAIN(TestBatchTags)
#include "tst_batchtags.moc"
