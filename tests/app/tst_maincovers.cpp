/*
 * Checks that the main window's "Edit cover arts..." command acts on the current selection. Each
 * data row starts a fresh window with two audio-only fixtures, each carrying a small JPEG cover.
 * It selects zero, one or two rows and triggers the command. With nothing selected, only an
 * information message is recorded and no editor opens. Otherwise exactly one modal editor opens
 * with a caption naming the file or the file count, and closing it must free the window.
 */
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TDisplayScale.h"
#include "TFormEditCoverArts.h"
#include "TFormMain.h"
#include "WindowTestSetup.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

// "Edit cover arts..." of the main window on its selection.
class TestMainCovers : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    // Shared across data rows, so the files it writes persist between rows.
    FixtureBuilder Builder;

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareWindowTest(FDir));
    }

    void OpensOnTheSelection_data()
    {
        QTest::addColumn<QList<int>>("SelectedRows");
        QTest::addColumn<QString>("Caption");
        QTest::addColumn<QStringList>("Asked");
        // An empty caption marks the case where no editor may open.
        QTest::newRow("nothing selected") << QList<int>{} << QString()
                                          << QStringList{"Information: Please select a stream from the stream list first!"};
        QTest::newRow("one file") << QList<int>{1} << "Edit cover arts for second.mkv" << QStringList{};
        QTest::newRow("two files") << QList<int>{0, 1} << "Edit cover arts for 2 files" << QStringList{};
    }
    void OpensOnTheSelection()
    {
        QFETCH(QList<int>, SelectedRows);
        QFETCH(QString, Caption);
        QFETCH(QStringList, Asked);
        TScriptedDialogs Dialogs;
        TAppLog Log(TAppPaths::LogFileName());
        TMainStartup Startup;
        Startup.ShowSplash = false;
        TFormMain Main(Log, Startup);
        const QString Cover = Builder.MakePicture(QStringLiteral("cover.jpg"), 30, 40);
        for (const char *Name : {"first.mkv", "second.mkv"}) {
            FixtureRecipe Recipe;
            Recipe.FileName = QString::fromLatin1(Name);
            Recipe.Kind = FixtureKind::AudioOnly;
            Recipe.Attachments << FixtureAttachment{Cover, QStringLiteral("cover.jpg"), QString()};
            // The same names are built again in every data row, so the old file is removed first.
            QFile::remove(Builder.Path(Recipe.FileName));
            QVERIFY(Main.AddFileToList(Builder.Make(Recipe)));
        }
        TStreamListView *List = Main.VirtualStringTreeStreamList;
        List->clearSelection();
        // Whole rows are selected, so the command sees one entry per file.
        for (int Row : SelectedRows)
            List->selectionModel()->select(List->model()->index(Row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QAction *Command = Main.Command(QStringLiteral("Edit cover arts..."));
        QVERIFY(Command && Command->isEnabled());
        QCOMPARE(Command->toolTip(), "Manage cover arts (posters) in selected file.");
        Command->trigger();
        // Lets events posted by the triggered command run before the recorded dialogs and open
        // windows are checked.
        QCoreApplication::processEvents();
        QCOMPARE(Dialogs.Asked, Asked);
        const QList<TFormEditCoverArts *> Shown = OpenWidgets<TFormEditCoverArts>();
        if (Caption.isEmpty()) {
            QVERIFY(Shown.isEmpty());
            return;
        }
        QCOMPARE(Shown.size(), 1);
        QPointer<TFormEditCoverArts> Editor = Shown.first();
        QVERIFY(Editor->isVisible());
        QVERIFY(Editor->isModal());
        QCOMPARE(Editor->windowTitle(), Caption);
        // The attached cover was made as a JPEG, so its format label must read "JPEG".
        QCOMPARE(Editor->FormatLabel(mkvcatPortraitSquare600)->text(), "JPEG");
        // Closing frees the window.
        Editor->reject();
        // Delivers deferred deletions so that a window that deletes itself on close is really
        // gone, which the QPointer then shows as null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(Editor.isNull());
    }
};

QTEST_MAIN(TestMainCovers)
#include "tst_maincovers.moc"
