/*
 * Tests the chapter mode of the video tag editor. TChapterEditor bundles a host, a
 * TVideoTagEditorModel and a TChapterModeModel that is bound to both. Each test opens a film made
 * by MakeChapterFilm, enters the mode, chooses editions and chapters, and checks the shown texts,
 * the model's target level and the edition and chapter UIDs that typed values are stored under.
 * After ApplyChanges, ExtractedTagLines reads the file back as "level edition chapter NAME=value"
 * lines. Settings are snapshotted with date tagging off and restored before every test.
 */
#include "ChapterTestUtil.h"
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TChapterModeModel.h"
#include "TPlainStreamListHost.h"
#include "TSettingsValues.h"
#include "TStreamList.h"
#include "TVideoTagEditorModel.h"

#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace {


// The model, its chapter mode and the host they report to.
struct TChapterEditor
{
    // Members are built in declaration order, so Host exists before Model and Chapters take it,
    // and Model exists before Chapters takes it.
    TPlainStreamListHost Host;
    TVideoTagEditorModel Model{Host};
    TChapterModeModel Chapters{Model, Host};
};

} // namespace

class TestChapterMode : public QObject
{
    Q_OBJECT

private:
    FixtureBuilder FBuilder;
    TSettingsValues FSettings;

    QString MakeFilm(bool WithChapters = true) { return MakeChapterFilm(FBuilder, WithChapters); }

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        FSettings = CurrentSettings();
        // With date tagging off, the extracted lines hold only the tags the tests type.
        FSettings.SetDateTimeTagged = false;
    }

    void init() { CurrentSettings() = FSettings; }

    // What the selected chapter shows, and where the fields then read and write.
    void SelectedChapterTexts_data()
    {
        QTest::addColumn<int>("Edition");
        QTest::addColumn<int>("Chapter");
        QTest::addColumn<bool>("Listed");
        QTest::addColumn<QStringList>("Shown"); // name, language, length, target, edition, chapter
        // Columns: the chapter's own end gives a length of 1.25 s. A chapter with no display gets
        // a name from its position and runs to the next start. The last chapter runs to the
        // PlayTime 3.0 only when the file is in the stream list, and shows "Unknown" otherwise.
        QTest::newRow("with an end") << 0 << 0 << true
                                     << QStringList{"Intro", "eng", "00:00:01.25", "30", "1001", "11"};
        QTest::newRow("no display, up to the next start")
            << 0 << 1 << true << QStringList{"Unnamed chapter 2", "Unspecified", "00:00:00.50", "30", "1001", "12"};
        QTest::newRow("last, up to the play time")
            << 0 << 2 << true << QStringList{"Outro", "ger", "00:00:01.00", "30", "1001", "13"};
        QTest::newRow("last, file not in the list")
            << 0 << 2 << false << QStringList{"Outro", "ger", "Unknown", "30", "1001", "13"};
        QTest::newRow("second edition") << 1 << 2 << false
                                        << QStringList{"Cut end", "eng", "Unknown", "30", "2002", "23"};
        // Index -1 and the out-of-range index 3 both give the placeholder texts and level 50, with
        // an empty chapter UID but the chosen edition's UID kept.
        QTest::newRow("deselected") << 1 << -1 << true
                                    << QStringList{"No chapter selected", "None", "00:00:00.00", "50", "2002", ""};
        QTest::newRow("out of range is a deselection")
            << 0 << 3 << true << QStringList{"No chapter selected", "None", "00:00:00.00", "50", "1001", ""};
    }

    void SelectedChapterTexts()
    {
        QFETCH(int, Edition);
        QFETCH(int, Chapter);
        QFETCH(bool, Listed);
        QFETCH(QStringList, Shown);
        const QString Film = MakeFilm();
        TScriptedDialogs Dialogs;
        TChapterEditor Editor;
        if (Listed)
            Editor.Host.Streams().Add(Film)->PlayTime = 3.0;
        QVERIFY(Editor.Model.OpenFiles({Film}));
        QVERIFY(Editor.Chapters.Enter());
        // The edition texts are the edition UIDs in file order, 1001 and then 2002.
        QCOMPARE(Editor.Chapters.EditionTexts(), (QStringList{"1001", "2002"}));
        Editor.Chapters.ChooseEdition(Edition);
        // Selecting chapter 0 first means a later -1 or out-of-range index has to clear a real
        // selection, not just keep the state left after Enter.
        Editor.Chapters.SelectChapter(0);
        Editor.Chapters.SelectChapter(Chapter);
        const QStringList Actual{Editor.Chapters.NameText,      Editor.Chapters.LanguageText,
                                 Editor.Chapters.LengthText,    Editor.Model.TargetTypeValue(),
                                 Editor.Model.ContextEditionUID, Editor.Model.ContextChapterUID};
        QCOMPARE(Actual, Shown);
        QVERIFY(Dialogs.Asked.isEmpty());
    }

    void FrameRequestsCarryTheChapterIndex()
    {
        const QString Film = MakeFilm();
        TChapterEditor Editor;
        QVERIFY(Editor.Model.OpenFiles({Film}));
        // Before Enter there are no frame requests; after ChooseEdition(1) there is one per
        // chapter of edition 2002, giving chapter index, start seconds and name in chapter order.
        QVERIFY(Editor.Chapters.FrameRequests().empty());
        QVERIFY(Editor.Chapters.Enter());
        Editor.Chapters.ChooseEdition(1);
        QStringList Requests;
        for (const TChapterFrameRequest &Request : Editor.Chapters.FrameRequests())
            Requests << QStringLiteral("%1 %2 %3").arg(Request.ChapterIndex).arg(Request.StartSeconds).arg(Request.ChapterName);
        QCOMPARE(Requests, (QStringList{"0 0 Cut start", "1 50 Lost", "2 2 Cut end"}));
        QVERIFY(!Editor.Chapters.NoChapters());
    }

    // Fields typed in each place land there after Save, and nowhere else: an edition switch
    // ends the chapter selection, so what was typed on edition 1001's chapter stays there and
    // edition 2002 starts without a chapter; leaving the mode keeps what was typed last.
    void TagsLandOnTheirTargets()
    {
        const QString Film = MakeFilm();
        TScriptedDialogs Dialogs;
        TChapterEditor Editor;
        QVERIFY(Editor.Model.OpenFiles({Film}));
        Editor.Model.Values.Artist = QStringLiteral("File artist");
        QVERIFY(Editor.Chapters.Enter());
        // Entering puts the fields at the edition level, where this film has no title yet, so
        // Title is empty while the artist typed at file level is kept aside.
        QCOMPARE(Editor.Model.Values.Title, QString());

        Editor.Chapters.SelectChapter(1);
        Editor.Model.Values.Title = QStringLiteral("Second of 1001");
        // Switching edition stores "Second of 1001" on 1001's chapter 12 and ends the selection.
        // The next title typed goes to edition 2002 at level 50 with no chapter UID.
        Editor.Chapters.ChooseEdition(1);
        QCOMPARE(Editor.Chapters.ChapterIndex(), -1);
        QCOMPARE(Editor.Model.ContextChapterUID, QString());
        QCOMPARE(Editor.Model.Values.Title, QString());
        Editor.Model.Values.Title = QStringLiteral("Edition 2002");
        Editor.Chapters.SelectChapter(2);
        Editor.Model.Values.Title = QStringLiteral("Third of 2002");
        Editor.Chapters.SelectChapter(0);
        Editor.Model.Values.Title = QStringLiteral("First of 2002");
        // Leave stores "First of 2002" on chapter 21 before bringing back the file-level fields,
        // so the file's title Film and the artist typed before Enter come back.
        Editor.Chapters.Leave();

        QVERIFY(!Editor.Chapters.Active());
        QCOMPARE(Editor.Model.TargetTypeValue(), QStringLiteral("50"));
        QCOMPARE(Editor.Model.ContextEditionUID, QString());
        QCOMPARE(Editor.Model.Values.Title, QStringLiteral("Film"));
        QCOMPARE(Editor.Model.Values.Artist, QStringLiteral("File artist"));
        QVERIFY(Editor.Model.ApplyChanges());
        // Each line is level, edition UID, chapter UID ("-" for none), then tag and value. The six
        // lines show that every typed title landed only at its own target.
        QCOMPARE(ExtractedTagLines(Film), (QStringList{
                                              "30 1001 12 TITLE=Second of 1001",
                                              "30 2002 21 TITLE=First of 2002",
                                              "30 2002 23 TITLE=Third of 2002",
                                              "50 - - ARTIST=File artist",
                                              "50 - - TITLE=Film",
                                              "50 2002 - TITLE=Edition 2002",
                                          }));
        QVERIFY(Dialogs.Asked.isEmpty());
    }

    // Leaving chapter mode right after typing keeps the typing: it is stored before the fields
    // go back to the file level.
    void LeavingStoresTheTyping()
    {
        const QString Film = MakeFilm();
        TChapterEditor Editor;
        QVERIFY(Editor.Model.OpenFiles({Film}));
        QVERIFY(Editor.Chapters.Enter());
        Editor.Chapters.SelectChapter(0);
        Editor.Model.Values.Title = QStringLiteral("Typed");
        Editor.Chapters.Leave();
        // Re-entering starts on the first edition, and selecting its first chapter shows the title
        // stored when the mode was left.
        QVERIFY(Editor.Chapters.Enter());
        QCOMPARE(Editor.Chapters.EditionIndex(), 0);
        Editor.Chapters.SelectChapter(0);
        QCOMPARE(Editor.Model.Values.Title, QStringLiteral("Typed"));
        QVERIFY(Editor.Model.ApplyChanges());
        QVERIFY(ExtractedTagLines(Film).contains("30 1001 11 TITLE=Typed"));
    }

    // Without chapters the panel says so and the fields stay at the file level.
    void FileWithoutChapters()
    {
        const QString Film = MakeFilm(false);
        TChapterEditor Editor;
        QVERIFY(Editor.Model.OpenFiles({Film}));
        QVERIFY(Editor.Chapters.Enter());
        // With no chapters, the edition list is empty, EditionIndex is -1, and SelectChapter(0)
        // leaves the index at -1. The fields stay at file level, so only the file-level title is
        // written.
        QVERIFY(Editor.Chapters.NoChapters());
        QVERIFY(Editor.Chapters.EditionTexts().isEmpty());
        QCOMPARE(Editor.Chapters.EditionIndex(), -1);
        QCOMPARE(Editor.Chapters.LengthText, QStringLiteral("00:00:00.00"));
        Editor.Chapters.SelectChapter(0);
        QCOMPARE(Editor.Chapters.ChapterIndex(), -1);
        QCOMPARE(Editor.Model.ContextEditionUID, QString());
        QCOMPARE(Editor.Model.Values.Title, QStringLiteral("Film"));
        Editor.Model.Values.Title = QStringLiteral("Renamed");
        QVERIFY(Editor.Model.ApplyChanges());
        QCOMPARE(ExtractedTagLines(Film), QStringList{"50 - - TITLE=Renamed"});
    }

    // With several files the first file's edition and chapter UIDs would be written into every
    // file: the mode is refused and nothing changes.
    void SeveralFilesHaveNoChapterMode()
    {
        const QString First = MakeFilm();
        const QString Second = MakeFilm();
        TChapterEditor Editor;
        QVERIFY(Editor.Model.OpenFiles({First, Second}));
        // Two open files make the mode unavailable. Enter then fails, and SelectChapter and
        // ChooseEdition change nothing: Title keeps what was typed, both UIDs stay empty and the
        // level stays 50.
        QVERIFY(!Editor.Chapters.Available());
        Editor.Model.Values.Title = QStringLiteral("Typed");
        QVERIFY(!Editor.Chapters.Enter());
        QVERIFY(!Editor.Chapters.Active());
        Editor.Chapters.SelectChapter(0);
        Editor.Chapters.ChooseEdition(1);
        QCOMPARE(Editor.Model.Values.Title, QStringLiteral("Typed"));
        QCOMPARE(Editor.Model.ContextEditionUID, QString());
        QCOMPARE(Editor.Model.ContextChapterUID, QString());
        QCOMPARE(Editor.Model.TargetTypeValue(), QStringLiteral("50"));
    }
};

// QTEST_GUILESS_MAIN runs the tests with a QCoreApplication, so no GUI application is created.
QTEST_GUILESS_MAIN(TestChapterMode)
#include "tst_chaptermode.moc"
