/*
 * Tests the main window's tags tree editor command. With nothing selected it only informs. With
 * one or two files selected it opens one editor whose caption names the file or the count. When
 * the first selected file cannot be read, it reports an error and opens nothing. Each row builds a
 * fresh window and lists three new fixtures, then overwrites the third with text so that it fails
 * only when the editor loads it.
 */
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TDisplayScale.h"
#include "TFormEditTagsTree.h"
#include "TFormMain.h"
#include "WindowTestSetup.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

// The main window opening the tags tree editor on its selection.
class TestMainTreeEditor : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    FixtureBuilder Builder;

private slots:
    // Only the window environment is prepared here; fixtures are rebuilt in every row.
    void initTestCase()
    {
        QVERIFY(PrepareWindowTest(FDir));
    }

    void OpensOnTheSelection_data()
    {
        QTest::addColumn<QList<int>>("SelectedRows"); // 0 the film, 1 the song, 2 a film spoilt after listing
        QTest::addColumn<QStringList>("Captions");
        QTest::addColumn<QString>("Asked");
        QTest::newRow("nothing selected") << QList<int>{} << QStringList{}
                                          << "Information: Please select a stream from the stream list first!";
        QTest::newRow("one file") << QList<int>{0} << QStringList{"Edit MKV tags tree-view for: film.mkv"} << QString();
        // Selection order 1, 0 still gives a single editor covering both files.
        QTest::newRow("two files") << QList<int>{1, 0} << QStringList{"Edit MKV tags tree-view for 2 files"} << QString();
        // Asked is a prefix: the message goes on with the file path, so the check at the end uses
        // startsWith.
        QTest::newRow("first file unreadable")
            << QList<int>{2} << QStringList{} << "Error: Error while loading MKV tags from file: ";
    }
    void OpensOnTheSelection()
    {
        QFETCH(QList<int>, SelectedRows);
        QFETCH(QStringList, Captions);
        QFETCH(QString, Asked);
        TScriptedDialogs Dialogs;
        TAppLog Log(TAppPaths::LogFileName());
        TMainStartup Startup;
        Startup.ShowSplash = false;
        TFormMain Main(Log, Startup);
        FixtureRecipe Recipe;
        QStringList Files;
        // Rebuilt every row, since the previous row left spoilt.mkv overwritten.
        for (const char *Name : {"film.mkv", "song.mka", "spoilt.mkv"}) {
            Recipe.FileName = QString::fromLatin1(Name);
            // A .mka name gives an audio-only fixture; the others get video with audio.
            Recipe.Kind = Recipe.FileName.endsWith(QLatin1String(".mka")) ? FixtureKind::AudioOnly : FixtureKind::VideoWithAudio;
            // The old copy is removed so each row starts from a freshly built file.
            QFile::remove(Builder.Path(Recipe.FileName));
            Files << Builder.Make(Recipe);
            QVERIFY(Main.AddFileToList(Files.last()));
        }
        // Spoilt only after it has been listed, so listing succeeds and the failure appears when
        // the editor loads tags.
        QFile Spoilt(Files.last());
        QVERIFY(Spoilt.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Spoilt.write("no Matroska any more");
        Spoilt.close();
        TStreamListView *List = Main.VirtualStringTreeStreamList;
        List->clearSelection();
        for (int Row : SelectedRows)
            List->selectionModel()->select(List->model()->index(Row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QAction *Command = Main.Command(QStringLiteral("Edit tags tree..."));
        // The command must exist and be enabled even with nothing selected; the selection is
        // checked only when it fires.
        QVERIFY(Command && Command->isEnabled());
        Command->trigger();
        QCoreApplication::processEvents();
        QStringList Shown;
        for (TFormEditTagsTree *Editor : OpenWidgets<TFormEditTagsTree>()) {
            QVERIFY(Editor->isVisible());
            Shown << Editor->windowTitle();
        }
        QCOMPARE(Shown, Captions);
        // An empty Asked means that no question was raised at all.
        if (Asked.isEmpty())
            QVERIFY(Dialogs.Asked.isEmpty());
        else
            QVERIFY2(Dialogs.Asked.size() == 1 && Dialogs.Asked.first().startsWith(Asked), qPrintable(Dialogs.Asked.join('|')));
        // Deleted so that the next row finds no leftover editors.
        for (TFormEditTagsTree *Editor : OpenWidgets<TFormEditTagsTree>())
            delete Editor;
    }
};

QTEST_MAIN(TestMainTreeEditor)
#include "tst_maintreeeditor.moc"
