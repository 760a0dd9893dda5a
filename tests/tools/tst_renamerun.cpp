// The rename run on real Matroska files: moves that never replace a file, the collision paths
// also when a name appears between plan and move, counts and log lines.
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "RenameNoReplace.h"
#include "TMKVTags.h"
#include "TRenameRun.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// A single level-50 tag with ARTIST "Band" and TITLE "Song"; under the default options the run
// turns a file holding these tags into "Band - Song.mka", and that name or a numbered form of it
// is what every rename check expects.
const QString SongTags = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<Tags>\n"
    "  <Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>\n"
    "    <Simple><Name>ARTIST</Name><String>Band</String></Simple>\n"
    "    <Simple><Name>TITLE</Name><String>Song</String></Simple></Tag>\n"
    "</Tags>\n");

// lstat does not follow a symbolic link, so a link is keyed by its own inode rather than its
// target's. A failed lstat gives 0, so unreadable entries would all share key 0.
quint64 Inode(const QString &Path)
{
    struct stat Info {};
    return ::lstat(QFile::encodeName(Path).constData(), &Info) == 0 ? quint64(Info.st_ino) : 0;
}

// Every file of a folder by its inode: a rename keeps the inode, a replaced or lost file does not.
QMap<quint64, QString> FilesByInode(const QString &Folder)
{
    // Keyed by inode, so comparing key sets before and after a run checks that the same files
    // still exist, whatever their names are now.
    QMap<quint64, QString> Files;
    for (const QString &Name : QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        Files.insert(Inode(Folder + QLatin1Char('/') + Name), Name);
    return Files;
}

// NewOnly makes the open fail if the name already exists, so a helper call can never overwrite a
// file. A failed QVERIFY returns from this helper only, but Qt Test still records the failure.
void Touch(const QString &Path, const QByteArray &Content = "someone else's file")
{
    QFile File(Path);
    QVERIFY(File.open(QIODevice::NewOnly));
    File.write(Content);
}

// A file that cannot be opened reads as an empty array, so a missing file never equals any
// non-empty expected content.
QByteArray Contents(const QString &Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

} // namespace

// Each test slot works in its own QTemporaryDir, which is removed when the slot returns; only the
// tagged fixture in Song is shared between slots.
class TestRenameRun : public QObject
{
    Q_OBJECT

    FixtureBuilder Builder;
    // Path of the tagged fixture built once in initTestCase; Copies and the line-break case copy
    // from it, so every later slot needs initTestCase to have succeeded.
    QString Song;

    // A fresh folder holding copies of the tagged file under Names.
    QStringList Copies(const QTemporaryDir &Dir, const QStringList &Names)
    {
        // QFile::copy refuses an existing destination; on the first failure the whole result is
        // empty, so callers detect failure by comparing the size with the names asked for.
        QStringList Files;
        for (const QString &Name : Names) {
            Files << Dir.filePath(Name);
            if (!QFile::copy(Song, Files.last()))
                return {};
        }
        return Files;
    }

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        // On failure Make returns an empty path, and LastError supplies the reason printed by
        // QVERIFY2.
        Song = Builder.Make({FixtureKind::AudioOnly, 1, QStringLiteral("song.mka"), SongTags, {}, {}});
        QVERIFY2(!Song.isEmpty(), qPrintable(Builder.LastError()));
    }

    // Both rows run the same body, so the default method and the LinkOnly method must give
    // identical outcomes and leave identical files.
    void NoReplaceMove_data()
    {
        QTest::addColumn<int>("Method");
        QTest::newRow("renameat2") << int(TRenameMethod::Auto);
        QTest::newRow("link and unlink") << int(TRenameMethod::LinkOnly);
    }
    // Three outcomes are checked in order on the same files: Exists while the target is taken,
    // with both contents untouched; Renamed to a free name; then Failed once the source has been
    // moved away.
    void NoReplaceMove()
    {
        QFETCH(int, Method);
        QTemporaryDir Dir;
        const QString From = Dir.filePath(QStringLiteral("from"));
        const QString Taken = Dir.filePath(QStringLiteral("taken"));
        Touch(From, "mine");
        Touch(Taken, "theirs");
        QString Error;
        QCOMPARE(RenameNoReplace(From, Taken, &Error, TRenameMethod(Method)), TRenameOutcome::Exists);
        QCOMPARE(Contents(From), QByteArray("mine"));
        QCOMPARE(Contents(Taken), QByteArray("theirs"));
        // The free name holds a line break, so the move itself must accept such a name and pass it
        // through unchanged.
        const QString Free = Dir.filePath(QStringLiteral("free\nname"));
        QCOMPARE(RenameNoReplace(From, Free, &Error, TRenameMethod(Method)), TRenameOutcome::Renamed);
        QVERIFY(!QFile::exists(From));
        QCOMPARE(Contents(Free), QByteArray("mine"));
        // From was moved at the previous step, so the source no longer exists; the outcome must be
        // Failed and Error must carry a message.
        QCOMPARE(RenameNoReplace(From, Dir.filePath(QStringLiteral("other")), &Error, TRenameMethod(Method)),
                 TRenameOutcome::Failed);
        QVERIFY(!Error.isEmpty());
        // A dangling symbolic link is a name too.
        QVERIFY(QFile::link(Dir.filePath(QStringLiteral("nowhere")), Dir.filePath(QStringLiteral("link"))));
        // The link's target was never created, so a check that follows links would see nothing at
        // this name; the move must still report Exists and leave Free where it is.
        QCOMPARE(RenameNoReplace(Free, Dir.filePath(QStringLiteral("link")), &Error, TRenameMethod(Method)),
                 TRenameOutcome::Exists);
        QCOMPARE(Contents(Free), QByteArray("mine"));
    }

    // (names in the folder, the batch, options, a name made between plan and move) -> outcome.
    void Collisions_data()
    {
        QTest::addColumn<QStringList>("Tagged");   // copies of the tagged file
        QTest::addColumn<QStringList>("Others");   // other files already there
        QTest::addColumn<QStringList>("Batch");
        QTest::addColumn<bool>("Skip");
        QTest::addColumn<QString>("MadeMeanwhile"); // created right before the first move
        QTest::addColumn<int>("Method");
        QTest::addColumn<QStringList>("Expected");  // new name, "=" unchanged, "!" exists-skipped
        const int Auto = int(TRenameMethod::Auto);
        const int Link = int(TRenameMethod::LinkOnly);
        // Nothing is named "Band - Song.mka" yet, so the file takes the plain name.
        QTest::newRow("free name") << QStringList{"a.mka"} << QStringList{} << QStringList{"a.mka"} << false << QString() << Auto
                                   << QStringList{"Band - Song.mka"};
        // The plain name belongs to an unrelated file, so the first free numbered name is chosen,
        // written with two digits.
        QTest::newRow("exists, append number")
            << QStringList{"a.mka"} << QStringList{"Band - Song.mka"} << QStringList{"a.mka"} << false << QString() << Auto
            << QStringList{"Band - Song (01).mka"};
        // With SkipIfExists set, a taken name makes the step fail ("!") instead of numbering, and
        // the file keeps its old name.
        QTest::newRow("exists, skip file") << QStringList{"a.mka"} << QStringList{"Band - Song.mka"} << QStringList{"a.mka"} << true
                                           << QString() << Auto << QStringList{"!"};
        // Both files want the same name; the first takes it, so the second must fall back to
        // "(01)" within the same run.
        QTest::newRow("two files to one name")
            << QStringList{"a.mka", "b.mka"} << QStringList{} << QStringList{"a.mka", "b.mka"} << false << QString() << Auto
            << QStringList{"Band - Song.mka", "Band - Song (01).mka"};
        // The plain name only appears from BeforeRename, after planning: the plan still says "Band
        // - Song.mka", but the run must notice and move to "(01)".
        QTest::newRow("made between plan and move, append")
            << QStringList{"a.mka"} << QStringList{} << QStringList{"a.mka"} << false << QStringLiteral("Band - Song.mka") << Auto
            << QStringList{"Band - Song (01).mka"};
        QTest::newRow("made between plan and move, skip")
            << QStringList{"a.mka"} << QStringList{} << QStringList{"a.mka"} << true << QStringLiteral("Band - Song.mka") << Auto
            << QStringList{"!"};
        // LinkOnly road: the plain name is taken beforehand, so the plan picks "(01)"; that name
        // then appears during the run, which must go on to "(02)".
        QTest::newRow("made between plan and move, link road")
            << QStringList{"a.mka"} << QStringList{"Band - Song.mka"} << QStringList{"a.mka"} << false
            << QStringLiteral("Band - Song (01).mka") << Link << QStringList{"Band - Song (02).mka"};
        // A file that already has its target name is left alone and counted neither as renamed nor
        // as failed.
        QTest::newRow("already right") << QStringList{"Band - Song.mka"} << QStringList{} << QStringList{"Band - Song.mka"} << false
                                       << QString() << Auto << QStringList{"="};
        // With the plain name taken by another file, a file already named "(01)" counts as right
        // and is not renumbered.
        QTest::newRow("already numbered")
            << QStringList{"Band - Song (01).mka"} << QStringList{"Band - Song.mka"} << QStringList{"Band - Song (01).mka"} << false
            << QString() << Auto << QStringList{"="};
    }
    // Builds the folder, plans the batch, runs it while possibly creating a name in between, and
    // then checks each step, the plan against the run, the counters, the log and that no file was
    // lost or replaced.
    void Collisions()
    {
        QFETCH(QStringList, Tagged);
        QFETCH(QStringList, Others);
        QFETCH(QStringList, Batch);
        QFETCH(bool, Skip);
        QFETCH(QString, MadeMeanwhile);
        QFETCH(int, Method);
        QFETCH(QStringList, Expected);
        QTemporaryDir Dir;
        // Copies returns an empty list on any failed copy, so this size check stops the row before
        // a broken folder is used.
        QCOMPARE(Copies(Dir, Tagged).size(), Tagged.size());
        for (const QString &Name : Others)
            Touch(Dir.filePath(Name));
        QStringList Files;
        for (const QString &Name : Batch)
            Files << Dir.filePath(Name);

        TRenameOptions Options;
        Options.SkipIfExists = Skip;
        // The plan, made before anything moves, foresees what the run does unless a name appears
        // in between.
        std::vector<std::unique_ptr<TMKVTags>> Loaded;
        // The loader must set Code and return a reference that outlives the call; each TMKVTags
        // lives in its own unique_ptr, so growing the vector moves pointers and earlier references
        // stay valid.
        const QList<TRenameStep> Plan = TRenamePlanner(Options).Plan(Files, [&](const QString &Name, int &Code) -> const TMKVTags & {
            Loaded.push_back(std::make_unique<TMKVTags>());
            Code = Loaded.back()->LoadFromFile(Name, false);
            return *Loaded.back();
        });

        // The snapshot is taken after planning and before any move, so it holds exactly the files
        // the run starts from.
        const QMap<quint64, QString> Before = FilesByInode(Dir.path());
        TRenameRun Run(Options);
        Run.Method = TRenameMethod(Method);
        QStringList Lines;
        QList<QPair<QString, QString>> Followed;
        Run.OnLog = [&](const QString &Line) { Lines << Line; };
        Run.OnRenamed = [&](const QString &Old, const QString &New) { Followed << qMakePair(Old, New); };
        QString Made;
        // BeforeRename fires before each move; the check on Made means the intruding file is
        // created only once, just before the first move.
        Run.BeforeRename = [&](const QString &, const QString &) {
            if (!MadeMeanwhile.isEmpty() && Made.isEmpty()) {
                Made = Dir.filePath(MadeMeanwhile);
                Touch(Made, "arrived meanwhile");
            }
        };
        Run.Run(Files);

        // One step per file of the batch, in batch order.
        QCOMPARE(Run.Steps.size(), Expected.size());
        int Renamed = 0;
        int Failed = 0;
        for (int i = 0; i < Expected.size(); ++i) {
            const TRenameStep &Step = Run.Steps.at(i);
            // Each step's log line is sent through OnLog in step order, so the i-th collected line
            // belongs to the i-th step.
            QCOMPARE(Lines.at(i), Step.LogLine);
            if (Expected.at(i) == QLatin1String("!")) {
                ++Failed;
                QCOMPARE(Step.Kind, TRenameStep::rsFailed);
                // The skip message names the plain target that was found taken, not the file's old
                // name.
                QCOMPARE(Step.LogLine, QStringLiteral("Error while renaming file: '") + Files.at(i) + QStringLiteral("' to: '") +
                                           Dir.filePath(QStringLiteral("Band - Song.mka")) +
                                           QStringLiteral("' - already exists, skipped."));
                QVERIFY(QFile::exists(Files.at(i)));
            } else if (Expected.at(i) == QLatin1String("=")) {
                QCOMPARE(Step.Kind, TRenameStep::rsUnchanged);
                QVERIFY(QFile::exists(Files.at(i)));
            } else {
                ++Renamed;
                QCOMPARE(Step.Kind, TRenameStep::rsRename);
                QCOMPARE(Step.NewName, Dir.filePath(Expected.at(i)));
                QCOMPARE(Step.LogLine, QStringLiteral("Successfully renamed file: '") + Files.at(i) + QStringLiteral("' to: '") +
                                           Step.NewName + QStringLiteral("'."));
                QVERIFY(!QFile::exists(Files.at(i)));
                // OnRenamed must report exactly the old and new path of every successful move.
                QVERIFY(Followed.contains(qMakePair(Files.at(i), Step.NewName)));
                // The moved file is the same file, its tags readable under the new name.
                TMKVTags Tags;
                QCOMPARE(Tags.LoadFromFile(Step.NewName, false), mkvrcSuccess);
                QCOMPARE(Tags.GetText(QStringLiteral("TITLE"), QStringLiteral("50")), QStringLiteral("Song"));
            }
            // The plan predicts the run only when nothing appears between planning and moving;
            // rows with MadeMeanwhile are expected to differ.
            if (MadeMeanwhile.isEmpty()) {
                QCOMPARE(Plan.at(i).Kind, Step.Kind);
                QCOMPARE(Plan.at(i).NewName, Step.NewName);
            }
        }
        QCOMPARE(Run.Renamed, Renamed);
        QCOMPARE(Run.Failed, Failed);
        // The summary comes last: for "two files to one name" it reads "Renamed 2 files, failed:
        // 0.", for "exists, skip file" "Renamed 0 files, failed: 1.".
        QCOMPARE(Lines.last(), QStringLiteral("Renamed %1 files, failed: %2.").arg(Renamed).arg(Failed));
        // Nothing lost, nothing replaced: every file that was there still is, under some name,
        // and the file made in between still holds what it was made with.
        QMap<quint64, QString> After = FilesByInode(Dir.path());
        if (!Made.isEmpty()) {
            QCOMPARE(Contents(Made), QByteArray("arrived meanwhile"));
            // The intruding file is the only new inode; once it is removed, renames (which keep
            // inodes) leave the key set equal to Before exactly when nothing was lost or replaced.
            After.remove(Inode(Made));
        }
        // QMap keys come back sorted, so the two lists compare regardless of the order of the
        // entries.
        QCOMPARE(After.keys(), Before.keys());
        for (const QString &Name : Others)
            QCOMPARE(Contents(Dir.filePath(Name)), QByteArray("someone else's file"));
    }

    // One batch with four outcomes: a tagged file is renamed, a tag-less one is skipped, a
    // non-Matroska file and a never-created path both fail to load. Then two more runs change
    // options on the same files.
    void MixedBatchCountsAndLines()
    {
        QTemporaryDir Dir;
        const QStringList Tagged = Copies(Dir, {QStringLiteral("one.mka")});
        QVERIFY(!Tagged.isEmpty());
        // Built in the builder's own folder without tags, then copied into Dir, so that all batch
        // files share one folder.
        const QString Untagged = Builder.Make({FixtureKind::AudioOnly, 1, QStringLiteral("untagged.mka"), {}, {}, {}});
        const QString Bare = Dir.filePath(QStringLiteral("bare.mka"));
        QVERIFY(QFile::copy(Untagged, Bare));
        const QString Broken = Dir.filePath(QStringLiteral("broken.mka"));
        Touch(Broken, "not a Matroska file");
        // This path is never created; it tests a missing file in the middle of a batch.
        const QString Missing = Dir.filePath(QStringLiteral("gone.mka"));
        const QString LineBreak = Dir.filePath(QStringLiteral("comment.mka"));
        QVERIFY(QFile::copy(Song, LineBreak));

        TRenameOptions Options;
        TRenameRun Run(Options);
        QStringList Lines;
        QList<QPair<int, int>> Progress;
        Run.OnLog = [&](const QString &Line) { Lines << Line; };
        Run.OnProgress = [&](int Position, int Maximum) { Progress << qMakePair(Position, Maximum); };
        // The order of this list decides the order of the log lines and progress reports checked
        // below.
        Run.Run({Tagged.first(), Bare, Broken, Missing});
        QCOMPARE(Run.Renamed, 1);
        QCOMPARE(Run.Failed, 3);
        // Four per-file lines and the summary.
        QCOMPARE(Lines.size(), 5);
        QCOMPARE(Lines.at(0), QStringLiteral("Successfully renamed file: '%1' to: '%2'.").arg(Tagged.first(), Dir.filePath(QStringLiteral("Band - Song.mka"))));
        QCOMPARE(Lines.at(1), QStringLiteral("Error while renaming file: '%1' - no MKV tags found in file, skipped.").arg(Bare));
        // Only the prefix is fixed; the reason in parentheses comes from the tag loader and is not
        // compared.
        QVERIFY2(Lines.at(2).startsWith(QStringLiteral("Error while renaming file: '%1' - its tags could not be read (").arg(Broken)),
                 qPrintable(Lines.at(2)));
        QVERIFY2(Lines.at(3).startsWith(QStringLiteral("Error while renaming file: '%1' - its tags could not be read (").arg(Missing)),
                 qPrintable(Lines.at(3)));
        QCOMPARE(Lines.at(4), QStringLiteral("Renamed 1 files, failed: 3."));
        // Progress is reported once per file, whatever its outcome, as (files done, files in
        // batch), so 1 to 4 out of 4.
        QCOMPARE(Progress, (QList<QPair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
        QVERIFY(QFile::exists(Bare));
        QCOMPARE(Contents(Broken), QByteArray("not a Matroska file"));

        // Without "Skip files that have no tags at all" a tag-less file takes the empty values, which
        // leave no name; a file whose tags cannot be read keeps its name too.
        Options.SkipFilesWithoutTags = false;
        TRenameRun Second(Options);
        Second.Run({Bare, Broken});
        QCOMPARE(Second.Renamed, 0);
        QCOMPARE(Second.Failed, 2);
        QVERIFY(QFile::exists(Bare));
        // " - .mka" is the name that empty artist and title would form; its absence shows that no
        // file was created from empty values.
        QVERIFY(!QFile::exists(Dir.filePath(QStringLiteral(" - .mka"))));
        QCOMPARE(Contents(Broken), QByteArray("not a Matroska file"));

        // A name from tags with a line break is refused and counted; the file keeps its name.
        Options.Template = QStringLiteral("%Title%\n%Artist%");
        TRenameRun Third(Options);
        Third.Run({LineBreak});
        QCOMPARE(Third.Failed, 1);
        QVERIFY(QFile::exists(LineBreak));
        // No name in the folder contains a line break; NoReplaceMove shows the move itself accepts
        // such names, so the refusal comes from the run.
        QCOMPARE(QDir(Dir.path()).entryList(QDir::Files).filter(QStringLiteral("\n")).size(), 0);
    }

    void StopEndsTheRunBeforeTheNextFile()
    {
        QTemporaryDir Dir;
        const QStringList Files = Copies(Dir, {QStringLiteral("a.mka"), QStringLiteral("b.mka"), QStringLiteral("c.mka")});
        QCOMPARE(Files.size(), 3);
        TRenameRun Run{TRenameOptions()};
        QStringList Lines;
        Run.OnLog = [&](const QString &Line) { Lines << Line; };
        // Cancelled returns true once the first step is recorded, so the run ends before the
        // second file; the lambda captures Run by reference and is only called inside Run.Run.
        Run.Cancelled = [&] { return Run.Steps.size() == 1; };
        Run.Run(Files);
        QVERIFY(Run.Stopped);
        QCOMPARE(Run.Renamed, 1);
        QVERIFY(QFile::exists(Files.at(1)));
        QVERIFY(QFile::exists(Files.at(2)));
        // The summary line is still written after a stop and counts only the files handled.
        QCOMPARE(Lines.last(), QStringLiteral("Renamed 1 files, failed: 0."));
    }
};

// QTEST_GUILESS_MAIN starts a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestRenameRun)
#include "tst_renamerun.moc"
