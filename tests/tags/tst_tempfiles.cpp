/*
 * Exercises the temporary-file helpers and the modification-time helpers. Each temp-name test
 * points TMPDIR at a private QTemporaryDir through TTempFolder, so the names it creates can be
 * counted and are removed along with the folder. TPlannedNames installs a number source through
 * SetTempNameSource so the sequence of candidate names is known, and clears the source when it
 * goes. The TTempFile tests check that the guard deletes its file on scope exit, on an exception
 * and after a move, unless Release is called. The time tests set a known mtime with utimensat,
 * capture it, change the file, and check that ApplyTo or TFileTimeGuard puts the time back.
 */
#include "TFileTime.h"
#include "TempFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>

using namespace velmora;

namespace {

// Reports success only if the file opened with truncation and every byte was written, so a short
// write counts as a failure.
bool WriteBytes(const QString &FileName, const QByteArray &Bytes)
{
    QFile File(FileName);
    return File.open(QIODevice::WriteOnly | QIODevice::Truncate) && File.write(Bytes) == Bytes.size();
}

// Reads the modification time with full nanosecond precision straight from stat, so restores can
// be checked to the nanosecond. The return value of stat is ignored, so callers must pass an
// existing file.
timespec StatModificationTime(const QString &FileName)
{
    struct stat Status
    {
    };
    ::stat(QFile::encodeName(FileName).constData(), &Status);
    return Status.st_mtim;
}

// Temporary folder redirected for one test, so created names can be counted and cleaned up.
class TTempFolder
{
public:
    // FDir is declared before FOld, so the new folder is created under the caller's TMPDIR before
    // the body points TMPDIR at it.
    TTempFolder() : FOld(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(FDir.path())); }
    // Puts the saved value back. FDir is destroyed after this body runs, which removes the folder
    // and anything left in it.
    ~TTempFolder() { qputenv("TMPDIR", FOld); }
    QString Path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
    QByteArray FOld;
};

// Hands MakeTempFileName the numbers given, in order, while alive.
class TPlannedNames
{
public:
    explicit TPlannedNames(QList<quint32> Numbers) : FNumbers(std::move(Numbers))
    {
        // The lambda captures this, so the object must outlive every call. Once the list is used
        // up, every later request gets 0.
        SetTempNameSource([this] { return FNumbers.isEmpty() ? 0U : FNumbers.takeFirst(); });
    }
    // Clears the installed source so no later call reaches the lambda of a destroyed object.
    ~TPlannedNames() { SetTempNameSource({}); }
    // Counts the planned numbers not yet consumed, so a test can prove that every number was asked
    // for.
    qsizetype Left() const { return FNumbers.size(); }

private:
    QList<quint32> FNumbers;
};

} // namespace

class TestTempFiles : public QObject
{
    Q_OBJECT

private slots:
    // The rows cover a single extension, a two-part extension and none. The pattern escapes the
    // extension, so its dots match only literal dots.
    void NameFollowsThePatternAndFileIsCreatedPrivate_data()
    {
        QTest::addColumn<QString>("Extension");
        QTest::newRow("report") << QStringLiteral(".txt");
        QTest::newRow("save report") << QStringLiteral(".out.txt");
        QTest::newRow("none") << QString();
    }

    void NameFollowsThePatternAndFileIsCreatedPrivate()
    {
        QFETCH(QString, Extension);
        TTempFolder Folder;
        // Confirms that QDir::tempPath follows the redirected TMPDIR. The folder's canonical path
        // is compared, so a link in its path does not fail the check.
        QCOMPARE(QDir::tempPath(), QDir(Folder.Path()).canonicalPath());
        TTempFile Guard = TTempFile::Create(Extension);
        const QString Name = Guard.FileName();
        // Anchored at both ends, so the name must be exactly the temp folder, the fixed prefix,
        // one run of digits and then the extension, e.g. the prefix, 42 and .out.txt for the
        // second row.
        const QRegularExpression Pattern(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(QDir::tempPath() + QStringLiteral("/TessalyInfo")) +
            QStringLiteral("(\\d+)") + QRegularExpression::escape(Extension)));
        const QRegularExpressionMatch Match = Pattern.match(Name);
        QVERIFY2(Match.hasMatch(), qPrintable(Name));
        bool Ok = false;
        const qint64 Number = Match.captured(1).toLongLong(&Ok);
        // The digits must parse without overflow and fall inside the range this check allows.
        QVERIFY(Ok && Number >= 0 && Number <= 2147483646);
        const QFileInfo Info(Name);
        QVERIFY(Info.isFile());
        // The file must be created at once and empty, not merely named.
        QCOMPARE(Info.size(), 0);
        // No group or other read or write bits may be set, so other users can neither read the
        // report nor write into it.
        QCOMPARE(Info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                       QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }

