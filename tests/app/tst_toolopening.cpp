/*
 * Tests how opening a tool turns the stream list's selection into files and how the first of those
 * files picks the tag editor. A film, a song and a text file that is not Matroska are built once
 * in initTestCase and added to the host's list before any test runs. Each test then sets its own
 * selection or passes its own file list. The tests that check what the user is told make their own
 * TScriptedDialogs and compare its Asked list.
 */
#include "FixtureBuilder.h"
#include "IStreamListHost.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TPlainStreamListHost.h"
#include "ToolOpening.h"

#include <QFile>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// The plain host with a selection of its own, as the list on screen would have one.
class TSelectingHost final : public IStreamListHost
{
public:
    // Every call but the selected-only name query goes to this plain host, so the files added in
    // initTestCase land in its stream list.
    TPlainStreamListHost Plain;
    // The answer to StreamNames(true). Each test sets it, and empty means nothing is selected.
    QStringList Selected;

    void Log(const QString &Text, bool Debug) override { Plain.Log(Text, Debug); }
    QStringList StreamNames(bool SelectedOnly) const override
    {
        // A selected-only query gets Selected as set, in its order. Otherwise the plain host gives
        // its full list.
        return SelectedOnly ? Selected : Plain.StreamNames(false);
    }
    TStreamList &Streams() override { return Plain.Streams(); }
    bool AddFileToList(const QString &FileName) override { return Plain.AddFileToList(FileName); }
    void UpdateAllStreamListItems() override { Plain.UpdateAllStreamListItems(); }
    bool GetCoverArtForStream(TStreamItem *Item) override { return Plain.GetCoverArtForStream(Item); }
    bool RenameEntry(const QString &OldName, const QString &NewName) override
    {
        return Plain.RenameEntry(OldName, NewName);
    }
    TLongRuns &LongRuns() override { return Plain.LongRuns(); }
};

} // namespace

class TestToolOpening : public QObject
{
    Q_OBJECT

private:
    FixtureBuilder Builder;
    TSelectingHost Host;
    QString Video, Audio, Broken;

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        // Log lines are dropped so the test output stays quiet.
        Host.Plain.OnLog = [](const QString &) {};
        FixtureRecipe Recipe;
        Recipe.FileName = QStringLiteral("film.mkv");
        Video = Builder.Make(Recipe);
        // The same recipe is reused, with only the kind and the name changed for the second file.
        Recipe.Kind = FixtureKind::AudioOnly;
        Recipe.FileName = QStringLiteral("song.mka");
        Audio = Builder.Make(Recipe);
        QVERIFY2(!Video.isEmpty() && !Audio.isEmpty(), qPrintable(Builder.LastError()));
        // Not Matroska at all: the tools cannot read it, so nothing says it has video.
        Broken = Builder.WriteText(QStringLiteral("broken.mkv"), QStringLiteral("not a Matroska file"));
        // All three go into the list up front, since TagEditorForFiles looks the files up in the
        // host's streams. A failed add reports the file's name.
        for (const QString &Name : {Video, Audio, Broken})
            QVERIFY2(Host.AddFileToList(Name), qPrintable(Name));
    }

    void NothingSelectedTellsAndGivesNoFiles()
    {
        TScriptedDialogs Dialogs;
        Host.Selected.clear();
        QVERIFY(SelectedFileListOrTell(Host).isEmpty());
        QCOMPARE(Dialogs.Asked, QStringList{QStringLiteral("Information: Please select a stream from the stream list first!")});
    }

    void SelectionKeepsListOrder()
    {
        TScriptedDialogs Dialogs;
        // The result keeps the selection's order, Audio before Video, even though Video was added
        // to the list first.
        Host.Selected = {Audio, Video};
        QCOMPARE(SelectedFileListOrTell(Host), (QStringList{Audio, Video}));
        QVERIFY(Dialogs.Asked.isEmpty());
    }

    // The first file decides for all of them; a file nobody could read is edited as audio.
    void FirstFileChoosesTheEditor_data()
    {
        QTest::addColumn<QStringList>("Names");
        QTest::addColumn<int>("Kind");
        QTest::newRow("video first") << QStringList{"film.mkv", "song.mka"} << int(TTagEditorChoice::Video);
        QTest::newRow("audio first, video second") << QStringList{"song.mka", "film.mkv"} << int(TTagEditorChoice::Audio);
        QTest::newRow("unreadable file") << QStringList{"broken.mkv"} << int(TTagEditorChoice::Audio);
        // A first file missing from the stream list gives None, even though the second one is a
        // film.
        QTest::newRow("not listed") << QStringList{"gone.mkv", "film.mkv"} << int(TTagEditorChoice::None);
        QTest::newRow("no files") << QStringList{} << int(TTagEditorChoice::None);
    }

    void FirstFileChoosesTheEditor()
    {
        QFETCH(QStringList, Names);
        QFETCH(int, Kind);
        QStringList FileList;
        // Row names become the builder's full paths, because the list holds files by path.
        // gone.mkv gets a path too, but it was never added.
        for (const QString &Name : Names)
            FileList << Builder.Path(Name);
        // Compared as int so that the data rows can carry the enum through QFETCH.
        QCOMPARE(int(TagEditorForFiles(Host.Streams(), FileList)), Kind);
    }
};

QTEST_GUILESS_MAIN(TestToolOpening)
#include "tst_toolopening.moc"
