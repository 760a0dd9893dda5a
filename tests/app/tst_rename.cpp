// Rename by tags through its dialog, from the main window's command and in direct mode, on real
// files: what the dialog shows and keeps, files renamed on disk with nothing lost or replaced,
// and the list, the entry's document and the last list following the new names.
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TDirectMode.h"
#include "TDisplayScale.h"
#include "TFileIntake.h"
#include "TFormMain.h"
#include "TFormRename.h"
#include "TIniFile.h"
#include "TLogFile.h"
#include "TLongRun.h"
#include "TMKVTags.h"
#include "TPlainStreamListHost.h"
#include "TSettingsValues.h"

#include <QAction>
#include <QApplication>
#include <QRadioButton>
#include <QProgressBar>
#include <QPushButton>
#include <QListWidget>
#include <QLineEdit>
#include <QLabel>
#include <QComboBox>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// A control of a window by its object name; the test fails on a missing one at the first use.
template <class T>
T *Child(QObject &Window, const char *Name)
{
    // findChild searches the whole tree of children, so a control nested in group boxes is still
    // found by its object name alone.
    T *Found = Window.findChild<T *>(QString::fromLatin1(Name));
    // qFatal aborts the whole test program, not just the running test, so a renamed control stops
    // every test after it too.
    if (!Found)
        qFatal("no control %s", Name);
    return Found;
}

// The tests read level 70 as the show title, level 60 as the season number and the tag with empty
// targets as the episode; both %1 markers take the number, so for 2 the preset with four fields
// gives "The Show - 01 - 02 - Part 2.mkv" under the default padding.
QString EpisodeTags(int Episode)
{
    return QStringLiteral(
               "<?xml version=\"1.0\"?>\n<Tags>\n"
               "  <Tag><Targets><TargetTypeValue>70</TargetTypeValue></Targets>\n"
               "    <Simple><Name>TITLE</Name><String>The Show</String></Simple></Tag>\n"
               "  <Tag><Targets><TargetTypeValue>60</TargetTypeValue></Targets>\n"
               "    <Simple><Name>PART_NUMBER</Name><String>1</String></Simple></Tag>\n"
               "  <Tag><Targets/>\n"
               "    <Simple><Name>TITLE</Name><String>Part %1</String></Simple>\n"
               "    <Simple><Name>PART_NUMBER</Name><String>%1</String></Simple></Tag>\n"
               "</Tags>\n")
        .arg(Episode);
}

// QDir::System is included so that a named pipe is listed next to the regular files; the name sort
// is case sensitive, which puts "The Show - Part 1.mkv" before "broken.mkv".
QStringList FilesIn(const QString &Folder)
{
    return QDir(Folder).entryList(QDir::Files | QDir::System, QDir::Name);
}

} // namespace

// Each test renames copies inside its own temporary folder, so the three episodes made once in
// initTestCase stay untouched for later tests.
class TestRename : public QObject
{
    Q_OBJECT

    QTemporaryDir FData;
    // Makes the Matroska files from recipes; LastError explains an empty path returned by Make.
    FixtureBuilder Builder;
    QStringList Episodes; // the made files, copied into each test's folder

    // Copies of the episodes in a fresh folder, named S01E0n.mkv.
    QStringList Season(const QTemporaryDir &Dir, int Count)
    {
        // An empty list means a copy failed; callers compare the size with Count to catch it.
        QStringList Files;
        // Count may be at most 3, the number of episodes made; Episodes.at would be out of range
        // above that.
        for (int i = 0; i < Count; ++i) {
            // For i = 0 the name is "S01E01.mkv": width 2, padded with '0'.
            Files << Dir.filePath(QStringLiteral("S01E%1.mkv").arg(i + 1, 2, 10, QLatin1Char('0')));
            if (!QFile::copy(Episodes.at(i), Files.last()))
                return {};
        }
        return Files;
    }

private slots:
    // Runs once before all tests: settings, log and last-list files all end up in the temporary
    // data folder.
    void initTestCase()
    {
        QVERIFY(FData.isValid());
        TAppPaths::SetDataFolder(FData.path());
        SetToolPathsFromProgramFolder(QString());
        DisplayScale().SetScale(96);
        qputenv("XDG_CACHE_HOME", FData.filePath(QStringLiteral("cache")).toUtf8());
        // Episode i gets the tags of EpisodeTags(i), so e2.mkv carries "Part 2" and part number 2.
        for (int i = 1; i <= 3; ++i) {
            Episodes << Builder.Make({FixtureKind::VideoWithAudio, 1, QStringLiteral("e%1.mkv").arg(i), EpisodeTags(i), {}, {}});
            QVERIFY2(!Episodes.last().isEmpty(), qPrintable(Builder.LastError()));
        }
    }
    // Removing the settings file before each test lets every dialog start from its defaults, which
    // ControlsCaptionsAndHints checks and SettingsAreKept relies on.
    void init() { QFile::remove(TAppPaths::SettingsFileName()); }

