// Files added on the worker pool come out exactly as files added one at a time: the same list,
// the same entries and pictures, the same log lines in the same order, the same last list, also
// with failures mixed in and with Stop in the middle. The reference is the same window loading
// with one worker and no look-ahead, and the per-file AddFileToList.
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TDisplayScale.h"
#include "TFileIntake.h"
#include "TFormMain.h"
#include "TIntakePipeline.h"
#include "TLogFile.h"
#include "TMediaInfoVideo.h"
#include "TSettingsValues.h"
#include "TestFiles.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString TagsWithTitle = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<Tags>\n"
    "  <Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>\n"
    "    <Simple><Name>TITLE</Name><String>Film</String></Simple></Tag>\n"
    "</Tags>\n");

// Root reads every file whatever its permissions, and the tools it starts would too. The power is
// given up for good by this process, before any worker or tool starts (threads and programs
// started later inherit it), so an unreadable file is unreadable to the loads as to a user.
void GiveUpReadingEverything()
{
    for (const int Capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        ::prctl(PR_CAPBSET_DROP, Capability, 0, 0, 0);
    __user_cap_header_struct Header{};
    Header.version = _LINUX_CAPABILITY_VERSION_3;
    __user_cap_data_struct Data[2]{};
    if (::syscall(SYS_capget, &Header, Data) != 0)
        return;
    const quint32 Dropped = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    Data[0].effective &= ~Dropped;
    Data[0].permitted &= ~Dropped;
    Data[0].inheritable &= ~Dropped;
    ::syscall(SYS_capset, &Header, Data);
}

// The threads of this process that are loading files for the intake.
int IntakeWorkerThreads()
{
    int Count = 0;
    for (const QString &Task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile Comm(QStringLiteral("/proc/self/task/") + Task + QStringLiteral("/comm"));
        if (Comm.open(QIODevice::ReadOnly) && Comm.readAll().trimmed() == TIntakePipeline::WorkerThreadName)
            ++Count;
    }
    return Count;
}

// What one run left behind, to be compared between runs.
struct TOutcome
{
    QStringList Entries; // per row: name, format, tags, play time, bit rate, picture
    QStringList LogLines; // without their times
    QByteArray LastList;
    QList<QImage> Pictures;
};

} // namespace

