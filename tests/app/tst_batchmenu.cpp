// The batch tag commands as the main window's menu runs them: on the selected entries only, the
// duplicate options asked through the real dialog, and the window given back on every way out.
#include "BatchFixture.h"
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TDisplayScale.h"
#include "TFormDialogDuplicateTags.h"
#include "TFormMain.h"
#include "TSettingsValues.h"
#include "WindowTestSetup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

} // namespace

// Runs each batch command from the main window's menu over three fixture files. It checks which
// files changed and that the window is usable afterwards.
class TestBatchMenu : public QObject
{
    Q_OBJECT

private:
    // Holds the setting-up of the window tests done by PrepareWindowTest.
    QTemporaryDir FDir;
    FixtureBuilder FBuilder;

    // A window listing three untidy files with the first and the last selected.
    std::unique_ptr<TFormMain> MainWithSelection(TAppLog &Log, QStringList &Files)
    {
        TMainStartup Startup;
        Startup.ShowSplash = false;
        auto Main = std::make_unique<TFormMain>(Log, Startup);
        // Shown, so the menu commands and modal dialogs behave as they do for a user.
        Main->show();
        Files.clear();
        for (int i = 0; i < 3; ++i) {
            FixtureRecipe Recipe;
            Recipe.TagsXml = UntidyTags;
            Files << FBuilder.Make(Recipe);
            // A file the window refuses makes the helper return null, which each test checks
            // first.
            if (!Main->AddFileToList(Files.last()))
                return nullptr;
        }
        // Rows 0 and 2 are selected whole, which leaves the middle file as the one that must stay
        // untouched.
        QItemSelectionModel *Selection = Main->VirtualStringTreeStreamList->selectionModel();
        for (const int Row : {0, 2})
            Selection->select(Main->StreamListModel->index(Row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return Main;
    }

    // Every way out must put back the cursor, end the long run and enable Clear and Open... again.
    static void VerifyWindowGivenBack(TFormMain &Main)
    {
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!Main.LongRuns().Running());
        QVERIFY(Main.Command(QStringLiteral("Clear"))->isEnabled());
        QVERIFY(Main.Command(QStringLiteral("Open..."))->isEnabled());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareWindowTest(FDir));
        // Each window starts with the list built here, not with the one the last window left.
        CurrentSettings().LoadLastListOnStartup = false;
    }

    // The three commands that need no options dialog, named by their menu captions.
    void commandsWorkOnTheSelection_data()
    {
        QTest::addColumn<QString>("Caption");
        QTest::newRow("remove all") << "Remove All Tags From Selected File(s)...";
        QTest::newRow("unify") << "Unify Same Tag Targets In Selected File(s)";
        QTest::newRow("sort") << "Sort All Root Tags By Target In Selected File(s)";
    }

    void commandsWorkOnTheSelection()
    {
        QFETCH(QString, Caption);
        TAppLog Log(TAppPaths::LogFileName());
        QStringList Files;
        auto Main = MainWithSelection(Log, Files);
        QVERIFY(Main);
        QList<QByteArray> Before;
        for (const QString &File : Files)
            Before << ReadFile(File);

        TScriptedDialogs Dialogs;
        // Every question is answered Yes, including the confirmation that Remove All asks.
        Dialogs.Default = IDialogs::dbYes;
        QAction *Command = Main->Command(Caption);
        QVERIFY(Command && Command->isEnabled());
        Command->trigger();

        QVERIFY(ReadFile(Files[0]) != Before[0]);
        // The unselected middle file stays byte for byte as it was.
        QCOMPARE(ReadFile(Files[1]), Before[1]);
        QVERIFY(ReadFile(Files[2]) != Before[2]);
        VerifyWindowGivenBack(*Main);
    }

    // The options come from the real dialog, whole files only; its OK starts the run.
    void duplicatesAskTheDialog()
    {
        TAppLog Log(TAppPaths::LogFileName());
        QStringList Files;
        auto Main = MainWithSelection(Log, Files);
        QVERIFY(Main);
        const QByteArray Before = ReadFile(Files[0]);

        TScriptedDialogs Dialogs;
        bool Asked = false;
        // A zero-time timer fires inside the modal dialog's own event loop, so it can read and
        // press the dialog. If no dialog of that type is active, it leaves Asked false.
        QTimer::singleShot(0, Main.get(), [&Asked] {
            auto *Dialog = qobject_cast<TFormDialogDuplicateTags *>(QApplication::activeModalWidget());
            if (!Dialog)
                return;
            // Asked holds only when the branch choice is unavailable and the whole-file option is
            // checked.
            Asked = !Dialog->findChild<QRadioButton *>(QStringLiteral("RadioButtonSelectedBranch"))->isEnabled() &&
                    Dialog->GlobalChecked();
            Dialog->findChild<QPushButton *>(QStringLiteral("ButtonOK"))->click();
        });
        // trigger returns after the dialog is closed and the run is over.
        Main->Command(QStringLiteral("Remove Duplicate Tags In Selected File(s)..."))->trigger();

        QVERIFY(Asked);
        QVERIFY(ReadFile(Files[0]) != Before);
        VerifyWindowGivenBack(*Main);
    }

    // A failure answered with Abort: cursor, commands and progress bar are back all the same.
    void abortGivesTheWindowBack()
    {
        TAppLog Log(TAppPaths::LogFileName());
        QStringList Files;
        auto Main = MainWithSelection(Log, Files);
        QVERIFY(Main);
        const QByteArray Before = ReadFile(Files[0]);
        // A file of the user's own lies beside the first selected file, under the name the tags
        // file would take, so the sort fails there.
        FBuilder.WriteText(QFileInfo(Files[0]).fileName() + QStringLiteral(".xml"), QStringLiteral("mine"));

        TScriptedDialogs Dialogs;
        Dialogs.Buttons << IDialogs::dbAbort;
        Main->Command(QStringLiteral("Sort All Root Tags By Target In Selected File(s)"))->trigger();

        // Exactly one error box, answered Abort; the media file and the user's text both stay as
        // they were.
        QCOMPARE(Dialogs.Asked.filter(QStringLiteral("Error: Error while sorting")).size(), 1);
        QCOMPARE(ReadFile(Files[0]), Before);
        QCOMPARE(ReadFile(Files[0] + QStringLiteral(".xml")), QByteArray("mine"));
        VerifyWindowGivenBack(*Main);
    }
};

QTEST_MAIN(TestBatchMenu)
#include "tst_batchmenu.moc"
