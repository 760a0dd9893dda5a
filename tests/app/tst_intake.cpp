// Files entering and leaving the stream list through the real main window, on real Matroska
// files made at test time.
#include "CommandLine.h"
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolCommands.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TDisplayScale.h"
#include "TFileIntake.h"
#include "TFormMain.h"
#include "TMKVRootTag.h"
#include "TLogFile.h"
#include "TMediaInfoVideo.h"
#include "TSettingsValues.h"
#include "TStreamListView.h"
#include "TempFiles.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>

#include <cstdio>
#include <dirent.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// Tags XML with one TITLE tag at target level 50. The tagged fixtures are built from it, so each
// carries a TITLE that AddsOneFileWithItsFacts looks up at that level.
const QString TagsWithTitle = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<Tags>\n"
    "  <Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>\n"
    "    <Simple><Name>TITLE</Name><String>Film</String></Simple></Tag>\n"
    "</Tags>\n");

// Reads the whole log and splits it on CRLF, skipping empty pieces, so a closing line break adds
// no empty entry and the newest line is last.
QStringList LogTexts()
{
    return TLogFile(TAppPaths::LogFileName()).ReadAll().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// How many log lines end with " " + Text (the time in front has the locale's format).
int LogCount(const QString &Text)
{
    // Counting rather than testing for presence lets callers demand exactly one line, so a message
    // written twice, for example once per attempt, fails the check.
    int Count = 0;
    for (const QString &Line : LogTexts())
        if (Line.endsWith(QLatin1Char(' ') + Text))
            ++Count;
    return Count;
}

// Takes from this thread the capabilities that let root read any folder, for its lifetime, so a
// folder without permissions is unreadable for root too.
class TWithoutDacCapabilities
{
public:
    // Reads the thread's capability sets with the version 3 header, which needs two data structs
    // holding the low and the high 32 capability bits. If the read fails, nothing is changed and
    // FDropped stays false.
    TWithoutDacCapabilities()
    {
        FHeader.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &FHeader, FSaved) != 0)
            return;
        __user_cap_data_struct Reduced[2] = {FSaved[0], FSaved[1]};
        // Only the effective set loses the two capabilities. Both lie below bit 32, so word 0
        // holds them. The permitted set keeps them, which lets the destructor raise them again.
        Reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        // FDropped records whether capset took effect, so the destructor writes back only a change
        // that really happened.
        FDropped = ::syscall(SYS_capset, &FHeader, Reduced) == 0;
    }
    // Restores the saved sets on any exit from the scope that owns the object. If the drop never
    // happened, the thread's rights are left as they are.
    ~TWithoutDacCapabilities()
    {
        if (FDropped)
            ::syscall(SYS_capset, &FHeader, FSaved);
    }

private:
    // Value-initialised, so its pid is 0, which capget and capset take as the calling thread.
    __user_cap_header_struct FHeader{};
    // The sets as read before the drop, in the two words version 3 requires. They are also the
    // values the destructor writes back.
    __user_cap_data_struct FSaved[2]{};
    bool FDropped = false;
};

// Takes the addresses the desktop would open, in place of the desktop's programs.
class TUrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Every URL handed to Open, in the order it came. The test compares it with the one address it
    // expects.
    QList<QUrl> Opened;

public slots:
    // Registered by name through QDesktopServices::setUrlHandler, which calls this slot with each
    // file URL instead of starting a desktop program.
    void Open(const QUrl &Url) { Opened << Url; }
};

// Probes with opendir instead of the permission bits, because with DAC capabilities the bits do
// not decide whether root can read. It is true only if the open worked, and a handle it opens is
// closed at once.
bool CanList(const QString &DirPath)
{
    DIR *Dir = ::opendir(QFile::encodeName(DirPath).constData());
    if (Dir)
        ::closedir(Dir);
    return Dir != nullptr;
}

} // namespace

// Each test builds its own window through MakeMain and its own folder under FData. All tests share
// the fixture files made once in initTestCase.
class TestIntake : public QObject
{
    Q_OBJECT

private:
    // The temporary root holding the data folder, the home folder with its trash, and every test
    // folder. All of it goes when the object is destroyed at the end of the run.
    std::unique_ptr<QTemporaryDir> FData;
    // Recreated in init and dropped in cleanup. MakeMain hands it to the window by reference, and
    // each window, a local of its test, is destroyed before cleanup drops the log.
    std::unique_ptr<TAppLog> FLog;
    // Kept for the whole run. The fixture paths below come from it, and single tests write extra
    // files through it.
    std::unique_ptr<FixtureBuilder> FBuilder;
    QString FVideo;     // video with audio, tagged
    QString FUntagged;  // video with audio, no tags
    QString FAudio;     // audio only, tagged
    QString FSubtitles; // subtitles only, tagged
    QString FVideoOnly; // video without audio, tagged

    // Builds a window with no splash screen. The optional names become its start-up files, which
    // the start-up tests expect to load after the last list or instead of it.
    std::unique_ptr<TFormMain> MakeMain(const QStringList &CommandLine = {})
    {
        TMainStartup Startup;
        Startup.ShowSplash = false;
        Startup.CommandLineFiles = CommandLine;
        return std::make_unique<TFormMain>(*FLog, Startup);
    }

    // A copy of Source named Name in Folder (made when missing).
    QString CopyTo(const QString &Source, const QString &Folder, const QString &Name)
    {
        QDir().mkpath(Folder);
        const QString Target = Folder + QLatin1Char('/') + Name;
        QFile::remove(Target);
        return QFile::copy(Source, Target) ? Target : QString();
    }

    // Starts from an empty folder each time. Data rows that reuse a name, such as the three rows
    // of FolderQuestionAndAnswers all calling MakeTree("tree"), therefore never see files left by
    // an earlier row.
    QString NewFolder(const QString &Name)
    {
        const QString Path = FData->filePath(Name);
        QDir(Path).removeRecursively();
        QDir().mkpath(Path);
        return Path;
    }

    // File names in the model's row order, the order the tests compare against.
    static QStringList ListedNames(const TFormMain &Main)
    {
        QStringList Names;
        for (int Row = 0; Row < Main.StreamListModel->rowCount(); ++Row)
            Names << Main.StreamListModel->FileNameAt(Row);
        return Names;
    }