    // The captions, hints, list sizes and defaults of a fresh dialog with no file names set.
    void ControlsCaptionsAndHints()
    {
        TPlainStreamListHost Host;
        TFormRename Form(Host, TAppPaths::SettingsFileName());
        const QList<QPair<QString, QString>> Texts{
            {"RadioButtonSkip", "Skip file"},
            {"RadioButtonAppendNumber", "Append number (n)"},
            {"LabelOriginalFileNameTag", "Original file name - %ORIGINALFILENAME%"},
            {"RadioButtonNoPadding", "No padding"},
            {"RadioButtonPadNumbers0", "'0' (2 characters)"},
            {"RadioButtonPadNumbers00", "'00' (3 characters)"},
            {"RadioButtonTagsFromVideo", "Video tags"},
            {"RadioButtonTagsFromAudio", "Audio tags"},
            {"CheckBoxNoChangeIfNoTags", "Skip files that have no tags at all"},
            {"Button1", "OK"},
            {"Button2", "Close"},
            {"GroupBoxIfExists", " If file name exists: "},
            {"GroupBoxOtherTags", " Other tags: "},
            {"GroupBoxPadding", " Pad numbers with a leading: "},
            {"GroupBoxTagsFrom", " Tags as from: "},
            {"LabelCurrentFileNameCaption", "Current file name:"},
            {"LabelNewFileNameCaption", "New file name:"},
            {"LabelTemplate", "Rename template:"},
            {"LabelAvailableTags", "Available tags:"},
            {"LabelPresets", "Presets:"}};
        for (const auto &[Name, Text] : Texts) {
            QObject *Control = Form.findChild<QObject *>(Name);
            QVERIFY2(Control, qPrintable(Name));
            // Group boxes have no "text" property, so an invalid QVariant sends the check to their
            // "title" instead.
            const QString Shown = Control->property("text").isValid() ? Control->property("text").toString()
                                                                      : Control->property("title").toString();
            QCOMPARE(Shown, Text);
        }
        QCOMPARE(Child<QListWidget>(Form, "ListBoxTags")->toolTip(), QStringLiteral("Double click a tag to add it to the file name template."));
        QCOMPARE(Child<QRadioButton>(Form, "RadioButtonSkip")->toolTip(), QStringLiteral("If file name already exists skip the file."));
        QCOMPARE(Child<QRadioButton>(Form, "RadioButtonAppendNumber")->toolTip(),
                 QStringLiteral("If file name already exists append number to the new file name."));
        // The tag list holds 35 entries and the presets 10; PreviewWhileTypingRunsNoTool uses tag
        // 20 and preset 7 by position, so these counts guard those indexes.
        QCOMPARE(Child<QListWidget>(Form, "ListBoxTags")->count(), 35);
        QCOMPARE(Child<QComboBox>(Form, "ComboBoxPresets")->count(), 10);
        QVERIFY(!Child<QComboBox>(Form, "ComboBoxPresets")->isEditable());
        // The defaults.
        QCOMPARE(Child<QLineEdit>(Form, "EditTemplate")->text(), QStringLiteral("%Artist% - %Title%"));
        QVERIFY(Child<QRadioButton>(Form, "RadioButtonAppendNumber")->isChecked());
        QVERIFY(Child<QRadioButton>(Form, "RadioButtonPadNumbers0")->isChecked());
        QVERIFY(Child<QRadioButton>(Form, "RadioButtonTagsFromVideo")->isChecked());
        QVERIFY(Child<QCheckBox>(Form, "CheckBoxNoChangeIfNoTags")->isChecked());
        // With no file names given the caption counts zero.
        QCOMPARE(Form.windowTitle(), QStringLiteral("Rename 0 files"));
    }

