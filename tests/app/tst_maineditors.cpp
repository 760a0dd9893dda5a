/*
 * Tests that the main window's tag-editing commands, and a double click on the stream list, open
 * tag detail editors for the selected rows with the expected captions and number of windows. When
 * nothing is selected, the window instead raises an information question through the scripted
 * dialogs. initTestCase builds one video fixture and one audio-only fixture once. Each row then
 * builds a fresh main window, lists both files, sets the selection and fires the command, then
 * gathers every editor alive and compares titles and questions. Editors are deleted at the end of
 * each row, and cleanup restores the saved settings after every row.
 */
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TDisplayScale.h"
#include "TFormMain.h"
#include "TSettingsValues.h"
#include "TTagDetailsForm.h"
#include "WindowTestSetup.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

// The main window opening the video and audio tag editors on its selection.
class TestMainEditors : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    // Builds the fixture media files; when Make returns an empty path, LastError holds the reason.
    FixtureBuilder Builder;
    QString Video, Audio;
    // Settings as they were once window setup finished, put back after each row by cleanup.
    TSettingsValues SavedSettings;

    // Collects every TTagDetailsForm that exists: top-level windows first, then any other widget
    // of that type not already found, so each editor is counted once whatever its parent.
    static QList<TTagDetailsForm *> Editors()
    {
        QList<TTagDetailsForm *> Found;
        for (QWidget *Widget : QApplication::topLevelWidgets())
            if (auto *Editor = qobject_cast<TTagDetailsForm *>(Widget))
                Found << Editor;
        // Windows of the main window are its children, not top-level widgets of the application.
        for (QWidget *Widget : QApplication::allWidgets())
            if (auto *Editor = qobject_cast<TTagDetailsForm *>(Widget); Editor && !Found.contains(Editor))
                Found << Editor;
        return Found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareWindowTest(FDir));
        // Taken after PrepareWindowTest, so cleanup returns to the state that setup left rather
        // than to the defaults.
        SavedSettings = CurrentSettings();
        FixtureRecipe Recipe;
        Recipe.FileName = QStringLiteral("film.mkv");
        Video = Builder.Make(Recipe);
        // The recipe is reused, so the audio fixture differs from the video only in Kind and
        // FileName.
        Recipe.Kind = FixtureKind::AudioOnly;
        Recipe.FileName = QStringLiteral("song.mka");
        Audio = Builder.Make(Recipe);
        QVERIFY2(!Video.isEmpty() && !Audio.isEmpty(), qPrintable(Builder.LastError()));
    }
    // Runs after every data row, so the hint flags cleared in the test body never reach later rows
    // or tests.
    void cleanup() { CurrentSettings() = SavedSettings; }

    void CommandsOpenTheEditorOnTheSelection_data()
    {
        // Command is an action text, or the marker "double click"; Times is how often it fires;
        // Captions are the expected editor titles in order; Asked are the texts the scripted
        // dialogs recorded.
        QTest::addColumn<QString>("Command");
        QTest::addColumn<QList<int>>("SelectedRows"); // rows of the list: 0 the film, 1 the song
        QTest::addColumn<int>("Times");
        QTest::addColumn<QStringList>("Captions");
        QTest::addColumn<QStringList>("Asked");
        QTest::newRow("edit tags, nothing selected")
            << "Edit tags..." << QList<int>{} << 1 << QStringList{}
            << QStringList{"Information: Please select a stream from the stream list first!"};
        // Film and song selected together open one editor for both, and the caption gives the
        // count instead of a name.
        QTest::newRow("edit tags, video first")
            << "Edit tags..." << QList<int>{0, 1} << 1 << QStringList{"Edit video MKV tag details for 2 files"}
            << QStringList{};
        // Firing the command twice opens a second window instead of reusing the first.
        QTest::newRow("edit tags twice: two windows")
            << "Edit tags..." << QList<int>{0} << 2
            << QStringList{"Edit video MKV tag details for: film.mkv", "Edit video MKV tag details for: film.mkv"}
            << QStringList{};
        QTest::newRow("edit tags, audio only")
            << "Edit tags..." << QList<int>{1} << 1 << QStringList{"Edit audio MKV tag details for: song.mka"}
            << QStringList{};
        QTest::newRow("as audio, video first")
            << "Edit Selected File(s) Tags As Audio..." << QList<int>{0, 1} << 1
            << QStringList{"Edit audio MKV tag details for 2 files"} << QStringList{};
        QTest::newRow("as audio, nothing selected")
            << "Edit Selected File(s) Tags As Audio..." << QList<int>{} << 1 << QStringList{}
            << QStringList{"Information: Please select a stream from the stream list first!"};
        // The "As Video" command opens the video editor even for the audio-only file.
        QTest::newRow("as video, audio only")
            << "Edit Selected File(s) Tags As Video..." << QList<int>{1} << 1
            << QStringList{"Edit video MKV tag details for: song.mka"} << QStringList{};
        // "double click" is not an action name; the test body emits the list's EditRequested
        // signal for it.
        QTest::newRow("double click") << "double click" << QList<int>{0} << 1
                                      << QStringList{"Edit video MKV tag details for: film.mkv"} << QStringList{};
        // Template commands need no selection, and their caption names no file.
        QTest::newRow("new template") << "Create New Video Tag Template..." << QList<int>{} << 1
                                      << QStringList{"Create MKV video template"} << QStringList{};
        QTest::newRow("new audio template") << "Create New Audio Tag Template..." << QList<int>{} << 1
                                            << QStringList{"Create MKV audio template"} << QStringList{};
    }
    void CommandsOpenTheEditorOnTheSelection()
    {
        QFETCH(QString, Command);
        QFETCH(QList<int>, SelectedRows);
        QFETCH(int, Times);
        QFETCH(QStringList, Captions);
        QFETCH(QStringList, Asked);
        // Both hint flags are cleared so that the multi-file rows expect nothing in Asked.
        CurrentSettings().HintMultipleTagEdit = false;
        CurrentSettings().HintMultipleTagEditLockAllFields = false;
        // Records the questions raised while it lives; they are compared with Asked at the end.
        TScriptedDialogs Dialogs;
        TAppLog Log(TAppPaths::LogFileName());
        TMainStartup Startup;
        Startup.ShowSplash = false;
        TFormMain Main(Log, Startup);
        QVERIFY(Main.AddFileToList(Video));
        QVERIFY(Main.AddFileToList(Audio));
        // Rows follow the order in which files were added: 0 is the film, 1 the song.
        TStreamListView *List = Main.VirtualStringTreeStreamList;
        // Cleared so that only SelectedRows are selected; the nothing-selected rows depend on
        // this.
        List->clearSelection();
        for (int Row : SelectedRows)
            List->selectionModel()->select(List->model()->index(Row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        for (int i = 0; i < Times; ++i) {
            if (Command == QLatin1String("double click"))
                emit List->EditRequested();
            else
                Main.Command(Command)->trigger();
        }
        // Lets queued events run before the editors are inspected.
        QCoreApplication::processEvents();
        QStringList Shown;
        for (TTagDetailsForm *Editor : Editors()) {
            QVERIFY(Editor->isVisible());
            // Each editor must be set to delete itself when closed.
            QVERIFY(Editor->testAttribute(Qt::WA_DeleteOnClose));
            Shown << Editor->windowTitle();
        }
        QCOMPARE(Shown, Captions);
        QCOMPARE(Dialogs.Asked, Asked);
        // Deleted explicitly so the next row's Editors() starts from none.
        for (TTagDetailsForm *Editor : Editors())
            delete Editor;
    }

    void EditingATemplateAsksForItsFile_data()
    {
        QTest::addColumn<QString>("Command");
        QTest::addColumn<QString>("Caption");
        QTest::newRow("video") << "Edit An Existing Video Tag Template..." << "Edit video MKV tag details for: film.mkv";
        // The caption follows the command, so the video file opens in the audio editor here.
        QTest::newRow("audio") << "Edit An Existing Audio Tag Template..." << "Edit audio MKV tag details for: film.mkv";
    }
    void EditingATemplateAsksForItsFile()
    {
        QFETCH(QString, Command);
        QFETCH(QString, Caption);
        TScriptedDialogs Dialogs;
        // Queued answer for the file question: the command receives the video fixture's path.
        Dialogs.Files.enqueue({Video});
        TAppLog Log(TAppPaths::LogFileName());
        TMainStartup Startup;
        Startup.ShowSplash = false;
        TFormMain Main(Log, Startup);
        Main.Command(Command)->trigger();
        // Exactly one question is expected: the open dialog for the template file.
        QCOMPARE(Dialogs.Asked, QStringList{QStringLiteral("Open: Apply MKV template file...")});
        const QList<TTagDetailsForm *> Opened = Editors();
        QCOMPARE(Opened.size(), 1);
        QCOMPARE(Opened.first()->windowTitle(), Caption);
        // The editor must be in template mode, with the chosen file as its only stream.
        QVERIFY(Opened.first()->BaseModel().TemplateMode);
        QCOMPARE(Opened.first()->BaseModel().StreamNames, QStringList{Video});
        delete Opened.first();
    }
};

QTEST_MAIN(TestMainEditors)
#include "tst_maineditors.moc"