    // Two threads draw 3000 names each at the same time. A duplicate would shrink the set below
    // 6000, and two names sharing one file would leave fewer entries in the folder.
    void NamesFromTwoThreadsAreDistinctAndAllCreated()
    {
        TTempFolder Folder;
        constexpr int PerThread = 3000;
        QStringList First;
        QStringList Second;
        std::thread Other([&Second] {
            for (int i = 0; i < PerThread; ++i)
                Second.append(MakeTempFileName(QStringLiteral(".txt")));
        });
        for (int i = 0; i < PerThread; ++i)
            First.append(MakeTempFileName(QStringLiteral(".txt")));
        Other.join();

        const QStringList All = First + Second;
        QCOMPARE(QSet<QString>(All.begin(), All.end()).size(), 2 * PerThread);
        // Every name is a file of its own: the folder holds exactly as many as were handed out.
        QCOMPARE(QDir(Folder.Path()).entryList(QDir::Files).size(), 2 * PerThread);
        // Each removal must succeed, which proves every name still exists and empties the folder
        // before TTempFolder goes.
        for (const QString &Name : All)
            QVERIFY(QFile::remove(Name));
    }

    // Whatever already holds the next name (another process's file, a link planted by another
    // user of a shared /tmp) is passed over untouched; only a name nobody holds is taken.
    void TakenNamesAreNeverOpened()
    {
        TTempFolder Folder;
        const QString Prefix = QDir::tempPath() + QStringLiteral("/TessalyInfo");
        // Number 7 is held by a regular file whose contents must survive untouched.
        const QString Planted = Prefix + QStringLiteral("7.txt");
        QVERIFY(WriteBytes(Planted, "someone else's report"));
        // Number 8 is a dangling symlink. Creating through it would make NotToBeCreated appear.
        const QString Dangling = Prefix + QStringLiteral("8.txt");
        const QString NotToBeCreated = Folder.Path() + QStringLiteral("/made-through-the-link");
        QVERIFY(QFile::link(NotToBeCreated, Dangling));
        // Number 9 is a symlink to an existing file. Opening through it with truncation would wipe
        // Victim.
        const QString Linked = Prefix + QStringLiteral("9.txt");
        const QString Victim = Folder.Path() + QStringLiteral("/victim");
        QVERIFY(WriteBytes(Victim, "precious"));
        QVERIFY(QFile::link(Victim, Linked));

        QString Name;
        {
            // 2147483647 + 7 is 7 again: the source's numbers are kept in range.
            TPlannedNames Numbers({2147483647U + 7U, 8, 9, 10});
            // Create tries the planned numbers in order and must pass over 7, 8 and 9 to settle on
            // 10.
            TTempFile Guard = TTempFile::Create(QStringLiteral(".txt"));
            // Release keeps the file on disk after the guard's scope, so it can be examined below.
            Name = Guard.Release();
            // All four numbers were consumed, which proves 7 to 9 were tried and skipped rather
            // than never asked for.
            QCOMPARE(Numbers.Left(), 0);
        }
        QCOMPARE(Name, Prefix + QStringLiteral("10.txt"));
        // The name taken must be a new regular file, not a link, and empty.
        QVERIFY(QFileInfo(Name).isFile() && !QFileInfo(Name).isSymLink());
        QCOMPARE(QFileInfo(Name).size(), 0);

        QFile Kept(Planted);
        QVERIFY(Kept.open(QIODevice::ReadOnly));
        QCOMPARE(Kept.readAll(), QByteArray("someone else's report"));
        // The dangling link was not followed: its target still does not exist and the link still
        // points where it did.
        QVERIFY(!QFileInfo::exists(NotToBeCreated));
        QCOMPARE(QFileInfo(Dangling).symLinkTarget(), NotToBeCreated);
        QFile VictimFile(Victim);
        QVERIFY(VictimFile.open(QIODevice::ReadOnly));
        QCOMPARE(VictimFile.readAll(), QByteArray("precious"));
        QVERIFY(QFile::remove(Name));
    }

