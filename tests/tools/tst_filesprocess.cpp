// The folder walk: order, patterns, link loops, unreadable and missing folders, stopping, and
// the roots of "all drives".
#include "TFilesProcess.h"
#include "WalkTree.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>
#include <utility>

using namespace velmora;
using namespace velmora::test;

// The tests share one tree under the temporary folder, built once by MakeWalkTree. Every callback
// records paths relative to the tree's top, so expectations read like "sub/c.mkv".
class TestFilesProcess : public QObject
{
    Q_OBJECT

    QTemporaryDir FTemp;
    QString FRoot;

    // Cuts the root off by its length, so it relies on every reported path beginning with FRoot.
    // For example, FRoot + "sub/deep/d.MKV" gives "sub/deep/d.MKV".
    QString Relative(const QString &Path) const { return Path.mid(FRoot.size()); }

private slots:
    void initTestCase()
    {
        QVERIFY(FTemp.isValid());
        // The trailing slash keeps Relative from leaving a leading slash, so folder reports
        // compare as "locked/" and "Sub2/".
        FRoot = FTemp.path() + QStringLiteral("/tree/");
        QVERIFY(MakeWalkTree(FRoot));
    }

    // Gives the owner back read, write and search rights on "locked", which the walk reports as
    // "Permission denied", so the temporary folder can be removed afterwards.
    void cleanupTestCase() { QFile::setPermissions(FRoot + QStringLiteral("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }

    void walkOrderAndPatterns_data()
    {
        QTest::addColumn<QString>("Criteria");
        QTest::addColumn<bool>("Recurse");
        QTest::addColumn<QStringList>("Files");
        // Subfolders come before the files of their folder, and names are ordered without regard
        // to case. That is why "sub" precedes "Sub2" and "a.mkv" precedes "B.mkv", where plain
        // ASCII order would reverse both.
        QTest::newRow("every file, subfolders first")
            << "*.*" << true << QStringList{"sub/deep/d.MKV", "sub/c.mkv", "Sub2/e.mka", "a.mkv", "B.mkv", "notes.txt"};
        // "*.mkv" matches d.MKV and B.mkv but not e.mka or notes.txt.
        QTest::newRow("pattern ignoring case") << "*.mkv" << true
                                               << QStringList{"sub/deep/d.MKV", "sub/c.mkv", "a.mkv", "B.mkv"};
        // Without recursion, only the top folder's three files are delivered.
        QTest::newRow("this folder only") << "*.*" << false << QStringList{"a.mkv", "B.mkv", "notes.txt"};
    }

    void walkOrderAndPatterns()
    {
        QFETCH(QString, Criteria);
        QFETCH(bool, Recurse);
        QFETCH(QStringList, Files);
        TWithoutPermissionOverride Restricted;
        TFilesProcess Process;
        Process.Path = FRoot;
        Process.Criteria = Criteria;
        Process.Recurse = Recurse;
        QStringList Seen;
        QList<qint64> Progress;
        QStringList Skipped;
        int Finished = 0;
        // Count is the running number of delivered files, so the last value recorded must equal
        // the total.
        Process.FileProcessCallback = [&](TFilesProcess &, const QString &FileName, qint64 Count, bool &) {
            Seen << Relative(FileName);
            Progress << Count;
        };
        Process.OnSkipped = [&](TFilesProcess &, const QString &Path, const QString &Reason) {
            Skipped << Relative(Path) + QStringLiteral(": ") + Reason;
        };
        Process.OnProcessingFinished = [&](TFilesProcess &) { ++Finished; };
        QVERIFY(Process.Execute());
        QCOMPARE(Seen, Files);
        QCOMPARE(Process.FileCount(), qint64(Files.size()));
        // QList::value returns 0 for index -1, so an empty Progress fails this compare instead of
        // reading out of range.
        QCOMPARE(Progress.value(Progress.size() - 1), qint64(Files.size()));
        QCOMPARE(Finished, 1);
        if (Recurse) {
            // The link back up is not walked a second time, the locked folder is reported and
            // skipped, and the walk goes on after both.
            QCOMPARE(Skipped, (QStringList{"locked/: Permission denied",
                                           "sub/loop/: already walked (a link leads back to it)"}));
        }

        // A second object checks that Count(), run before any walk, agrees with what the walk
        // delivered. Its progress callback must also end on that total.
        TFilesProcess Counter;
        Counter.Path = FRoot;
        Counter.Criteria = Criteria;
        Counter.Recurse = Recurse;
        qint64 LastCount = 0;
        Counter.FileCountProgressCallback = [&](TFilesProcess &, qint64 Count, bool &) { LastCount = Count; };
        QCOMPARE(Counter.Count(), qint64(Files.size()));
        QCOMPARE(LastCount, qint64(Files.size()));
    }

    // The size the walk's own stat saw, for plain files and links to files alike, only when asked.
    void sizesFromTheWalk_data()
    {
        QTest::addColumn<bool>("StatFiles");
        QTest::addColumn<QStringList>("Seen");
        // A link reports its target's size: link.mkv shows a.mkv's 3 bytes. Without StatFiles,
        // every size is -1.
        QTest::newRow("asked") << true << QStringList{"sub/b.mkv=0", "a.mkv=3", "link.mkv=3", "z.mkv=70000"};
        QTest::newRow("not asked") << false << QStringList{"sub/b.mkv=-1", "a.mkv=-1", "link.mkv=-1", "z.mkv=-1"};
    }

    void sizesFromTheWalk()
    {
        QFETCH(bool, StatFiles);
        QFETCH(QStringList, Seen);
        const QString Root = FTemp.path() + QStringLiteral("/sizes/");
        // Both data rows share this folder. Only the first row builds it, and the second finds it
        // already there.
        if (!QFileInfo::exists(Root)) {
            QVERIFY(QDir().mkpath(Root + QStringLiteral("sub")));
            for (const auto &[Name, Size] : {std::pair{"a.mkv", 3}, std::pair{"z.mkv", 70000}, std::pair{"sub/b.mkv", 0}}) {
                QFile File(Root + QLatin1String(Name));
                QVERIFY(File.open(QIODevice::WriteOnly));
                // QByteArray(Size, 'x') writes exactly Size bytes, so sub/b.mkv is an empty file.
                QCOMPARE(File.write(QByteArray(Size, 'x')), qint64(Size));
            }
            QVERIFY(QFile::link(Root + QStringLiteral("a.mkv"), Root + QStringLiteral("link.mkv")));
        }
        TFilesProcess Process;
        Process.Path = Root;
        Process.StatFiles = StatFiles;
        QStringList Sizes;
        Process.FileProcessCallback = [&](TFilesProcess &Sender, const QString &FileName, qint64, bool &) {
            // FileSize is read from the sender inside the callback, which gives the value for the
            // file being delivered.
            Sizes << FileName.mid(Root.size()) + QLatin1Char('=') + QString::number(Sender.FileSize());
        };
        QVERIFY(Process.Execute());
        QCOMPARE(Sizes, Seen);
    }

    void missingFolder()
    {
        TFilesProcess Process;
        // The path has no trailing slash, yet the report below reads "missing/". Execute still
        // returns true.
        Process.Path = FRoot + QStringLiteral("missing");
        QStringList Skipped;
        int Files = 0;
        Process.FileProcessCallback = [&](TFilesProcess &, const QString &, qint64, bool &) { ++Files; };
        Process.OnSkipped = [&](TFilesProcess &, const QString &Path, const QString &Reason) {
            Skipped << Relative(Path) + QStringLiteral(": ") + Reason;
        };
        QVERIFY(Process.Execute());
        QCOMPARE(Files, 0);
        QCOMPARE(Skipped, QStringList{QStringLiteral("missing/: No such file or directory")});
    }

    void stopInTheMiddle_data()
    {
        QTest::addColumn<QString>("Where");
        QTest::newRow("abort from the file callback") << "file";
        QTest::newRow("abort from the accept callback") << "accept";
        QTest::newRow("abort before a folder") << "folder";
        QTest::newRow("cancel called by a callback") << "cancel";
    }

    void stopInTheMiddle()
    {
        QFETCH(QString, Where);
        TWithoutPermissionOverride Restricted;
        TFilesProcess Process;
        Process.Path = FRoot;
        QStringList Seen;
        int Finished = 0;
        Process.FileProcessCallback = [&](TFilesProcess &Sender, const QString &FileName, qint64, bool &Abort) {
            Seen << Relative(FileName);
            // Seen holds two entries right after "sub/c.mkv", so the walk must stop before
            // "Sub2/e.mka".
            if (Seen.size() == 2 && Where == QLatin1String("file"))
                Abort = true;
            if (Seen.size() == 2 && Where == QLatin1String("cancel"))
                Sender.Cancel();
        };
        // This callback runs for "Sub2/e.mka" while Seen still holds two entries, so that file
        // never reaches FileProcessCallback.
        Process.OnFileAcceptCallback = [&](TFilesProcess &, const QString &, bool &Abort, bool &) {
            if (Seen.size() == 2 && Where == QLatin1String("accept"))
                Abort = true;
        };
        Process.OnFolder = [&](TFilesProcess &, const QString &DirPath, bool &Abort) {
            // "Sub2/" is the next folder after sub's two files, so this stop point also leaves
            // exactly two files seen.
            if (Where == QLatin1String("folder") && Relative(DirPath) == QLatin1String("Sub2/"))
                Abort = true;
        };
        Process.OnProcessingFinished = [&](TFilesProcess &) { ++Finished; };
        // Each way of stopping makes Execute return false and sets Cancelled. OnProcessingFinished
        // still fires exactly once.
        QVERIFY(!Process.Execute());
        QCOMPARE(Seen, (QStringList{"sub/deep/d.MKV", "sub/c.mkv"}));
        QVERIFY(Process.Cancelled());
        QCOMPARE(Finished, 1);
        // A new run starts afresh.
        Process.FileProcessCallback = {};
        Process.OnFileAcceptCallback = {};
        Process.OnFolder = {};
        // With the callbacks cleared, the same object walks all 6 files and returns true, so the
        // stop from the earlier run is not carried over.
        QVERIFY(Process.Execute());
        QCOMPARE(Process.FileCount(), qint64(6));
    }

    void vetoAndFailingCallbacks()
    {
        TWithoutPermissionOverride Restricted;
        TFilesProcess Process;
        Process.Path = FRoot;
        QStringList Seen;
        // Rejects notes.txt, leaving 5 of the 6 files.
        Process.OnFileAcceptCallback = [&](TFilesProcess &, const QString &FileName, bool &, bool &Accept) {
            Accept = !FileName.endsWith(QLatin1String(".txt"));
        };
        Process.FileProcessCallback = [&](TFilesProcess &, const QString &FileName, qint64, bool &) {
            Seen << Relative(FileName);
            if (Seen.size() == 1)
                throw std::runtime_error("a broken file");
        };
        QVERIFY(Process.Execute());
        QCOMPARE(Seen, (QStringList{"sub/deep/d.MKV", "sub/c.mkv", "Sub2/e.mka", "a.mkv", "B.mkv"}));
        QCOMPARE(Process.FileCount(), qint64(5));
    }

    void allDriveRoots()
    {
        // The list must contain "/", hold no duplicates, end every entry with a slash, and avoid
        // the pseudo filesystems listed below.
        QStringList Roots = TFilesProcess::AllDriveRoots();
        QVERIFY(!Roots.isEmpty());
        QVERIFY(Roots.contains(QStringLiteral("/")));
        // removeDuplicates returns how many entries it dropped, so 0 means every root is unique.
        QCOMPARE(Roots.removeDuplicates(), 0);
        for (const QString &Root : Roots) {
            QVERIFY2(Root.endsWith(QLatin1Char('/')), qPrintable(Root));
            for (const char *System : {"/proc/", "/sys/", "/dev/", "/run/"})
                QVERIFY2(!Root.startsWith(QLatin1String(System)), qPrintable(Root));
        }
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestFilesProcess)
#include "tst_filesprocess.moc"