    // Editing the template, padding and tag source updates the preview from tags read once when
    // the names were set.
    void PreviewWhileTypingRunsNoTool()
    {
        QTemporaryDir Dir;
        const QStringList Files = Season(Dir, 2);
        QCOMPARE(Files.size(), 2);
        TPlainStreamListHost Host;
        TFormRename Form(Host, TAppPaths::SettingsFileName());
        // Setting the names loads the first file's tags and shows its name as the current one.
        Form.SetFileNames(Files);
        QCOMPARE(Form.windowTitle(), QStringLiteral("Rename 2 files"));
        QCOMPARE(Child<QLabel>(Form, "LabelCurrentFileName")->text(), QStringLiteral("S01E01.mkv"));
        // From here on no tool can run: the preview must come from the document loaded once.
        const QString Extract = MKVExtractPath;
        // Pointing the extract tool at a missing path makes any tool call fail, so a correct
        // preview below proves nothing was run.
        MKVExtractPath = Dir.filePath(QStringLiteral("no such tool"));
        Child<QLineEdit>(Form, "EditTemplate")->clear();
        QTest::keyClicks(Child<QLineEdit>(Form, "EditTemplate"), QStringLiteral("%Show% - %EpisodeNumber%"));
        // The default '0' padding gives 2 characters, "01"; '00' gives "001"; no padding gives
        // "1".
        QCOMPARE(Child<QLabel>(Form, "LabelNewFileName")->text(), QStringLiteral("The Show - 01.mkv"));
        Child<QRadioButton>(Form, "RadioButtonPadNumbers00")->click();
        QCOMPARE(Child<QLabel>(Form, "LabelNewFileName")->text(), QStringLiteral("The Show - 001.mkv"));
        Child<QRadioButton>(Form, "RadioButtonNoPadding")->click();
        QCOMPARE(Child<QLabel>(Form, "LabelNewFileName")->text(), QStringLiteral("The Show - 1.mkv"));
        // A preset replaces the whole template.
        Child<QComboBox>(Form, "ComboBoxPresets")->setCurrentIndex(7);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // signal is emitted by hand.
        emit Child<QComboBox>(Form, "ComboBoxPresets")->activated(7);
        QCOMPARE(Child<QLineEdit>(Form, "EditTemplate")->text(), QStringLiteral("%Show% - %SeasonNumber% - %EpisodeNumber% - %Episode%"));
        QCOMPARE(Child<QLabel>(Form, "LabelNewFileName")->text(), QStringLiteral("The Show - 1 - 1 - Part 1.mkv"));
        // A double-click replaces the selection, or goes in at the caret.
        Child<QLineEdit>(Form, "EditTemplate")->setText(QStringLiteral("A B"));
        // Selection (0, 1) covers the "A", which the inserted tag replaces.
        Child<QLineEdit>(Form, "EditTemplate")->setSelection(0, 1);
        emit Child<QListWidget>(Form, "ListBoxTags")->itemDoubleClicked(Child<QListWidget>(Form, "ListBoxTags")->item(20)); // Show
        QCOMPARE(Child<QLineEdit>(Form, "EditTemplate")->text(), QStringLiteral("%Show% B"));
        // Position 6 is just after "%Show%", so clicking the label inserts its tag there.
        Child<QLineEdit>(Form, "EditTemplate")->setCursorPosition(6);
        QTest::mouseClick(Child<QLabel>(Form, "LabelOriginalFileNameTag"), Qt::LeftButton);
        QCOMPARE(Child<QLineEdit>(Form, "EditTemplate")->text(), QStringLiteral("%Show%%ORIGINALFILENAME% B"));
        // The original name enters without its extension: "S01E01" between "The Show" and " B".
        QCOMPARE(Child<QLabel>(Form, "LabelNewFileName")->text(), QStringLiteral("The ShowS01E01 B.mkv"));
        // "%Album%" stays as written with video tags, and reads level 50 with audio tags.
        Child<QLineEdit>(Form, "EditTemplate")->setText(QStringLiteral("%Album%"));
        QCOMPARE(Child<QLabel>(Form, "LabelNewFileName")->text(), QStringLiteral("%Album%.mkv"));
        Child<QRadioButton>(Form, "RadioButtonTagsFromAudio")->click();
        QCOMPARE(Child<QLabel>(Form, "LabelNewFileName")->text(), QStringLiteral("Part 1.mkv"));
        // Restored so that later tests can run the tool again.
        MKVExtractPath = Extract;
    }