    void UnusableFolderThrows_data()
    {
        QTest::addColumn<QString>("TempName");
        QTest::newRow("missing folder") << QStringLiteral("missing");
        // Tests run as root too, where permissions stop nothing; a plain file stops everyone.
        QTest::newRow("a file, not a folder") << QStringLiteral("plain");
    }

    void UnusableFolderThrows()
    {
        QFETCH(QString, TempName);
        TTempFolder Folder;
        QVERIFY(WriteBytes(Folder.Path() + QStringLiteral("/plain"), "x"));
        // TTempFolder has already saved the original TMPDIR, so its destructor restores it despite
        // this second change.
        qputenv("TMPDIR", QFile::encodeName(Folder.Path() + QLatin1Char('/') + TempName));
        // A missing folder and a plain file in its place must both raise std::runtime_error rather
        // than return a name.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, MakeTempFileName(QStringLiteral(".txt")));
        // No file with the prefix may have been created at the filesystem root instead.
        QCOMPARE(QDir(QStringLiteral("/")).entryList({QStringLiteral("TessalyInfo*")}, QDir::Files),
                 QStringList());
    }

    void GuardRemovesOnEveryWayOut()
    {
        TTempFolder Folder;
        QString Name;
        // The throw destroys the guard before the catch runs, so the file must be gone even though
        // it now holds data.
        try {
            TTempFile Guard = TTempFile::Create(QStringLiteral(".txt"));
            Name = Guard.FileName();
            QVERIFY(WriteBytes(Name, "report"));
            throw std::runtime_error("tool failed");
        } catch (const std::runtime_error &) {
        }
        QVERIFY(!Name.isEmpty());
        QVERIFY(!QFile::exists(Name));

        {
            // A plain scope exit removes the file as well.
            TTempFile Guard = TTempFile::Create(QStringLiteral(".txt"));
            Name = Guard.FileName();
        }
        QVERIFY(!QFile::exists(Name));

        // Moving hands the file over; only the last owner removes it.
        TTempFile Outer;
        {
            TTempFile Inner = TTempFile::Create(QStringLiteral(".txt"));
            Name = Inner.FileName();
            // After the move Inner holds nothing, so its destructor leaves the file alone and
            // Outer owns it.
            Outer = std::move(Inner);
        }
        QVERIFY(QFile::exists(Name));
        // Remove deletes the file immediately rather than waiting for Outer's destruction.
        Outer.Remove();
        QVERIFY(!QFile::exists(Name));

        // A file beside the media, not made by MakeTempFileName, is guarded the same way.
        const QString Beside = Folder.Path() + QStringLiteral("/media.mkv.xml");
        QVERIFY(WriteBytes(Beside, "<Tags/>"));
        {
            // A guard built from an existing path takes ownership of that file and deletes it on
            // scope exit.
            TTempFile Guard(Beside);
        }
        QVERIFY(!QFile::exists(Beside));

        QString Kept;
        {
            TTempFile Guard = TTempFile::Create(QStringLiteral(".txt"));
            // Release gives up ownership and returns the name, so the file outlives the guard.
            Kept = Guard.Release();
        }
        QVERIFY(QFile::exists(Kept));
        // A released file is the caller's to delete.
        QFile::remove(Kept);
    }