class TestParallelIntake : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> FData;
    std::unique_ptr<FixtureBuilder> FBuilder;
    QString FCovered;  // video with audio, tags and a cover
    QString FUntagged; // video with audio, nothing else: its picture is a grabbed frame
    QString FAudio;    // audio only, tagged

    QString CopyTo(const QString &Source, const QString &Folder, const QString &Name)
    {
        QDir().mkpath(Folder);
        const QString Target = Folder + QLatin1Char('/') + Name;
        QFile::remove(Target);
        return QFile::copy(Source, Target) ? Target : QString();
    }

    // Twenty files with every kind of failure among them, in a sub-folder too. Answers the folder
    // (with a trailing "/"); Vanishing is the file to take away once the walk has passed it.
    QString MakeMixedFolder(const QString &Name, QString &Vanishing)
    {
        const QString Folder = FData->filePath(Name);
        QDir(Folder).removeRecursively();
        const QString Sources[] = {FCovered, FUntagged, FAudio};
        for (int i = 0; i < 14; ++i) {
            const QString &Source = Sources[i % 3];
            CopyTo(Source, Folder, QStringLiteral("%1%2").arg(i, 2, 10, QLatin1Char('0')).arg(Source.right(4)));
        }
        for (int i = 0; i < 3; ++i)
            CopyTo(Sources[i], Folder + QStringLiteral("/sub"), QStringLiteral("s%1%2").arg(i).arg(Sources[i].right(4)));
        // Not Matroska at all, only named so.
        WriteBytes(Folder + QStringLiteral("/03b.mkv"), QByteArray("this is a text file, not a film\n"));
        const QString Unreadable = CopyTo(FCovered, Folder, QStringLiteral("05b.mkv"));
        QFile::setPermissions(Unreadable, QFileDevice::Permissions());
        Vanishing = CopyTo(FCovered, Folder, QStringLiteral("09b.mkv"));
        return Folder + QLatin1Char('/');
    }

    static QStringList LogLinesWithoutTimes()
    {
        const int TimeWidth = int(TLogFile::FormatLine(QString()).size());
        QStringList Lines;
        for (const QString &Line : TLogFile(TAppPaths::LogFileName()).ReadAll().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            Lines << Line.mid(TimeWidth);
        return Lines;
    }

    static void ReadEntries(const TFormMain &Main, TOutcome &Outcome)
    {
        for (int Row = 0; Row < Main.StreamListModel->rowCount(); ++Row) {
            const TStreamItem *Item = Main.StreamListModel->ItemAt(Row);
            QVERIFY(Item);
            Outcome.Entries << QStringLiteral("%1 | %2 | tags %3 | %4 s | %5 kbit/s | picture %6")
                                   .arg(Item->FileName, Item->FormatString)
                                   .arg(Item->MKVTags->Loaded)
                                   .arg(Item->PlayTime)
                                   .arg(Item->BitRate)
                                   .arg(Item->Thumbnail != nullptr);
            Outcome.Pictures << (Item->Thumbnail ? *Item->Thumbnail : QImage());
        }
    }

    // Runs Work on a new window with Workers loading, closes it, and answers what came out.
    // Prepare runs first, on the fresh window (hooks on its progress bar).
    TOutcome Run(int Workers, const std::function<void(TFormMain &)> &Work,
                 const std::function<void(TFormMain &)> &Prepare = {})
    {
        TOutcome Outcome;
        QFile::remove(TAppPaths::LogFileName());
        {
            TAppLog Log(TAppPaths::LogFileName());
            {
                TMainStartup Startup;
                Startup.ShowSplash = false;
                TFormMain Main(Log, Startup);
                Main.IntakeWorkers = Workers;
                if (Prepare)
                    Prepare(Main);
                Work(Main);
                ReadEntries(Main, Outcome);
            }
            QCoreApplication::processEvents();
        }
        Outcome.LogLines = LogLinesWithoutTimes();
        Outcome.LastList = ReadBytes(TAppPaths::LastListFileName());
        return Outcome;
    }

    static void CompareOutcomes(const TOutcome &Parallel, const TOutcome &Reference)
    {
        QCOMPARE(Parallel.Entries, Reference.Entries);
        QCOMPARE(Parallel.LogLines, Reference.LogLines);
        QCOMPARE(Parallel.LastList, Reference.LastList);
        QCOMPARE(Parallel.Pictures.size(), Reference.Pictures.size());
        for (qsizetype i = 0; i < Parallel.Pictures.size(); ++i)
            QVERIFY2(Parallel.Pictures.at(i) == Reference.Pictures.at(i), qPrintable(Parallel.Entries.at(i)));
    }

private slots:
    void initTestCase()
    {
        GiveUpReadingEverything();
        FData = std::make_unique<QTemporaryDir>();
        QVERIFY(FData->isValid());
        qputenv("VELMORA_DATA_DIR", FData->filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("HOME", FData->filePath(QStringLiteral("home")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", FData->filePath(QStringLiteral("home/.cache")).toLocal8Bit());
        TAppPaths::SetDataFolder(FData->filePath(QStringLiteral("data")));
        SetToolPathsFromProgramFolder(QString());
        QVERIFY(LoadMediaInfoLibrary());
        DisplayScale().SetScale(96);

        FBuilder = std::make_unique<FixtureBuilder>();
        FixtureRecipe Recipe;
        Recipe.TagsXml = TagsWithTitle;
        const QString Cover = FBuilder->MakePicture(QStringLiteral("cover.jpg"), 300, 450);
        Recipe.Attachments << FixtureAttachment{Cover, QStringLiteral("cover.jpg"), QStringLiteral("image/jpeg")};
        FCovered = FBuilder->Make(Recipe);
        Recipe.Attachments.clear();
        Recipe.Kind = FixtureKind::AudioOnly;
        FAudio = FBuilder->Make(Recipe);
        FUntagged = FBuilder->Make(FixtureRecipe{});
        QVERIFY2(!FCovered.isEmpty() && !FAudio.isEmpty() && !FUntagged.isEmpty(), qPrintable(FBuilder->LastError()));
    }

    void init()
    {
        CurrentSettings() = TSettingsValues();
        CurrentSettings().CollectFolders = false;
        CurrentSettings().LoadLastListOnStartup = false;
        QFile::remove(TAppPaths::LastListFileName());
    }

    void PoolIsBoundedByTheCores()
    {
        QCOMPARE(TIntakePipeline::WorkerCount(3), 3);
        QVERIFY(TIntakePipeline::WorkerCount(0) >= 1 && TIntakePipeline::WorkerCount(0) <= 8);
        QCOMPARE(TIntakePipeline::LookAhead(1), 1); // the reference: strictly one at a time
        QVERIFY(TIntakePipeline::LookAhead(2) > 2);
    }

    // A folder with a non-Matroska file, an unreadable file and a file that vanishes after the
    // walk listed it, added with its sub-folder: the pool with as many workers as cores and with
    // more workers than cores gives what one file at a time gives.
    void FolderWithFailuresComesOutAsOneAtATime_data()
    {
        QTest::addColumn<int>("Workers");
        QTest::newRow("one per core") << 0;
        QTest::newRow("four") << 4;
    }
    void FolderWithFailuresComesOutAsOneAtATime()
    {
        QFETCH(int, Workers);
        QString Vanishing;
        const QString Folder = MakeMixedFolder(QStringLiteral("mixed"), Vanishing);
        if (QFile(Folder + QStringLiteral("05b.mkv")).open(QIODevice::ReadOnly))
            QSKIP("this process still reads files without permission");
        const QByteArray VanishingBytes = ReadBytes(Vanishing);
        QStringList Walked;
        FileIntake::TWalkCallbacks Callbacks;
        Callbacks.OnFile = [&Walked](const QString &Name) { Walked << Name; };
        FileIntake::WalkFiles(Folder, true, 0, Callbacks);
        const int VanishingIndex = int(Walked.indexOf(Vanishing));
        QVERIFY(VanishingIndex > 8);
        // Gone when the file before it has its turn: the pool has long had it queued by then.
        const auto TakeAwayBeforeItsTurn = [&](TFormMain &Main) {
            connect(Main.ProgressBar, &QProgressBar::valueChanged, &Main, [&](int Value) {
                if (Value == VanishingIndex)
                    QFile::remove(Vanishing);
            });
        };
        const auto AddFolder = [&](TFormMain &Main) {
            TScriptedDialogs Dialogs;
            Dialogs.Buttons << IDialogs::dbYes;
            Main.DirOpen(Folder);
            QCOMPARE(Dialogs.Asked.size(), 1);
        };
        const TOutcome Reference = Run(1, AddFolder, TakeAwayBeforeItsTurn);
        QVERIFY(WriteBytes(Vanishing, VanishingBytes));
        const TOutcome Parallel = Run(Workers, AddFolder, TakeAwayBeforeItsTurn);
        CompareOutcomes(Parallel, Reference);

        // The failures are there, each in its place, and the list holds the rest.
        QCOMPARE(Reference.Entries.size(), 19); // 20 files, the vanished one not listed
        QCOMPARE(Reference.LogLines.count(QStringLiteral("Error loading, file doesn't exists: ") + Vanishing), 1);
        QVERIFY(Reference.LogLines.contains(QStringLiteral("No MKV tags found in file: ") + Folder + QStringLiteral("03b.mkv")));
        QVERIFY(Reference.LogLines.contains(QStringLiteral("No MKV tags found in file: ") + Folder + QStringLiteral("05b.mkv")));
        QVERIFY(Reference.Entries.first().startsWith(Folder + QStringLiteral("sub/s0"))); // sub-folders first
        // The covers and the grabbed frames; the audio files, the broken ones and the vanished one have none.
        QCOMPARE(Reference.Entries.filter(QStringLiteral("picture 1")).size(), 12);

        // The one-at-a-time AddFileToList over the walk's names logs the same file lines in the
        // same order (its pictures arrive later, from the window's grabber).
        QVERIFY(WriteBytes(Vanishing, VanishingBytes));
        const TOutcome PerFile = Run(1, [&](TFormMain &Main) {
            for (int i = 0; i < Walked.size(); ++i) {
                if (i == VanishingIndex)
                    QFile::remove(Vanishing);
                Main.AddFileToList(Walked.at(i));
            }
        });
        const auto FileLines = [](const QStringList &Lines) {
            QStringList Kept;
            for (const QString &Line : Lines)
                if (Line.startsWith(QStringLiteral("Error loading")) || Line.startsWith(QStringLiteral("Error while loading")) ||
                    Line.contains(QStringLiteral("MKV tags")) || Line.startsWith(QStringLiteral("Loading of file")))
                    Kept << Line;
            return Kept;
        };
        QCOMPARE(FileLines(Parallel.LogLines), FileLines(PerFile.LogLines));
        QCOMPARE(PerFile.LastList, Parallel.LastList);
    }

    // The last list with a missing name and names given twice, also by other paths: loaded on the
    // pool it gives the list, the log and the list written at close of the one-at-a-time load.
    void LastListComesOutAsOneAtATime()
    {
        QString Vanishing;
        const QString Folder = MakeMixedFolder(QStringLiteral("listed"), Vanishing);
        QStringList Lines;
        FileIntake::TWalkCallbacks Callbacks;
        Callbacks.OnFile = [&Lines](const QString &Name) { Lines.prepend(Name); }; // reversed
        FileIntake::WalkFiles(Folder, true, 0, Callbacks);
        Lines.insert(4, Folder + QStringLiteral("missing.mkv"));
        Lines.insert(7, Lines.at(1));                                 // twice
        // The same files by other paths.
        Lines.insert(9, Folder + QStringLiteral("sub/../") + QFileInfo(Lines.at(2)).fileName());
        Lines.insert(11, Folder + QStringLiteral("./") + QFileInfo(Lines.at(3)).fileName());
        const auto Load = [](TFormMain &Main) { Main.LoadLastStreamList(); };
        QVERIFY(WriteBytes(TAppPaths::LastListFileName(), Utf16File(Lines)));
        const TOutcome Reference = Run(1, Load);
        QVERIFY(WriteBytes(TAppPaths::LastListFileName(), Utf16File(Lines)));
        const TOutcome Parallel = Run(0, Load);
        CompareOutcomes(Parallel, Reference);
        QVERIFY(Reference.LogLines.contains(QStringLiteral("Successfully loaded 20 entries (4 failed).")));
    }

    // Stop in the middle of a folder on the pool: the entries of the files whose turn came before
    // the stop stay, no entry is added after it (nor later, from a load still running), the stop is
    // logged as one at a time logs it, and no worker thread is left.
    void StopInTheMiddle_data()
    {
        QTest::addColumn<int>("StopAt");
        QTest::newRow("at the first file") << 1;
        QTest::newRow("in the middle") << 6;
    }
    void StopInTheMiddle()
    {
        QFETCH(int, StopAt);
        QString Vanishing;
        const QString Folder = MakeMixedFolder(QStringLiteral("stopped"), Vanishing);
        int WorkersSeen = 0;
        int RowsAtReturn = 0;
        const auto StopAtFile = [&](TFormMain &Main) {
            connect(Main.ProgressBar, &QProgressBar::valueChanged, &Main, [&Main, &WorkersSeen, StopAt](int Value) {
                WorkersSeen = std::max(WorkersSeen, IntakeWorkerThreads());
                // Pressed as the file's turn begins: the run takes it at that file whichever way
                // it runs its events (every file, or on its own clock).
                if (Value == StopAt)
                    Main.Command(QStringLiteral("Stop processing"))->trigger();
            });
        };
        const auto AddFolder = [&](TFormMain &Main) {
            TScriptedDialogs Dialogs;
            Dialogs.Buttons << IDialogs::dbYes;
            Main.DirOpen(Folder);
            // Qt's pool threads end a moment after they were waited for; an idle pool left
            // behind would keep them for 30 s.
            QTRY_COMPARE_WITH_TIMEOUT(IntakeWorkerThreads(), 0, 2000);
            RowsAtReturn = Main.StreamListModel->rowCount();
            QTest::qWait(300); // a load still running would arrive now
            QVERIFY(!Main.CancelProcessing);
        };
        const TOutcome Reference = Run(1, AddFolder, StopAtFile);
        const TOutcome Parallel = Run(4, AddFolder, StopAtFile);
        QVERIFY(WorkersSeen > 0);
        QCOMPARE(RowsAtReturn, StopAt);
        CompareOutcomes(Parallel, Reference);
        QCOMPARE(Parallel.Entries.size(), StopAt);
        QVERIFY(Parallel.LogLines.contains(QStringLiteral("Adding files stopped: %1 of 20 added.").arg(StopAt)));
    }
};

QTEST_MAIN(TestParallelIntake)
#include "tst_parallelintake.moc"