    // Closing with Button2 writes the choices to the settings file; a second dialog reads them
    // back.
    void SettingsAreKept()
    {
        TPlainStreamListHost Host;
        {
            TFormRename Form(Host, TAppPaths::SettingsFileName());
            Form.show();
            Child<QLineEdit>(Form, "EditTemplate")->setText(QStringLiteral("%Show% %Episode%"));
            Child<QRadioButton>(Form, "RadioButtonSkip")->setChecked(true);
            Child<QRadioButton>(Form, "RadioButtonPadNumbers00")->setChecked(true);
            Child<QRadioButton>(Form, "RadioButtonTagsFromAudio")->setChecked(true);
            Child<QCheckBox>(Form, "CheckBoxNoChangeIfNoTags")->setChecked(false);
            Child<QPushButton>(Form, "Button2")->click();
            QVERIFY(!Form.isVisible());
        }
        // The "Rename" section holds the template as text and the two choices as booleans.
        const TIniFile Ini(TAppPaths::SettingsFileName());
        QCOMPARE(Ini.ReadString(QStringLiteral("Rename"), QStringLiteral("Template"), QString()), QStringLiteral("%Show% %Episode%"));
        QCOMPARE(Ini.ReadBool(QStringLiteral("Rename"), QStringLiteral("If exists skip"), false), true);
        QCOMPARE(Ini.ReadBool(QStringLiteral("Rename"), QStringLiteral("Pad 00"), false), true);
        TFormRename Again(Host, TAppPaths::SettingsFileName());
        QCOMPARE(Child<QLineEdit>(Again, "EditTemplate")->text(), QStringLiteral("%Show% %Episode%"));
        QVERIFY(Child<QRadioButton>(Again, "RadioButtonSkip")->isChecked());
        QVERIFY(Child<QRadioButton>(Again, "RadioButtonPadNumbers00")->isChecked());
        QVERIFY(!Child<QCheckBox>(Again, "CheckBoxNoChangeIfNoTags")->isChecked());
        // "Tags as from" is not kept.
        QVERIFY(Child<QRadioButton>(Again, "RadioButtonTagsFromVideo")->isChecked());
    }