    void GetFileSizeOf()
    {
        QTemporaryDir Dir;
        const QString Full = Dir.filePath(QStringLiteral("full"));
        const QString Empty = Dir.filePath(QStringLiteral("empty"));
        QVERIFY(WriteBytes(Full, QByteArray(12345, 'x')));
        QVERIFY(WriteBytes(Empty, {}));
        // -1 is returned for a missing file, a folder and an empty name, and 0 only for an
        // existing empty file, so "absent" and "empty" stay distinct.
        QCOMPARE(velmora::GetFileSizeOf(Full), 12345);
        QCOMPARE(velmora::GetFileSizeOf(Empty), 0);
        QCOMPARE(velmora::GetFileSizeOf(Dir.filePath(QStringLiteral("missing"))), -1);
        QCOMPARE(velmora::GetFileSizeOf(Dir.path()), -1);
        QCOMPARE(velmora::GetFileSizeOf(QString()), -1);
    }

    void ModificationTimeRestoredToTheNanosecond()
    {
        QTemporaryDir Dir;
        const QString Media = Dir.filePath(QStringLiteral("media.mkv"));
        QVERIFY(WriteBytes(Media, "before"));
        // A time with every nanosecond digit in use, far from "now", so a restore cannot pass by accident.
        timespec Times[2] = {{0, UTIME_OMIT}, {1234567890, 123456789}};
        // Only the modification time is set. The access-time entry is UTIME_OMIT, so that time is
        // left as it was.
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(Media).constData(), Times, 0), 0);

        // Of captures the time before the file is rewritten.
        const TFileTime Saved = TFileTime::Of(Media);
        QVERIFY(Saved.IsValid());
        QCOMPARE(Saved.ModificationTime().tv_sec, 1234567890);
        QCOMPARE(Saved.ModificationTime().tv_nsec, 123456789);

        QVERIFY(WriteBytes(Media, "after, longer"));
        // The rewrite moved the time, so the restore below has a real change to undo.
        QVERIFY(StatModificationTime(Media).tv_sec != 1234567890);
        QVERIFY(Saved.ApplyTo(Media));
        const timespec Restored = StatModificationTime(Media);
        QCOMPARE(Restored.tv_sec, 1234567890);
        QCOMPARE(Restored.tv_nsec, 123456789);
        // Reading the time back through TFileTime gives a value equal to the saved one.
        QVERIFY(TFileTime::Of(Media) == Saved);
    }

    void ModificationTimeOfMissingFile()
    {
        QTemporaryDir Dir;
        const TFileTime Missing = TFileTime::Of(Dir.filePath(QStringLiteral("missing")));
        // A missing file yields an invalid time. Applying an invalid time, or a valid time to a
        // missing file, reports false in both cases.
        QVERIFY(!Missing.IsValid());
        const QString Media = Dir.filePath(QStringLiteral("media.mkv"));
        QVERIFY(WriteBytes(Media, "x"));
        QVERIFY(!Missing.ApplyTo(Media));
        QVERIFY(!TFileTime::Of(Media).ApplyTo(Dir.filePath(QStringLiteral("missing"))));
    }

    void TimeGuardRestoresAlsoOnException_data()
    {
        QTest::addColumn<bool>("Enabled");
        QTest::newRow("preserve") << true;
        QTest::newRow("do not preserve") << false;
    }

    void TimeGuardRestoresAlsoOnException()
    {
        QFETCH(bool, Enabled);
        QTemporaryDir Dir;
        const QString Media = Dir.filePath(QStringLiteral("media.mkv"));
        QVERIFY(WriteBytes(Media, "before"));
        timespec Times[2] = {{0, UTIME_OMIT}, {1000000000, 987654321}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(Media).constData(), Times, 0), 0);
        try {
            // With Enabled true, the guard saves the time at construction and restores it while
            // the throw unwinds. With false, the rewrite's new time stays in place.
            TFileTimeGuard Guard(Media, Enabled);
            QVERIFY(WriteBytes(Media, "changed by the tool"));
            throw std::runtime_error("the .xml file could not be written");
        } catch (const std::runtime_error &) {
        }
        const timespec After = StatModificationTime(Media);
        // The file carries the original time exactly when Enabled was true.
        QCOMPARE(After.tv_sec == 1000000000 && After.tv_nsec == 987654321, Enabled);
    }
};

// Runs the slots under a QCoreApplication, since no test here needs widgets.
QTEST_GUILESS_MAIN(TestTempFiles)
#include "tst_tempfiles.moc"