    // Three files in Folder, two in Folder/sub.
    QString MakeTree(const QString &Name)
    {
        // notes.txt is a real Matroska file under another extension, so only its extension keeps
        // it out. The five Matroska names give the "contains 5" counts, with three at the top. The
        // returned trailing slash is what the expected dialog texts are built on.
        const QString Folder = NewFolder(Name);
        for (const char *File : {"a.mkv", "b.mka", "c.MKV"})
            CopyTo(FUntagged, Folder, QString::fromLatin1(File));
        CopyTo(FUntagged, Folder, QStringLiteral("notes.txt"));
        for (const char *File : {"d.mks", "e.mk3d"})
            CopyTo(FUntagged, Folder + QStringLiteral("/sub"), QString::fromLatin1(File));
        return Folder + QLatin1Char('/');
    }

private slots:
    void initTestCase()
    {
        // The program's data folder, HOME and XDG_DATA_HOME are all pointed into the temporary
        // root before any window reads them. Settings, log, last list and trash therefore stay
        // inside the run.
        FData = std::make_unique<QTemporaryDir>();
        QVERIFY(FData->isValid());
        qputenv("VELMORA_DATA_DIR", FData->filePath(QStringLiteral("data")).toLocal8Bit());
        // The trash and the home folder of this run are the test's own.
        qputenv("HOME", FData->filePath(QStringLiteral("home")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", FData->filePath(QStringLiteral("home/.local/share")).toLocal8Bit());
        QDir().mkpath(FData->filePath(QStringLiteral("home/.local/share")));
        TAppPaths::SetDataFolder(FData->filePath(QStringLiteral("data")));
        // The test case stops at once if the media information library cannot be loaded.
        SetToolPathsFromProgramFolder(QString());
        QVERIFY(LoadMediaInfoLibrary());
        // A fixed scale of 96 keeps sizes the same on every machine.
        DisplayScale().SetScale(96);

        FBuilder = std::make_unique<FixtureBuilder>();
        FixtureRecipe Recipe;
        Recipe.TagsXml = TagsWithTitle;
        // The recipe is reused. TagsXml stays set for the next two Make calls, so the audio and
        // subtitle fixtures carry the same TITLE. FUntagged starts from a fresh recipe without
        // tags.
        FVideo = FBuilder->Make(Recipe);
        Recipe.Kind = FixtureKind::AudioOnly;
        FAudio = FBuilder->Make(Recipe);
        Recipe.Kind = FixtureKind::SubtitlesOnly;
        FSubtitles = FBuilder->Make(Recipe);
        FUntagged = FBuilder->Make(FixtureRecipe{});
        QVERIFY2(!FVideo.isEmpty() && !FAudio.isEmpty() && !FSubtitles.isEmpty() && !FUntagged.isEmpty(),
                 qPrintable(FBuilder->LastError()));
        // mkvmerge with -A leaves out the audio tracks. Built from the tagged FVideo, the copy
        // keeps its tags, which the "video only" row relies on.
        FVideoOnly = FBuilder->Path(QStringLiteral("videoonly.mkv"));
        QCOMPARE(FixtureBuilder::Run(FixtureBuilder::Tool(QStringLiteral("mkvmerge")),
                                     {QStringLiteral("-o"), FVideoOnly, QStringLiteral("-A"), FVideo})
                     .ExitCode,
                 0);
    }

    void init()
    {
        // Each test starts from default settings with CollectFolders off, and with no last list or
        // settings file left by the test before. It then gets a fresh log object.
        CurrentSettings() = TSettingsValues();
        CurrentSettings().CollectFolders = false;
        QFile::remove(TAppPaths::LastListFileName());
        QFile::remove(TAppPaths::SettingsFileName());
        FLog = std::make_unique<TAppLog>(TAppPaths::LogFileName());
    }

    void cleanup() { FLog.reset(); }

    void AddsOneFileWithItsFacts_data()
    {
        QTest::addColumn<QString>("Source");
        QTest::addColumn<QString>("Format");
        // Of the tag written at level 50, which mkvextract gives back without a level: whatever the
        // configured default levels, it is level 50 again, as Matroska defines.
        QTest::addColumn<QString>("Level");
        QTest::addColumn<bool>("Tagged");
        // Subtitles alone expect an empty format string. The untagged row's Level is never used,
        // because the tag lookup runs only when Tagged is true.
        QTest::newRow("video and audio") << "video" << "Matroska Video & Audio" << "50" << true;
        QTest::newRow("video only") << "videoonly" << "Matroska Video" << "50" << true;
        QTest::newRow("audio only") << "audio" << "Matroska Audio" << "50" << true;
        QTest::newRow("subtitles only") << "subtitles" << "" << "50" << true;
        QTest::newRow("no tags") << "untagged" << "Matroska Video & Audio" << "" << false;
    }
    void AddsOneFileWithItsFacts()
    {
        QFETCH(QString, Source);
        QFETCH(QString, Format);
        QFETCH(QString, Level);
        QFETCH(bool, Tagged);
        const QMap<QString, QString> Sources{{"video", FVideo}, {"videoonly", FVideoOnly}, {"audio", FAudio},
                                             {"subtitles", FSubtitles}, {"untagged", FUntagged}};
        const QString FileName = Sources.value(Source);
        // Values other than the shipped ones would show if a setting were used.
        CurrentSettings().DefaultTargetTypeVideo = QStringLiteral("60");
        CurrentSettings().DefaultTargetTypeAudio = QStringLiteral("20");
        auto Main = MakeMain();
        QVERIFY(Main->AddFileToList(FileName));

        // The item store and the model must agree, one entry each.
        QCOMPARE(Main->StreamList->Count(), 1);
        QCOMPARE(Main->StreamListModel->rowCount(), 1);
        const TStreamItem *Item = Main->StreamListModel->ItemAt(0);
        QVERIFY(Item);
        QCOMPARE(Item->FileName, FileName);
        QCOMPARE(Item->FormatString, Format);
        QCOMPARE(Item->MKVTags->Loaded, Tagged);
        if (Tagged) {
            // The tag must be found again at level 50, the level Matroska gives a tag read back
            // without one.
            QVERIFY(Item->MKVTags->FindRootTagByName(QStringLiteral("TITLE"), Level));
            QCOMPARE(LogCount(QStringLiteral("Successfuly loaded MKV tags from file: ") + FileName), 1);
        } else {
            QCOMPARE(LogCount(QStringLiteral("No MKV tags found in file: ") + FileName), 1);
        }
        QCOMPARE(LogCount(QStringLiteral("Loading of file successful: ") + FileName), 1);
        // Status panel 1 carries the entry count in the form "N files".
        QCOMPARE(Main->StatusBarPanels[1]->text(), QStringLiteral("1 files"));

        // The fixtures are short, so a play time outside this range means the value was not read.
        QVERIFY(Item->PlayTime > 0.5 && Item->PlayTime < 2);
        const qint64 Size = GetFileSizeOf(FileName);
        // Rounded bit rate: dividing by 125 is the same as multiplying by 8 and dividing by 1000.
        // For example, 250000 bytes over a play time of 1.0 gives 250000 / 125 + 0.5, which
        // truncates to 2000.
        QCOMPARE(Item->BitRate, int(double(Size) / (Item->PlayTime * 125) + 0.5));
    }

    void RefusesMissingAndListedNamesButNotOtherCase()
    {
        const QString Folder = NewFolder(QStringLiteral("case"));
        const QString Lower = CopyTo(FUntagged, Folder, QStringLiteral("show.mkv"));
        // On a case-sensitive file system, show.mkv and Show.mkv are two files, and both may
        // enter.
        const QString Upper = CopyTo(FUntagged, Folder, QStringLiteral("Show.mkv"));
        const QString Missing = Folder + QStringLiteral("/gone.mkv");
        auto Main = MakeMain();
        QVERIFY(Main->AddFileToList(Lower));
        QVERIFY(!Main->AddFileToList(Lower));
        QVERIFY(Main->AddFileToList(Upper)); // another file on this system
        QVERIFY(!Main->AddFileToList(Missing));
        // A folder name reaches the same "doesn't exists" refusal as a missing file.
        QVERIFY(!Main->AddFileToList(Folder)); // a folder is no file
        QCOMPARE(ListedNames(*Main), (QStringList{Lower, Upper}));
        QCOMPARE(Main->StreamList->Count(), 2);
        QCOMPARE(LogCount(QStringLiteral("Error loading, file already loaded: ") + Lower), 1);
        QCOMPARE(LogCount(QStringLiteral("Error loading, file doesn't exists: ") + Missing), 1);
        QCOMPARE(LogCount(QStringLiteral("Error loading, file doesn't exists: ") + Folder), 1);
        QVERIFY(Main->FileAlreadyOnList(Upper));
        // The list lookup is case-sensitive too: an all-capitals spelling of a listed name is not
        // taken as listed.
        QVERIFY(!Main->FileAlreadyOnList(Folder + QStringLiteral("/SHOW.MKV")));
    }

    void NonMatroskaFileIsListedWithoutFacts()
    {
        // Added as a file without tags: the user sees it and can take it out again.
        const QString Fake = FBuilder->WriteText(QStringLiteral("fake.mkv"), QStringLiteral("not a Matroska file\n"));
        auto Main = MakeMain();
        // A file that is not Matroska is still accepted, so the user can see it and remove it.
        QVERIFY(Main->AddFileToList(Fake));
        const TStreamItem *Item = Main->StreamListModel->ItemAt(0);
        QVERIFY(Item);
        QVERIFY(!Item->MKVTags->Loaded);
        QCOMPARE(Item->FormatString, QString());
        QCOMPARE(Item->PlayTime, 0.0);
        // With a play time of 0, the bit rate stays 0 instead of coming from a division by zero.
        QCOMPARE(Item->BitRate, 0); // no play time, no bit rate
        QCOMPARE(LogCount(QStringLiteral("No MKV tags found in file: ") + Fake), 1);
    }

    void FolderQuestionAndAnswers_data()
    {
        QTest::addColumn<int>("Answer");
        QTest::addColumn<int>("Added");
        // Yes walks the sub-folder (3 + 2 files), No takes the top folder only (3), and Cancel
        // adds nothing. The question always counts all 5.
        QTest::newRow("yes: all sub-folders") << int(IDialogs::dbYes) << 5;
        QTest::newRow("no: the folder only") << int(IDialogs::dbNo) << 3;
        QTest::newRow("cancel") << int(IDialogs::dbCancel) << 0;
    }
    void FolderQuestionAndAnswers()
    {
        QFETCH(int, Answer);
        QFETCH(int, Added);
        const QString Folder = MakeTree(QStringLiteral("tree"));
        auto Main = MakeMain();
        TScriptedDialogs Dialogs;
        Dialogs.Buttons << IDialogs::TButton(Answer);
        Main->DirOpen(Folder);
        QCOMPARE(Dialogs.Asked, QStringList{QStringLiteral("Confirmation: ") + Folder +
                                            QStringLiteral("\r\ncontains 5 Matroska files.\r\nRecurse all subfolders?")});
        QCOMPARE(Main->StreamListModel->rowCount(), Added);
        QCOMPARE(Main->StatusBarPanels[1]->text(), QString::number(Added) + QStringLiteral(" files"));
        // The maximum is checked only when something ran. After every answer, cancel included, the
        // bar must be back at 0 and no override cursor may remain.
        if (Answer != IDialogs::dbCancel)
            QCOMPARE(Main->ProgressBar->maximum(), 100);
        QCOMPARE(Main->ProgressBar->value(), 0);
        QVERIFY(!QApplication::overrideCursor());
    }

    void FileTypeNarrowsTheCountAndTheKindWord()
    {
        const QString Folder = MakeTree(QStringLiteral("tree-mkv"));
        auto Main = MakeMain();
        // Type index 1 narrows both the count and the wording to "MKV video". Only a.mkv and c.MKV
        // match, so the extension is compared without regard to case.
        Main->ComboBoxBrowserFileTypes->setCurrentIndex(1);
        TScriptedDialogs Dialogs;
        Dialogs.Buttons << IDialogs::dbYes;
        Main->DirOpen(Folder);
        QCOMPARE(Dialogs.Asked.value(0), QStringLiteral("Confirmation: ") + Folder +
                                             QStringLiteral("\r\ncontains 2 MKV video files.\r\nRecurse all subfolders?"));
        QCOMPARE(Main->StreamListModel->rowCount(), 2); // a.mkv and c.MKV
    }

    void StopEndsARecursiveAddBeforeTheNextEntry()
    {
        const QString Folder = MakeTree(QStringLiteral("tree-stop"));
        auto Main = MakeMain();
        // Pressed while the second file lets events run, as a user would between two files.
        connect(Main->ProgressBar, &QProgressBar::valueChanged, Main.get(), [&Main](int Value) {
            if (Value == 2)
                QTimer::singleShot(0, Main.get(), [&Main] { Main->Command(QStringLiteral("Stop processing"))->trigger(); });
        });
        TScriptedDialogs Dialogs;
        Dialogs.Buttons << IDialogs::dbYes;
        Main->DirOpen(Folder);
        QCOMPARE(Main->StreamListModel->rowCount(), 2);
        // The run ends with the flag cleared, so the next one is not stopped before it starts.
        QVERIFY(!Main->CancelProcessing);
        // The stop is told, so the status does not just rest on the last file added.
        QCOMPARE(LogCount(QStringLiteral("Adding files stopped: 2 of 5 added.")), 1);
        // The stop message must be the last line, after the lines of the last file added, so the
        // log does not end as if the add had finished.
        QVERIFY(LogTexts().last().endsWith(QStringLiteral(" Adding files stopped: 2 of 5 added.")));
        QCOMPARE(Main->LabelStatus->text(), QStringLiteral("Adding files stopped: 2 of 5 added."));
        // A later add must not start out stopped by a flag left from the earlier run.
        Main->ToolButtonAddClick();
        QVERIFY(!Main->CancelProcessing);
    }

    // A second add of many files started while one runs is refused, so it cannot reset the
    // first one's stop request.
    void SecondAddDuringAnAddIsRefused()
    {
        const QString Folder = MakeTree(QStringLiteral("tree-nested"));
        const QString Extra = CopyTo(FUntagged, NewFolder(QStringLiteral("nested-extra")), QStringLiteral("x.mkv"));
        // The last list names Extra, so a refused LoadLastStreamList shows as Extra missing from
        // the list.
        QVERIFY(WriteBytes(TAppPaths::LastListFileName(), Utf16File({Extra})));
        auto Main = MakeMain();
        connect(Main->ProgressBar, &QProgressBar::valueChanged, Main.get(), [&Main](int Value) {
            // Called directly inside the run at value 1: first the stop request, then the two
            // attempts to start another add. If either attempt had run, Extra would be listed or a
            // second folder question asked.
            if (Value == 1) {
                Main->Command(QStringLiteral("Stop processing"))->trigger();
                Main->LoadLastStreamList();
                Main->ToolButtonAddClick();
            }
        });
        TScriptedDialogs Dialogs;
        Dialogs.Buttons << IDialogs::dbYes;
        Main->DirOpen(Folder);
        // Only the first file entered, so the stop requested before the refused attempts still
        // held.
        QCOMPARE(Main->StreamListModel->rowCount(), 1);
        QVERIFY(!ListedNames(*Main).contains(Extra));
        QCOMPARE(Dialogs.Asked.size(), 1); // no second folder question
        QVERIFY(!Main->CancelProcessing);
        // With the run over, the same call loads the last list and Extra enters.
        Main->LoadLastStreamList(); // allowed again once the add is over
        QVERIFY(ListedNames(*Main).contains(Extra));
    }

    // While files are being added, nothing may take entries out of the list under the run.
    void ListChangesAreRefusedDuringARun()
    {
        const QString Folder = MakeTree(QStringLiteral("tree-guard"));
        auto Main = MakeMain();
        TScriptedDialogs Dialogs;
        Dialogs.Buttons << IDialogs::dbYes;
        bool Checked = false;
        // Checked makes the deferred check run once even if the bar reports 2 again. It also
        // proves the check ran at all.
        connect(Main->ProgressBar, &QProgressBar::valueChanged, Main.get(), [&](int Value) {
            if (Value != 2 || Checked)
                return;
            Checked = true;
            // Deferred so it runs from the add's own event processing, as a user's click would,
            // while the run is still going.
            QTimer::singleShot(0, Main.get(), [&] {
                QVERIFY(!Main->Command(QStringLiteral("Clear"))->isEnabled());
                QVERIFY(!Main->Command(QStringLiteral("Open..."))->isEnabled());
                const int Before = Main->StreamListModel->rowCount();
                QVERIFY(Before > 0);
                Main->Command(QStringLiteral("Clear"))->trigger();
                Main->RemoveAllStreams();
                // Each way of taking entries out is tried directly as well as through the disabled
                // command. The row count afterwards shows that all of them were refused.
                Main->RemoveSelectedEntries({0});
                Main->ListDeleteFiles({0});
                QCOMPARE(Main->StreamListModel->rowCount(), Before);
            });
        });
        Main->DirOpen(Folder);
        QVERIFY(Checked);
        QCOMPARE(Main->StreamListModel->rowCount(), 5);
        // Each refusal writes its own reason once.
        QCOMPARE(LogCount(QStringLiteral("Clearing the list is not possible while files are being processed; press Stop first.")), 1);
        QCOMPARE(LogCount(QStringLiteral("Removing entries is not possible while files are being processed; press Stop first.")), 1);
        QCOMPARE(LogCount(QStringLiteral("Deleting files is not possible while files are being processed; press Stop first.")), 1);
        // The only question was the folder question, so the refused delete never reached its
        // confirmation.
        QVERIFY(Dialogs.Asked.size() == 1); // no delete question was asked
        QVERIFY(Main->Command(QStringLiteral("Clear"))->isEnabled());
        QVERIFY(Main->Command(QStringLiteral("Open..."))->isEnabled());
        Main->RemoveAllStreams();
        QCOMPARE(Main->StreamListModel->rowCount(), 0);
    }

    // A tool hung on a file is stopped at its deadline and reported with the file's name; the
    // window goes on, and the entry whose load failed cannot be saved over the file.
    void AHungToolIsStoppedAtItsDeadline()
    {
        const QString Hung = FData->filePath(QStringLiteral("hung-mkvinfo"));
        {
            QFile Script(Hung);
            QVERIFY(Script.open(QIODevice::WriteOnly));
            Script.write("#!/bin/sh\necho 'reading the first cluster' >&2\nsleep 60\necho finished\n");
        }
        // Owner-only read, write and execute, so the shell script can be started.
        QVERIFY(QFile::setPermissions(Hung, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QString RealInfo = MKVInfoPath;
        const int RealDeadline = ReadingToolDeadlineMs;
        MKVInfoPath = Hung;
        // With a 500 ms deadline against a 60 s sleep, only the deadline can end the tool while
        // the test runs.
        ReadingToolDeadlineMs = 500;
        const QString File = CopyTo(FVideo, NewFolder(QStringLiteral("hung")), QStringLiteral("v.mkv"));
        const QByteArray Before = ReadBytes(File);
        auto Main = MakeMain();
        bool TimerRan = false;
        // A zero timer runs only if events are processed. The window must therefore run its loop
        // while it waits on the tool inside AddFileToList.
        QTimer::singleShot(0, Main.get(), [&TimerRan] { TimerRan = true; });
        const bool Added = Main->AddFileToList(File);
        // Both globals are restored straight after the call, before any check that could leave the
        // test early, so the tests after it use the real tool and deadline.
        MKVInfoPath = RealInfo;
        ReadingToolDeadlineMs = RealDeadline;
        QVERIFY(Added);
        QVERIFY(TimerRan); // the window took its events again
        // The report names the file, the stop, the tool and what it wrote to stderr.
        QCOMPARE(LogCount(QStringLiteral("Error while loading tags: ") + File +
                          QStringLiteral(", The tool did not finish in time and was stopped. (hung-mkvinfo said: "
                                         "reading the first cluster)")),
                 1);
        TStreamItem *Item = Main->StreamList->Find(File);
        QVERIFY(Item);
        // The entry whose tag load failed refuses to save, and the file's bytes stay exactly as
        // they were.
        QVERIFY(Item->MKVTags->SaveToFile(File) != mkvrcSuccess);
        QCOMPARE(ReadBytes(File), Before);
    }

    // A picture still being made when the window goes is dropped, never delivered to freed memory
    // (the address sanitizer fails the run otherwise).
    void PictureAnsweringAClosedWindowIsDropped()
    {
        // Three rounds give a picture still being made several chances to arrive after its window
        // has been destroyed.
        for (int Round = 0; Round < 3; ++Round) {
            auto Main = MakeMain();
            QVERIFY(Main->AddFileToList(FUntagged)); // a video without cover: a frame is grabbed
            Main.reset();
            // The wait lets late results be delivered after the window is gone. A delivery into
            // the freed window fails the run under the address sanitizer.
            QTest::qWait(50);
        }
    }

    // Closing the window in the middle of a folder add ends the add, as Stop does.
    void ClosingEndsARecursiveAdd()
    {
        const QString Folder = MakeTree(QStringLiteral("tree-close"));
        auto Main = MakeMain();
        // Shown, so that close() visibly hides the window and the last check means something.
        Main->show();
        connect(Main->ProgressBar, &QProgressBar::valueChanged, Main.get(), [&Main](int Value) {
            // Closed as the file's turn begins: the add takes it at that file whichever way it
            // runs its events.
            if (Value == 1)
                Main->close();
        });
        TScriptedDialogs Dialogs;
        Dialogs.Buttons << IDialogs::dbYes;
        Main->DirOpen(Folder);
        QCOMPARE(Main->StreamListModel->rowCount(), 1);
        QVERIFY(!Main->isVisible());
    }

    void BadFoldersAreLoggedAndTheRestGoesOn()
    {
        const QString Folder = MakeTree(QStringLiteral("tree-bad"));
        // A folder holding one Matroska file. With its permissions cleared below, its file may
        // neither be counted nor added.
        const QString Locked = Folder + QStringLiteral("locked");
        CopyTo(FUntagged, Locked, QStringLiteral("hidden.mkv"));
        // sub/loop points back to the top folder, so a walk that followed it would reach every
        // file a second time.
        QVERIFY(QFile::link(Folder, Folder + QStringLiteral("sub/loop"))); // leads back up
        // An empty permission set: no read, write or search bit for anyone.
        QFile::setPermissions(Locked, QFileDevice::Permissions());
        auto Main = MakeMain();
        TScriptedDialogs Dialogs;
        Dialogs.Buttons << IDialogs::dbYes;
        {
            // The capabilities are dropped only for this block, which covers the probe and the
            // folder add.
            TWithoutDacCapabilities Restricted;
            if (CanList(Locked)) {
                // Permissions are restored before the skip so that the temporary root can still be
                // removed.
                QFile::setPermissions(Locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                QSKIP("this process reads folders without permission (root with its capabilities kept)");
            }
            // The walk runs inside the block, so root too is refused by the locked folder.
            Main->DirOpen(Folder);
        }
        QFile::setPermissions(Locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(Dialogs.Asked.value(0), QStringLiteral("Confirmation: ") + Folder +
                                             QStringLiteral("\r\ncontains 5 Matroska files.\r\nRecurse all subfolders?"));
        // 3 top files and 2 in sub, each once: the locked folder gave none and the loop added
        // nothing.
        QCOMPARE(Main->StreamListModel->rowCount(), 5); // each file once, despite the loop
        QCOMPARE(LogCount(QStringLiteral("Error while reading folder: ") + Locked + QStringLiteral("/, Permission denied")), 1);
        // The loop is named by its link path and reported as already walked.
        QCOMPARE(LogCount(QStringLiteral("Error while reading folder: ") + Folder +
                          QStringLiteral("sub/loop/, already walked (a link leads back to it)")),
                 1);
    }

    void FileVanishingAfterTheCountIsLogged()
    {
        const QString Folder = NewFolder(QStringLiteral("vanish"));
        QStringList Files;
        for (const char *Name : {"x.mkv", "y.mkv", "z.mkv"})
            Files << CopyTo(FUntagged, Folder, QString::fromLatin1(Name));
        auto Main = MakeMain();
        // Gone once the walk has listed the folder and is about to add its first file.
        connect(Main->ProgressBar, &QProgressBar::valueChanged, Main.get(), [&Files](int Value) {
            if (Value == 1)
                for (const QString &File : std::as_const(Files))
                    QFile::remove(File);
        });
        TScriptedDialogs Dialogs;
        // No keeps the add to this one folder, which holds all three files.
        Dialogs.Buttons << IDialogs::dbNo;
        Main->DirOpen(Folder + QLatin1Char('/'));
        QCOMPARE(Dialogs.Asked.size(), 1);
        // None of the counted files entered, and each is reported as missing by its own name.
        QCOMPARE(Main->StreamListModel->rowCount(), 0);
        for (const QString &File : std::as_const(Files))
            QCOMPARE(LogCount(QStringLiteral("Error loading, file doesn't exists: ") + File), 1);
    }

    void LastListRoundTrip()
    {
        const QString Folder = NewFolder(QStringLiteral("lastlist"));
        const QString First = CopyTo(FUntagged, Folder, QStringLiteral("first.mkv"));
        // A name with a non-ASCII letter checks that it survives the UTF-16 list file on the way
        // in and out.
        const QString Second = CopyTo(FUntagged, Folder, QStringLiteral("second ü.mkv"));
        const QString Missing = Folder + QStringLiteral("/missing.mkv");
        // The missing name in the middle counts as failed but does not stop the two names around
        // it.
        QVERIFY(WriteBytes(TAppPaths::LastListFileName(), Utf16File({First, Missing, Second})));
        {
            auto Main = MakeMain();
            Main->LoadLastStreamList();
            QCOMPARE(ListedNames(*Main), (QStringList{First, Second}));
            QCOMPARE(LogCount(QStringLiteral("Successfully loaded 2 entries (1 failed).")), 1);
            // The bar's maximum is 100 after the load, as after a folder add.
            QCOMPARE(Main->ProgressBar->maximum(), 100);
            // Removed while the window is open. The list saved on close leaves it out and counts
            // it as failed.
            QVERIFY(QFile::remove(First)); // gone before the program closes
        }
        QCOMPARE(ReadBytes(TAppPaths::LastListFileName()), Utf16File({Second}));
        QCOMPARE(LogCount(QStringLiteral("Successfully saved list, 1 entries (1 failed).")), 1);
    }

    // Stopped during the start-up load of the last list, the names it did not reach yet stay in
    // the list file for the next start; clearing the list drops them with the rest.
    void StopDuringTheLastListLoadKeepsTheRest_data()
    {
        QTest::addColumn<bool>("Clear");
        QTest::newRow("closed after the stop") << false;
        QTest::newRow("cleared, then closed") << true;
    }
    void StopDuringTheLastListLoadKeepsTheRest()
    {
        QFETCH(bool, Clear);
        const QString Folder = NewFolder(QStringLiteral("laststop"));
        QStringList Files;
        // Five files, with name 5 missing. The list file holds six names, the fifth one missing.
        for (const char *Name : {"1.mkv", "2.mkv", "3.mkv", "4.mkv", "6.mkv"})
            Files << CopyTo(FUntagged, Folder, QString::fromLatin1(Name));
        const QString Missing = Folder + QStringLiteral("/5.mkv");
        QVERIFY(WriteBytes(TAppPaths::LastListFileName(),
                           Utf16File({Files[0], Files[1], Files[2], Files[3], Missing, Files[4]})));
        {
            auto Main = MakeMain();
            connect(Main->ProgressBar, &QProgressBar::valueChanged, Main.get(), [&Main](int Value) {
                // The stop at value 2 ends the load after two entries, leaving four names it never
                // reached.
                if (Value == 2)
                    Main->Command(QStringLiteral("Stop processing"))->trigger();
            });
            Main->LoadLastStreamList();
            QCOMPARE(ListedNames(*Main), (QStringList{Files[0], Files[1]}));
            QCOMPARE(LogCount(QStringLiteral("Adding files stopped: 2 of 6 added.")), 1);
            QCOMPARE(LogCount(QStringLiteral("Successfully loaded 2 entries (0 failed).")), 1);
            // A name among those not reached is added by hand, so the saved list must not hold it
            // twice.
            QVERIFY(Main->AddFileToList(Files[3])); // one of the rest, added by hand meanwhile
            if (Clear)
                Main->Command(QStringLiteral("Clear"))->trigger();
        }
        if (Clear) {
            QVERIFY(!QFile::exists(TAppPaths::LastListFileName()));
            return;
        }
        // Listed entries come first in list order, then the names not reached in their file order,
        // leaving out Files[3] because it is already listed. The missing name is not written.
        QCOMPARE(ReadBytes(TAppPaths::LastListFileName()), Utf16File({Files[0], Files[1], Files[3], Files[2], Files[4]}));
        // 5 names are written, and the missing name counts as the 1 that failed.
        QCOMPARE(LogCount(QStringLiteral("Successfully saved list, 5 entries (1 failed).")), 1);
    }

    // One file is one entry whatever way it was named: names from the command line and the last
    // list are made absolute before they enter the list, and the last list stores them so.
    void RelativeNamesEnterAsAbsolute()
    {
        const QString Folder = NewFolder(QStringLiteral("relative"));
        const QString First = CopyTo(FUntagged, Folder, QStringLiteral("first.mkv"));
        const QString Second = CopyTo(FUntagged, Folder, QStringLiteral("second.mkv"));
        // The last list holds relative names. The second passes through a folder "none" that does
        // not exist and must still come out as Second.
        QVERIFY(WriteBytes(TAppPaths::LastListFileName(),
                           Utf16File({QStringLiteral("first.mkv"), QStringLiteral("./none/../second.mkv")})));
        const QString Previous = QDir::currentPath();
        // Relative names resolve against the working folder, which is set to the test folder for
        // the window's lifetime and restored after it.
        QDir::setCurrent(Folder);
        {
            // The command line names Second in two spellings and First through a parent-folder
            // path with a doubled slash. All three resolve to names already loaded from the last
            // list.
            auto Main = MakeMain({QStringLiteral("second.mkv"), Second, QStringLiteral("../relative//first.mkv")});
            Main->show();
            // The wait ends once the last command-line name has been refused, so all start-up
            // loading is over.
            QTRY_COMPARE_WITH_TIMEOUT(LogCount(QStringLiteral("Error loading, file already loaded: ") + First), 1, 10000);
            QCOMPARE(ListedNames(*Main), (QStringList{First, Second}));
            // Second is refused twice, once for its relative spelling and once for its absolute
            // one.
            QCOMPARE(LogCount(QStringLiteral("Error loading, file already loaded: ") + Second), 2);
            QCOMPARE(LogCount(QStringLiteral("Successfully loaded 2 entries (0 failed).")), 1);
            Main->close();
        }
        QDir::setCurrent(Previous);
        // Stored absolute, in the order they entered.
        QCOMPARE(ReadBytes(TAppPaths::LastListFileName()), Utf16File({First, Second}));
    }

    // A season's episodes are shown by the browser and enter the list in a file manager's order,
    // whatever order the file system lists them in; sub-folders come first.
    void EpisodesEnterInTheBrowsersOrder()
    {
        const QString Folder = NewFolder(QStringLiteral("season"));
        QStringList Episodes;
        for (int Episode = 1; Episode <= 12; ++Episode)
            Episodes << Folder + (Episode % 2 ? QStringLiteral("/Show S01E%1.mkv") : QStringLiteral("/show s01e%1.MKV")).arg(Episode);
        // Copied in a shuffled order, so the creation order does not give the expected order.
        for (const int Index : {9, 0, 11, 1, 10, 2, 5, 3, 8, 4, 7, 6})
            CopyTo(FUntagged, Folder, QFileInfo(Episodes.at(Index)).fileName());
        const QString Extra = CopyTo(FUntagged, Folder + QStringLiteral("/Extras"), QStringLiteral("making of.mkv"));
        auto Main = MakeMain();
        Main->SetBrowserFolder(Folder);
        TBrowserFileModel *Model = Main->ShellListModel;
        const QModelIndex Root = Main->ShellListViewBrowser->rootIndex();
        // Waits because the browser model fills in the background: 12 episodes and the Extras
        // folder.
        QTRY_COMPARE(Model->rowCount(Root), 13);
        QStringList Shown;
        for (int Row = 0; Row < Model->rowCount(Root); ++Row)
            Shown << Model->filePath(Model->index(Row, 0, Root));
        // The sub-folder first, then the episodes in the order built above.
        QCOMPARE(Shown, QStringList{Folder + QStringLiteral("/Extras")} + Episodes);

        TScriptedDialogs Dialogs;
        Dialogs.Buttons << IDialogs::dbYes;
        // With nothing selected, the add takes the browser's folder, and its Yes answer takes in
        // Extras as well, ahead of the episodes.
        Main->ToolButtonAdd->click(); // nothing selected: the browser's folder
        QCOMPARE(ListedNames(*Main), QStringList{Extra} + Episodes);
    }

    // "Open" and "Open Containing Folder" say so when the desktop has no program for them.
    void OpeningWithoutAnApplicationSaysSo_data()
    {
        QTest::addColumn<QString>("Command");
        QTest::addColumn<bool>("Handled");
        QTest::addColumn<bool>("Folder");
        // Each command runs both with a catching handler and with none. The folder command must
        // open the file's folder, not the file.
        QTest::newRow("open, a program takes it") << "Open" << true << false;
        QTest::newRow("open, no program") << "Open" << false << false;
        QTest::newRow("folder, a program takes it") << "Open Containing Folder" << true << true;
        QTest::newRow("folder, no program") << "Open Containing Folder" << false << true;
    }
    void OpeningWithoutAnApplicationSaysSo()
    {
        QFETCH(QString, Command);
        QFETCH(bool, Handled);
        QFETCH(bool, Folder);
        const QString Directory = NewFolder(QStringLiteral("open-with"));
        // A space and an ampersand in the name must reach the handler intact, inside a file URL.
        const QString File = CopyTo(FUntagged, Directory, QStringLiteral("clip & co.mkv"));
        const QString Target = Folder ? Directory : File;
        auto Main = MakeMain();
        QVERIFY(Main->AddFileToList(File));
        TUrlCatcher Catcher;
        if (Handled)
            QDesktopServices::setUrlHandler(QStringLiteral("file"), &Catcher, "Open");
        TScriptedDialogs Dialogs;
        Main->EntryContextCommand(0, Command);
        // Unset straight after the command, before Catcher leaves scope, so no later call reaches
        // the destroyed object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        if (Handled) {
            QCOMPARE(Catcher.Opened, QList<QUrl>{QUrl::fromLocalFile(Target)});
            QCOMPARE(Dialogs.Asked, QStringList());
        } else {
            QCOMPARE(Dialogs.Asked, QStringList{QStringLiteral("Warning: No application is set up to open this ") +
                                                (Folder ? QStringLiteral("folder") : QStringLiteral("file")) +
                                                QStringLiteral(":\r\n") + Target});
        }
        // Opening, successful or not, leaves the list unchanged.
        QCOMPARE(ListedNames(*Main), QStringList{File});
    }

    // A file whose name is not UTF-8 is reported for what is wrong with it, not as missing,
    // whether it comes from a folder, the command line or a drop; the files beside it enter.
    void NameThatIsNoUtf8IsReported_data()
    {
        QTest::addColumn<QString>("Source");
        QTest::newRow("folder walk") << "folder";
        QTest::newRow("command line") << "command line";
        QTest::newRow("dropped") << "drop";
    }
    void NameThatIsNoUtf8IsReported()
    {
        QFETCH(QString, Source);
        const QString Folder = NewFolder(QStringLiteral("latin1 ") + Source);
        const QString Good = CopyTo(FUntagged, Folder, QStringLiteral("good.mkv"));
        // The name is built as raw bytes with a byte that is not valid UTF-8 on its own. Qt file
        // APIs taking a QString cannot make such a name.
        const QByteArray Latin1 = QFile::encodeName(Folder) + "/caf\xE9.mkv";
        const QString Staged = CopyTo(FUntagged, Folder, QStringLiteral("staged"));
        // The copy is made under a plain name and then renamed to the raw bytes. A file system
        // that refuses the name skips this row.
        if (std::rename(QFile::encodeName(Staged).constData(), Latin1.constData()) != 0)
            QSKIP("the file system here refuses names that are no UTF-8");
        // The report shows the bad byte as an escape, not as the program's "missing" text.
        const QString Expected = QStringLiteral("Error loading, file name is not valid UTF-8 and cannot be opened: ") +
                                 Folder + QStringLiteral("/caf\\xE9.mkv");
        std::unique_ptr<TFormMain> Main;
        TScriptedDialogs Dialogs;
        if (Source == QLatin1String("folder")) {
            Main = MakeMain();
            Dialogs.Buttons << IDialogs::dbNo;
            Main->DirOpen(Folder + QLatin1Char('/'));
            QCOMPARE(Dialogs.Asked.value(0), QStringLiteral("Confirmation: ") + Folder +
                                                 QStringLiteral("/\r\ncontains 2 Matroska files.\r\nRecurse all subfolders?"));
        } else if (Source == QLatin1String("command line")) {
            const QByteArray GoodBytes = QFile::encodeName(Good);
            // Raw bytes are passed through CommandLineArguments, as the program would get them
            // from the system.
            const char *const Arguments[] = {"velmora", Latin1.constData(), GoodBytes.constData()};
            Main = MakeMain(CommandLineArguments(3, Arguments));
            Main->show();
        } else {
            Main = MakeMain();
            Main->show();
            QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
            QMimeData Data;
            // The URI list percent-encodes the raw bytes, leaving "/" unencoded, then adds the
            // good file's URL.
            Data.setData(QStringLiteral("text/uri-list"),
                         "file://" + Latin1.toPercentEncoding("/") + "\r\n" + QUrl::fromLocalFile(Good).toEncoded() + "\r\n");
            // As a drag over the window ends: it enters, then drops.
            QDragEnterEvent Enter(QPoint(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Main.get(), &Enter);
            QVERIFY(Enter.isAccepted());
            QDropEvent Drop(QPointF(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Main.get(), &Drop);
            QVERIFY(Drop.isAccepted());
        }
        // Start-up and drop loads finish later, so the check waits up to 10 seconds for the good
        // file.
        QTRY_COMPARE_WITH_TIMEOUT(ListedNames(*Main), QStringList{Good}, 10000);
        QCOMPARE(LogCount(Expected), 1);
        QVERIFY(!TLogFile(TAppPaths::LogFileName()).ReadAll().contains(QStringLiteral("doesn't exists")));
        // Only the folder walk asks its question. The command line and the drop add without
        // asking.
        QCOMPARE(Dialogs.Asked.size(), Source == QLatin1String("folder") ? 1 : 0);
    }

    void NameWithLineBreakIsLeftOutOfTheLastList()
    {
        const QString Folder = NewFolder(QStringLiteral("linebreak"));
        const QString Plain = CopyTo(FUntagged, Folder, QStringLiteral("plain.mkv"));
        // A newline in the name. The copy must have worked, or the rest of the test means nothing.
        const QString Broken = CopyTo(FUntagged, Folder, QStringLiteral("two\nlines.mkv"));
        QVERIFY(!Broken.isEmpty());
        {
            auto Main = MakeMain();
            QVERIFY(Main->AddFileToList(Broken));
            QVERIFY(Main->AddFileToList(Plain));
        }
        // Saved on the window's close. The broken name is left out so that it cannot split into
        // two lines of the list file.
        QCOMPARE(ReadBytes(TAppPaths::LastListFileName()), Utf16File({Plain}));
        QCOMPARE(LogCount(QStringLiteral("Not saved in the list, the file name holds a line break: ") + Folder +
                          QStringLiteral("/two\\nlines.mkv")),
                 1);
        QCOMPARE(LogCount(QStringLiteral("Successfully saved list, 1 entries (1 failed).")), 1);
    }

    void ClosingWithAnEmptyListDeletesTheLastList()
    {
        // A last list from an earlier run. The window is opened and closed at once, with nothing
        // added.
        QVERIFY(WriteBytes(TAppPaths::LastListFileName(), Utf16File({QStringLiteral("/nowhere.mkv")})));
        MakeMain().reset();
        // Closing with an empty list deletes the file instead of saving an empty one.
        QVERIFY(!QFile::exists(TAppPaths::LastListFileName()));
        QVERIFY(!TLogFile(TAppPaths::LogFileName()).ReadAll().contains(QStringLiteral("Successfully saved list")));
    }

    void StartupLoadsTheLastListThenTheCommandLine_data()
    {
        QTest::addColumn<bool>("LoadLastList");
        QTest::newRow("setting on") << true;
        QTest::newRow("setting off") << false;
    }
    void StartupLoadsTheLastListThenTheCommandLine()
    {
        QFETCH(bool, LoadLastList);
        const QString Folder = NewFolder(QStringLiteral("startup"));
        const QString FromList = CopyTo(FUntagged, Folder, QStringLiteral("listed.mkv"));
        // A .txt name from the command line still enters, so that route does not check the
        // extension.
        const QString FromCommandLine = CopyTo(FUntagged, Folder, QStringLiteral("argument.txt")); // any extension
        QVERIFY(WriteBytes(TAppPaths::LastListFileName(), Utf16File({FromList})));
        CurrentSettings().LoadLastListOnStartup = LoadLastList;
        auto Main = MakeMain({FromCommandLine, FromList});
        Main->show();
        // With the setting on, the last list comes first and its file named again on the command
        // line is refused as a duplicate. With it off, the command-line order stands.
        const QStringList Expected = LoadLastList ? QStringList{FromList, FromCommandLine}
                                                  : QStringList{FromCommandLine, FromList};
        QTRY_COMPARE_WITH_TIMEOUT(ListedNames(*Main), Expected, 10000);
        Main->close();
    }

    // Closed during the start-up load of the last list, the window adds nothing more: the files
    // named on the command line are not loaded behind a window that is gone.
    void ClosingDuringTheStartupLoadAddsNothingMore()
    {
        const QString Folder = NewFolder(QStringLiteral("startup-close"));
        QStringList Listed;
        for (const char *Name : {"1.mkv", "2.mkv", "3.mkv"})
            Listed << CopyTo(FUntagged, Folder, QString::fromLatin1(Name));
        const QString FromCommandLine = CopyTo(FUntagged, Folder, QStringLiteral("argument.mkv"));
        QVERIFY(WriteBytes(TAppPaths::LastListFileName(), Utf16File(Listed)));
        CurrentSettings().LoadLastListOnStartup = true;
        // Three names in the last list and one on the command line, with last-list loading turned
        // on.
        auto Main = MakeMain({FromCommandLine});
        connect(Main->ProgressBar, &QProgressBar::valueChanged, Main.get(), [&Main](int Value) {
            // Closed as the first file's turn begins: the load takes it at that file, whenever its
            // next round of events comes.
            if (Value == 1)
                Main->close();
        });
        Main->show();
        // The load reports one entry, which is the signal that it ended at the close.
        QTRY_COMPARE_WITH_TIMEOUT(LogCount(QStringLiteral("Successfully loaded 1 entries (0 failed).")), 1, 20000);
        QVERIFY(!Main->isVisible());
        QCOMPARE(ListedNames(*Main), Listed.mid(0, 1));
        // The command-line file was never loaded behind the closed window.
        QCOMPARE(LogCount(QStringLiteral("Loading of file successful: ") + FromCommandLine), 0);
    }

    void DroppedFiles()
    {
        const QString Folder = NewFolder(QStringLiteral("drop"));
        // Mixed-case .MkV is accepted, since the extension is compared without regard to case.
        const QString Good = CopyTo(FUntagged, Folder, QStringLiteral("good.MkV"));
        const QString Text = CopyTo(FUntagged, Folder, QStringLiteral("video.avi"));
        // A folder whose name ends in .mkv must be refused as well.
        const QString FolderWithExtension = NewFolder(QStringLiteral("drop/Season.mkv"));
        auto Main = MakeMain();
        QVERIFY(Main->acceptDrops());
        TScriptedDialogs Dialogs;
        Main->DropFiles({Text, Good, FolderWithExtension});
        // Each refused drop raises its own error, in the order dropped. The good file between them
        // still enters.
        QCOMPARE(Dialogs.Asked, (QStringList{QStringLiteral("Error: ") + Text + QStringLiteral("\r\nFile format not supported."),
                                             QStringLiteral("Error: ") + FolderWithExtension +
                                                 QStringLiteral("\r\nFile format not supported.")}));
        QCOMPARE(ListedNames(*Main), QStringList{Good});
    }

    void OpenDialogAddsAnyExtension()
    {
        const QString Folder = NewFolder(QStringLiteral("open"));
        const QString Other = CopyTo(FUntagged, Folder, QStringLiteral("clip.webm"));
        const QString Matroska = CopyTo(FUntagged, Folder, QStringLiteral("clip.mkv"));
        auto Main = MakeMain();
        TScriptedDialogs Dialogs;
        // The scripted open dialog returns both files, the .webm first.
        Dialogs.Files << QStringList{Other, Matroska};
        Main->Command(QStringLiteral("Open..."))->trigger();
        // One open dialog was shown, and both of its files entered whatever their extensions.
        QCOMPARE(Dialogs.Asked, QStringList{QStringLiteral("Open: Open Matroska file...")});
        QCOMPARE(ListedNames(*Main), (QStringList{Other, Matroska}));
    }

    void RemovingEntries()
    {
        const QString Folder = NewFolder(QStringLiteral("remove"));
        QStringList Files;
        for (const char *Name : {"1.mkv", "2.mkv", "3.mkv", "4.mkv", "5.mkv"})
            Files << CopyTo(FUntagged, Folder, QString::fromLatin1(Name));
        auto Main = MakeMain();
        for (const QString &File : Files)
            QVERIFY(Main->AddFileToList(File));

        // Indexes in any order remove those rows, 1 and 3, and leave 0, 2 and 4. The files
        // themselves stay on disk.
        Main->RemoveSelectedEntries({3, 1});
        QCOMPARE(ListedNames(*Main), (QStringList{Files[0], Files[2], Files[4]}));
        QCOMPARE(Main->StreamList->Count(), 3); // the items went with their rows
        QCOMPARE(Main->StatusBarPanels[1]->text(), QStringLiteral("3 files"));
        QVERIFY(QFile::exists(Files[1]));

        TScriptedDialogs Dialogs;
        // Answers are taken in order: Cancel for the first delete, Yes for the second.
        Dialogs.Buttons << IDialogs::dbCancel << IDialogs::dbYes;
        Main->ListDeleteFiles({0, 2});
        // Cancel leaves both the rows and the files untouched.
        QCOMPARE(Main->StreamListModel->rowCount(), 3);
        QVERIFY(QFile::exists(Files[0]));
        Main->ListDeleteFiles({0, 2});
        QCOMPARE(Dialogs.Asked.value(1),
                 QStringLiteral("Confirmation: Are you sure you want to move selected 2 files to the trash?"));
        QCOMPARE(ListedNames(*Main), QStringList{Files[2]});
        QVERIFY(!QFile::exists(Files[0]) && !QFile::exists(Files[4]));
        // The trash lies under XDG_DATA_HOME as set in initTestCase. Trashed files keep their
        // names there.
        const QString Trash = FData->filePath(QStringLiteral("home/.local/share/Trash/files/"));
        QVERIFY(QFile::exists(Trash + QStringLiteral("1.mkv")));
        QVERIFY(QFile::exists(Trash + QStringLiteral("5.mkv")));

        // Files[1] was only removed from the list, so it can enter again, now as row 1.
        QVERIFY(Main->AddFileToList(Files[1]));
        Main->EntryContextCommand(1, QStringLiteral("Copy Path"));
        QCOMPARE(QGuiApplication::clipboard()->text(), Files[1]);
        QCOMPARE(Main->StreamListModel->rowCount(), 2);
        // The menu's "Move to Trash" asks as Ctrl+Delete does: Cancel keeps the file.
        Dialogs.Buttons << IDialogs::dbCancel << IDialogs::dbYes;
        Main->EntryContextCommand(1, QStringLiteral("Move to Trash"));
        QCOMPARE(Main->StreamListModel->rowCount(), 2);
        QVERIFY(QFile::exists(Files[1]));
        Main->EntryContextCommand(1, QStringLiteral("Move to Trash"));
        QCOMPARE(Dialogs.Asked.last(),
                 QStringLiteral("Confirmation: Are you sure you want to move selected 1 files to the trash?"));
        QCOMPARE(ListedNames(*Main), QStringList{Files[2]});
        QVERIFY(QFile::exists(Trash + QStringLiteral("2.mkv")));

        // A file removed behind the program's back goes with the menu's after-effect.
        QVERIFY(QFile::remove(Files[2]));
        // The context menu blocks until closed, so a timer closes whatever popup is open after 100
        // ms.
        QTimer::singleShot(100, [] {
            if (QWidget *Popup = QApplication::activePopupWidget())
                Popup->close();
        });
        // Showing the menu also drops an entry whose file has gone, leaving the list empty.
        Main->ShowEntryContextMenu(0, QPoint(20, 20));
        QCOMPARE(Main->StreamListModel->rowCount(), 0);

        QVERIFY(Main->AddFileToList(Files[3]));
        Main->Command(QStringLiteral("Clear"))->trigger();
        QCOMPARE(Main->StreamListModel->rowCount(), 0);
        // Clear empties both the model and the item store, and the status panel says "0 files".
        QCOMPARE(Main->StreamList->Count(), 0);
        QCOMPARE(Main->StatusBarPanels[1]->text(), QStringLiteral("0 files"));
    }

    // The list view's own keys and header click reach the intake through the window's wiring.
    void ViewKeysAndHeaderRemoveEntries()
    {
        const QString Folder = NewFolder(QStringLiteral("viewkeys"));
        QStringList Files;
        for (const char *Name : {"1.mkv", "2.mkv", "3.mkv"})
            Files << CopyTo(FUntagged, Folder, QString::fromLatin1(Name));
        auto Main = MakeMain();
        for (const QString &File : Files)
            QVERIFY(Main->AddFileToList(File));
        TStreamListView *View = Main->VirtualStringTreeStreamList;
        Main->show();
        QVERIFY(QTest::qWaitForWindowExposed(Main.get()));

        // Row 1 is selected through one of its cells, with the Rows flag taking the whole row.
        View->selectionModel()->select(Main->StreamListModel->index(1, 1),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The view's Delete key removes the entry from the list but keeps the file on disk.
        QTest::keyClick(View, Qt::Key_Delete);
        QCOMPARE(ListedNames(*Main), (QStringList{Files[0], Files[2]}));
        QVERIFY(QFile::exists(Files[1]));

        Main->Command(QStringLiteral("Select All"))->trigger();
        // Select All in the window marks both remaining rows in the view.
        QCOMPARE(View->selectionModel()->selectedRows().size(), 2);

        // The middle of the first column's header, measured in header viewport coordinates.
        const int X = View->header()->sectionViewportPosition(0) + View->header()->sectionSize(0) / 2;
        QTest::mouseClick(View->header()->viewport(), Qt::LeftButton, {}, QPoint(X, View->header()->height() / 2));
        // The test expects this click, with every row selected, to empty both the model and the
        // item store.
        QCOMPARE(Main->StreamListModel->rowCount(), 0);
        QCOMPARE(Main->StreamList->Count(), 0);
    }

    void BrowserPanel()
    {
        const QString Folder = MakeTree(QStringLiteral("browse"));
        auto Main = MakeMain();
        Main->SetBrowserFolder(Folder);
        // The folder is stored with its trailing slash, exactly as passed.
        QCOMPARE(Main->BrowserFolder(), Folder);
        const QModelIndex Root = Main->ShellListViewBrowser->rootIndex();
        TBrowserFileModel *Model = Main->ShellListModel;
        // The folder and the three Matroska files; the text file is not shown.
        QTRY_COMPARE(Model->rowCount(Root), 4);
        // Type index 2 keeps folders plus b.mka only.
        Main->ComboBoxBrowserFileTypes->setCurrentIndex(2);
        QTRY_COMPARE(Model->rowCount(Root), 2); // sub and b.mka
        Main->ComboBoxBrowserFileTypes->setCurrentIndex(0);
        QTRY_COMPARE(Model->rowCount(Root), 4);

        // Selected: one file and the sub-folder, which asks its own question.
        TScriptedDialogs Dialogs;
        Dialogs.Buttons << IDialogs::dbYes;
        // Selecting a file and a folder adds the file directly and asks about the folder on its
        // own.
        Main->ShellListViewBrowser->selectionModel()->select(Model->index(Folder + QStringLiteral("a.mkv")),
                                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Main->ShellListViewBrowser->selectionModel()->select(Model->index(Folder + QStringLiteral("sub")),
                                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Main->ToolButtonAdd->click();
        QCOMPARE(Dialogs.Asked, QStringList{QStringLiteral("Confirmation: ") + Folder +
                                            QStringLiteral("sub/\r\ncontains 2 Matroska files.\r\nRecurse all subfolders?")});
        // a.mkv plus the two files found in sub.
        QCOMPARE(Main->StreamListModel->rowCount(), 3);

        // Nothing selected: the browser's folder.
        Main->ShellListViewBrowser->clearSelection();
        // No keeps this add to the top folder. Its question still counts all five files below it.
        Dialogs.Buttons << IDialogs::dbNo;
        Main->ToolButtonAdd->click();
        QCOMPARE(Dialogs.Asked.value(1), QStringLiteral("Confirmation: ") + Folder +
                                             QStringLiteral("\r\ncontains 5 Matroska files.\r\nRecurse all subfolders?"));
        // a.mkv was already listed, so only b.mka and c.MKV join, making five.
        QCOMPARE(Main->StreamListModel->rowCount(), 5); // b.mka and c.MKV joined

        Main->RemoveAllStreams();
        // A double-click on a file adds it to the list.
        Main->ShellListViewBrowserDblClick(Model->index(Folder + QStringLiteral("c.MKV")));
        QCOMPARE(ListedNames(*Main), QStringList{Folder + QStringLiteral("c.MKV")});
        // A double-click on a folder opens it in the browser instead of adding it.
        Main->ShellListViewBrowserDblClick(Model->index(Folder + QStringLiteral("sub")));
        QCOMPARE(Main->BrowserFolder(), Folder + QStringLiteral("sub/"));
        // Back returns to the folder shown before the double-click.
        Main->ToolButtonBack->click();
        QCOMPARE(Main->BrowserFolder(), Folder);
    }
};

// QTEST_MAIN makes the QApplication that the windows, the clipboard and the desktop-services
// handler need.
QTEST_MAIN(TestIntake)
#include "tst_intake.moc"