    // The command needs a selection, opens the dialog modally for the selected rows only, and the
    // list follows the renames.
    void MainWindowCommandRenamesTheSelection()
    {
        QTemporaryDir Dir;
        const QStringList Files = Season(Dir, 3);
        QCOMPARE(Files.size(), 3);
        // Someone else's file already has the name the second episode would get.
        const QString Taken = Dir.filePath(QStringLiteral("The Show - 01 - 02 - Part 2.mkv"));
        {
            QFile Other(Taken);
            // NewOnly fails if the file exists, so the open proves the name was free and the
            // content is the test's own.
            QVERIFY(Other.open(QIODevice::NewOnly));
            Other.write("not mine");
        }
        TScriptedDialogs Dialogs;
        TAppLog Log(TAppPaths::LogFileName());
        TMainStartup Startup;
        Startup.ShowSplash = false;
        QStringList Lines;
        {
            TFormMain Main(Log, Startup);
            for (const QString &File : Files)
                QVERIFY(Main.AddFileToList(File));
            TStreamListView *List = Main.VirtualStringTreeStreamList;
            // With nothing selected the command only shows the information text and opens no
            // dialog.
            List->clearSelection();
            Main.Command(QStringLiteral("Rename..."))->trigger();
            QCOMPARE(Dialogs.Asked, QStringList{QStringLiteral("Information: Please select a stream from the stream list first!")});
            // Rows 1 and 0 are selected; the third file stays out and keeps its name "S01E03.mkv".
            for (int Row : {1, 0})
                List->selectionModel()->select(List->model()->index(Row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            QString Caption;
            // The dialog is modal, so trigger does not return until it closes; a zero-time timer
            // runs inside the dialog's event loop and drives it from there.
            QTimer::singleShot(0, &Main, [&Caption] {
                auto *Form = qobject_cast<TFormRename *>(QApplication::activeModalWidget());
                // If no rename dialog is modal, nothing is clicked and the empty caption fails the
                // comparison below.
                if (!Form)
                    return;
                Caption = Form->windowTitle();
                Child<QComboBox>(*Form, "ComboBoxPresets")->setCurrentIndex(7);
                emit Child<QComboBox>(*Form, "ComboBoxPresets")->activated(7);
                Child<QPushButton>(*Form, "Button1")->click();
            });
            Main.Command(QStringLiteral("Rename..."))->trigger();
            QCOMPARE(Caption, QStringLiteral("Rename 2 files"));
            const QString First = Dir.filePath(QStringLiteral("The Show - 01 - 01 - Part 1.mkv"));
            // The second episode's name was taken, so the default "append number" choice gives it
            // " (01)" instead of replacing the other file.
            const QString Second = Dir.filePath(QStringLiteral("The Show - 01 - 02 - Part 2 (01).mkv"));
            QCOMPARE(FilesIn(Dir.path()), (QStringList{"S01E03.mkv", "The Show - 01 - 01 - Part 1.mkv",
                                                       "The Show - 01 - 02 - Part 2 (01).mkv", "The Show - 01 - 02 - Part 2.mkv"}));
            {
                // The other file must keep both its name and its bytes.
                QFile Other(Taken);
                QVERIFY(Other.open(QIODevice::ReadOnly));
                QCOMPARE(Other.readAll(), QByteArray("not mine"));
            }
            // The list follows: the entries, their documents and their rows have the new names.
            QCOMPARE(Main.StreamList->FileNames(), (QStringList{First, Second, Files.at(2)}));
            for (const QString &Name : {First, Second}) {
                TStreamItem *Item = Main.StreamList->Find(Name);
                QVERIFY(Item);
                QCOMPARE(Item->FileName, Name);
                QVERIFY(Item->MKVTags);
                QCOMPARE(Item->MKVTags->FileName, Name);
                // The view's lookup and the list's own lookup must give the same row for the new
                // name.
                QCOMPARE(Main.FindNode(Name), Main.StreamList->FindIndex(Name));
                QCOMPARE(Main.StreamListModel->FileNameAt(Main.FindNode(Name)), Name);
            }
            // No entry keeps the first file's old name.
            QVERIFY(!Main.StreamList->Find(Files.at(0)));
            QCOMPARE(Main.ProgressBar->value(), 0);
            // The last list is saved and read while the window still exists; its first three lines
            // follow list order, not selection order.
            Main.SaveLastStreamList();
            QVERIFY(FileIntake::ReadLastList(TAppPaths::LastListFileName(), Lines));
        }
        QCOMPARE(Lines.mid(0, 3), (QStringList{Dir.filePath(QStringLiteral("The Show - 01 - 01 - Part 1.mkv")),
                                               Dir.filePath(QStringLiteral("The Show - 01 - 02 - Part 2 (01).mkv")), Files.at(2)}));
        // Log lines are separated by CRLF; the summary must appear exactly once.
        const QStringList Logged = TLogFile(TAppPaths::LogFileName()).ReadAll().split(QStringLiteral("\r\n"));
        QVERIFY(Logged.filter(QStringLiteral("Renamed 2 files, failed: 0.")).size() == 1);
        // The success line starts with the old name of the second file.
        QVERIFY(Logged.filter(QStringLiteral("Successfully renamed file: '") + Files.at(1)).size() == 1);
    }

    // Direct mode takes files from its arguments, drops a folder and a pipe, keeps a regular file
    // that is not Matroska, and counts that one as failed.
    void DirectModeRenamesRegularFilesOnly()
    {
        QTemporaryDir Dir;
        const QStringList Files = Season(Dir, 2);
        QCOMPARE(Files.size(), 2);
        const QString Fifo = Dir.filePath(QStringLiteral("pipe.mkv"));
        // mkfifo returns 0 on success; the pipe has a .mkv name, so only its kind keeps it out.
        QCOMPARE(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
        const QString Broken = Dir.filePath(QStringLiteral("broken.mkv"));
        {
            QFile File(Broken);
            QVERIFY(File.open(QIODevice::NewOnly));
            File.write("not Matroska");
        }
        TScriptedDialogs Dialogs;
        TPlainStreamListHost Host;
        QStringList Lines;
        Host.OnLog = [&Lines](const QString &Line) { Lines << Line; };
        std::unique_ptr<QWidget> Window;
        QVERIFY(TDirectMode::StartDirectMode({QStringLiteral("-renamefiles"), Files.at(0), Dir.path(), Fifo, Broken, Files.at(1)},
                                             Host, &Window));
        auto *Form = qobject_cast<TFormRename *>(Window.get());
        QVERIFY(Form);
        QVERIFY(Form->isVisible());
        // The folder and the pipe are gone from the names; the broken file stays, in its argument
        // position.
        QCOMPARE(Form->FileNames(), (QStringList{Files.at(0), Broken, Files.at(1)}));
        Child<QLineEdit>(*Form, "EditTemplate")->setText(QStringLiteral("%Show% - %Episode%"));
        QCOMPARE(Child<QLabel>(*Form, "LabelNewFileName")->text(), QStringLiteral("The Show - Part 1.mkv"));
        // With the box unchecked the broken file is not skipped; the asserts below count it as
        // failed.
        Child<QCheckBox>(*Form, "CheckBoxNoChangeIfNoTags")->setChecked(false);
        Child<QPushButton>(*Form, "Button1")->click();
        QVERIFY(!Form->isVisible());
        // Only the two episodes changed name; the broken file and the pipe are still there.
        QCOMPARE(FilesIn(Dir.path()), (QStringList{"The Show - Part 1.mkv", "The Show - Part 2.mkv", "broken.mkv", "pipe.mkv"}));
        QCOMPARE(Form->RenamedCount(), 2);
        QCOMPARE(Form->FailedCount(), 1);
        // The summary is shown once as information and is also the last log line.
        QCOMPARE(Dialogs.Asked, QStringList{QStringLiteral("Information: Renamed 2 files, failed: 1.")});
        QCOMPARE(Lines.last(), QStringLiteral("Renamed 2 files, failed: 1."));
        QVERIFY(Lines.filter(QStringLiteral("its tags could not be read")).size() == 1);
    }

    // A file renamed on disk whose new name is already listed keeps its old list entry, while the
    // other entries take their new names.
    void ListedEntriesFollowByName()
    {
        QTemporaryDir Dir;
        const QStringList Files = Season(Dir, 2);
        QCOMPARE(Files.size(), 2);
        TPlainStreamListHost Host;
        QStringList Lines;
        Host.OnLog = [&Lines](const QString &Line) { Lines << Line; };
        for (const QString &File : Files)
            QVERIFY(Host.AddFileToList(File));
        // An entry whose file has gone, under the name the first file is about to get.
        const QString Gone = Dir.filePath(QStringLiteral("The Show - Part 1.mkv"));
        // Add puts an entry on the list without needing its file to exist.
        QVERIFY(Host.Streams().Add(Gone));
        TFormRename Form(Host, TAppPaths::SettingsFileName());
        Form.SetFileNames(Files);
        Child<QLineEdit>(Form, "EditTemplate")->setText(QStringLiteral("%Show% - %Episode%"));
        // The first file is still renamed on disk, so both count as renamed.
        QVERIFY(Form.ProcessFileNameList());
        QCOMPARE(Form.RenamedCount(), 2);
        const QString Second = Dir.filePath(QStringLiteral("The Show - Part 2.mkv"));
        // Entries keep their positions: only the second changes name, and the gone entry stays
        // last.
        QCOMPARE(Host.Streams().FileNames(), (QStringList{Files.at(0), Second, Gone}));
        QCOMPARE(Host.Streams().Find(Second)->MKVTags->FileName, Second);
        // The entry's tag document and its data both carry the new name.
        QCOMPARE(Host.Streams().Find(Second)->Data.FileName, Second);
        QVERIFY(Lines.contains(QStringLiteral("The list entry '") + Files.at(0) + QStringLiteral("' keeps its old name: '") + Gone +
                               QStringLiteral("' is listed already.")));
    }

    // No existing file among the arguments: direct mode returns false, makes no window and says
    // so.
    void DirectModeWithoutFiles()
    {
        TScriptedDialogs Dialogs;
        TPlainStreamListHost Host;
        std::unique_ptr<QWidget> Window;
        QVERIFY(!TDirectMode::StartDirectMode({QStringLiteral("-renamefiles"), QStringLiteral("/nonexistent.mkv")}, Host, &Window));
        QVERIFY(!Window);
        QCOMPARE(Dialogs.Asked, QStringList{QStringLiteral("Information: No files specified found, exiting!")});
    }

    // While another long run holds the host's list, a rename run is refused before any file is
    // touched.
    void SecondRunIsRefusedWhileOneRuns()
    {
        QTemporaryDir Dir;
        const QStringList Files = Season(Dir, 1);
        TPlainStreamListHost Host;
        QStringList Lines;
        Host.OnLog = [&Lines](const QString &Line) { Lines << Line; };
        TFormRename Form(Host, TAppPaths::SettingsFileName());
        Form.SetFileNames(Files);
        // Other is alive until the end of the test, so the form's run below meets it.
        TLongRun Other(Host.LongRuns());
        QVERIFY(!Form.ProcessFileNameList());
        QCOMPARE(FilesIn(Dir.path()), QStringList{"S01E01.mkv"});
        // The refusal is the only log line: nothing else was started.
        QCOMPARE(Lines, QStringList{QStringLiteral("Renaming not started: another run is working on the list.")});
    }
};

// QTEST_MAIN makes the application object and runs the private slots in order; the .moc include is
// needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestRename)
#include "tst_rename.moc"
