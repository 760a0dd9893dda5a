/*
 * Tests the audio tag editor model against real three-file albums made by the fixture builder.
 * Each test opens files in the model, sets fields on Model.Values, then applies or saves, and
 * reads the tags back with a fresh TMKVTags load to compare name, target level and value.
 * initTestCase takes one settings snapshot and init restores it before every test, so a test that
 * turns date tagging on does not carry that into the next one. TScriptedDialogs catches prompts,
 * and most tests require that none was asked. The GuessTags and ClearAllFields tests work on the
 * model's fields alone, with no file loaded.
 */
#include "FieldMapTestUtil.h"
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAudioTagEditorModel.h"
#include "TPlainStreamListHost.h"
#include "TSettingsValues.h"

#include <QDir>
#include <QtTest>

#include <algorithm>

using namespace velmora;
using namespace velmora::test;

namespace {

// Builds one SimpleTag element with a name and a string value. Only the value is HTML-escaped, so
// the name must be a plain tag name; AudioSimple("BPM", "101") gives
// <Simple><Name>BPM</Name><String>101</String></Simple>.
QString AudioSimple(const QString &Name, const QString &Value)
{
    return QStringLiteral("<Simple><Name>%1</Name><String>%2</String></Simple>").arg(Name, Value.toHtmlEscaped());
}

// Every tag of the file as a fresh load (mkvextract) reads it: one sorted line per root tag with
// its targets, so a level that moved or a value that changed shows.
QStringList TagsInFile(const QString &Media)
{
    TMKVTags Document;
    // A failed load returns one marker line instead of an empty list, so comparing two failed
    // dumps against real ones cannot pass by accident.
    if (Document.LoadFromFile(Media, false) != mkvrcSuccess)
        return {QStringLiteral("<load failed>")};
    QStringList Lines = DumpLines(Document);
    // Sorting makes the comparison independent of the order in which a save writes the root tags
    // back.
    std::sort(Lines.begin(), Lines.end());
    return Lines;
}

// Reads one tag's text at one level, where Level is the TargetTypeValue as a string, such as "30".
// The emptied-artist case expects an empty string here, so a deleted tag has to read back as
// empty.
QString TagInFile(const QString &Media, const QString &Name, const QString &Level)
{
    TMKVTags Document;
    if (Document.LoadFromFile(Media, false) != mkvrcSuccess)
        return QStringLiteral("<load failed>");
    return Document.GetText(Name, Level);
}

} // namespace

// The audio editor's model on an album: files with album tags at 50 (the third file's without a
// level, which Matroska reads as 50) and track tags at 30.
class TestAudioTagEditorModel : public QObject
{
    Q_OBJECT

    FixtureBuilder FBuilder;
    // The settings as they were before any test, written back by init so every change a test makes
    // is undone.
    TSettingsValues FSettings;

    // Returns the paths of "1 - Song 1.mka" to "3 - Song 3.mka" under Folder. Each file has album
    // tags (TITLE The Album, ARTIST Band, TOTAL_PARTS 3, DATE_RELEASED) and track tags at 30 with
    // TITLE "Song N", PART_NUMBER N, ARTIST "Singer N" and BPM 100+N, so file 2 has BPM 102. A
    // failed build adds an empty name and only warns, so later checks on that file fail.
    QStringList MakeAlbum(const QString &Folder)
    {
        QDir().mkpath(FBuilder.Path(Folder));
        QStringList Names;
        for (int i = 1; i <= 3; ++i) {
            const QString AlbumTargets =
                i == 3 ? QString() : QStringLiteral("<TargetTypeValue>50</TargetTypeValue>");
            FixtureRecipe Recipe;
            Recipe.Kind = FixtureKind::AudioOnly;
            Recipe.FileName = QStringLiteral("%1/%2 - Song %2.mka").arg(Folder).arg(i);
            Recipe.TagsXml =
                QStringLiteral("<?xml version=\"1.0\"?>\n<Tags><Tag><Targets>%1</Targets>%2</Tag>"
                               "<Tag><Targets><TargetTypeValue>30</TargetTypeValue></Targets>%3</Tag></Tags>\n")
                    .arg(AlbumTargets,
                         AudioSimple("TITLE", "The Album") + AudioSimple("ARTIST", "Band") +
                             AudioSimple("TOTAL_PARTS", "3") + AudioSimple("DATE_RELEASED", "2001-02"),
                         AudioSimple("TITLE", QStringLiteral("Song %1").arg(i)) +
                             AudioSimple("PART_NUMBER", QString::number(i)) +
                             AudioSimple("ARTIST", QStringLiteral("Singer %1").arg(i)) +
                             AudioSimple("BPM", QString::number(100 + i)));
            Names << FBuilder.Make(Recipe);
            if (Names.last().isEmpty())
                qWarning("%s", qPrintable(FBuilder.LastError()));
        }
        return Names;
    }

private slots:
    void initTestCase()
    {
        // Tool paths must be set before any fixture is built or any model opens a file.
        SetToolPathsFromProgramFolder(QString());
        FSettings = CurrentSettings();
    }
    void init() { CurrentSettings() = FSettings; }

    void Opening()
    {
        const QStringList Album = MakeAlbum(QStringLiteral("opening"));
        TScriptedDialogs Dialogs;
        TPlainStreamListHost Host;
        TAudioTagEditorModel Model(Host);
        // Opening only the second file shows the sources of the values: the track fields come from
        // its tags at 30, Album comes from TITLE at 50, and TotalTracks comes from TOTAL_PARTS at
        // 50.
        QVERIFY(Model.OpenFiles({Album[1]}));
        QCOMPARE(Model.TargetTypeValue(), QStringLiteral("30"));
        QCOMPARE(Model.Values.Title, QStringLiteral("Song 2"));
        QCOMPARE(Model.Values.Album, QStringLiteral("The Album"));
        QCOMPARE(Model.Values.Artist, QStringLiteral("Singer 2"));
        QCOMPARE(Model.Values.BPM, 102);
        QCOMPARE(Model.Values.Track, 2);
        QCOMPARE(Model.Values.TotalTracks, 3);
        QVERIFY(Dialogs.Asked.isEmpty());
    }

    // Saving what the user did not touch changes no tag, level or value, not even the date
    // tagged (the option is on); with three files no file takes the first file's track tags.
    void AnUntouchedSaveKeepsEveryTag_data()
    {
        QTest::addColumn<int>("Count");
        QTest::newRow("one file") << 1;
        QTest::newRow("three files") << 3;
    }
    void AnUntouchedSaveKeepsEveryTag()
    {
        QFETCH(int, Count);
        CurrentSettings().SetDateTimeTagged = true;
        // mid(3 - Count) keeps the last Count files. For Count 1 that is only the third file,
        // whose album tag has no level; for Count 3 it is all three.
        const QStringList Album = MakeAlbum(QStringLiteral("untouched%1").arg(Count)).mid(3 - Count);
        QList<QStringList> Before;
        for (const QString &Name : Album)
            Before << TagsInFile(Name);
        // Checks the fixture before the save. The first kept file's dump must show the album title
        // at 50, so with Count 1 the level-less tag reads back as 50.
        QVERIFY(Before.first().join(QLatin1Char('\n')).contains("TargetTypeValue=50: TITLE=The Album"));
        TScriptedDialogs Dialogs;
        TPlainStreamListHost Host;
        TAudioTagEditorModel Model(Host);
        QVERIFY(Model.OpenFiles(Album));
        // TabChanged stores the shown fields the way a tab switch does. The save must still find
        // nothing that differs from what was loaded.
        Model.TabChanged();
        QCOMPARE(Model.SaveClicked(), TTagEditorModel::TSaveOutcome::Saved);
        QVERIFY(Dialogs.Asked.isEmpty());
        for (int i = 0; i < Album.size(); ++i)
            QCOMPARE(TagsInFile(Album[i]), Before[i]);
    }

    // An edited field reaches every file at its own level; the fields not edited keep each
    // file's own values.
    void EditsLandAtTheirLevel_data()
    {
        QTest::addColumn<QString>("Field");
        QTest::addColumn<int>("Value");
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QStringList>("Expected"); // Name@Level=Value in every file
        QTest::newRow("title at the track") << "Title" << 0 << "Same" << QStringList{"TITLE@30=Same", "TITLE@50=The Album"};
        QTest::newRow("album at 50") << "Album" << 0 << "Other Album"
                                     << QStringList{"TITLE@50=Other Album", "ARTIST@50=Band"};
        QTest::newRow("BPM at the track") << "BPM" << 90 << "" << QStringList{"BPM@30=90"};
        // The CD field writes PART_NUMBER at 50, and the TotalCDs the test sets writes TOTAL_PARTS
        // at 60.
        QTest::newRow("CD pair at 50 and 60") << "CD" << 2 << "" << QStringList{"PART_NUMBER@50=2", "TOTAL_PARTS@60=3"};
        QTest::newRow("emptied artist deleted") << "Artist" << 0 << "" << QStringList{"ARTIST@30=", "ARTIST@50=Band"};
        // Track 7 and TotalTracks 9 are set on several files, yet TOTAL_PARTS at 50 stays 3, and
        // the per-file PART_NUMBER check below shows the track number was not written either.
        QTest::newRow("track number never written") << "Track" << 7 << "" << QStringList{"TOTAL_PARTS@50=3"};
    }
    void EditsLandAtTheirLevel()
    {
        QFETCH(QString, Field);
        QFETCH(int, Value);
        QFETCH(QString, Text);
        QFETCH(QStringList, Expected);
        const QStringList Album = MakeAlbum(QStringLiteral("edit ") + QString::fromLatin1(QTest::currentDataTag()));
        TScriptedDialogs Dialogs;
        TPlainStreamListHost Host;
        TAudioTagEditorModel Model(Host);
        QVERIFY(Model.OpenFiles(Album));
        // An entry uses either Text or Number. When the Text member pointer is set, the string
        // field gets Text; otherwise the number field gets Value.
        const TFieldAccess Access = FieldAccess().value(Field);
        if (Access.Text)
            Model.Values.*Access.Text = Text;
        else
            Model.Values.*Access.Number = Value;
        if (Field == QLatin1String("CD"))
            Model.Values.TotalCDs = 3;
        if (Field == QLatin1String("Track"))
            Model.Values.TotalTracks = 9;
        QVERIFY(Model.ApplyChanges());
        for (int i = 0; i < Album.size(); ++i) {
            for (const QString &Line : Expected) {
                // "ARTIST@30=" splits into Name ARTIST, Level 30 and, after the first '=', an
                // expected value of "".
                const QString Name = Line.section('@', 0, 0);
                const QString Level = Line.section('@', 1).section('=', 0, 0);
                QCOMPARE(TagInFile(Album[i], Name, Level), Line.section('=', 1));
            }
            // Each file keeps its own track tags.
            QCOMPARE(TagInFile(Album[i], "PART_NUMBER", "30"), QString::number(i + 1));
            if (Field != QLatin1String("Title"))
                QCOMPARE(TagInFile(Album[i], "TITLE", "30"), QStringLiteral("Song %1").arg(i + 1));
            if (Field != QLatin1String("Artist"))
                QCOMPARE(TagInFile(Album[i], "ARTIST", "30"), QStringLiteral("Singer %1").arg(i + 1));
        }
        QVERIFY(Dialogs.Asked.isEmpty());
    }

    // A typed value stored by a tab change before saving several files still counts as typed.
    void ATabChangeKeepsAnEditForSeveralFiles()
    {
        const QStringList Album = MakeAlbum(QStringLiteral("tab change"));
        TScriptedDialogs Dialogs;
        TPlainStreamListHost Host;
        TAudioTagEditorModel Model(Host);
        QVERIFY(Model.OpenFiles(Album));
        Model.Values.Genre = QStringLiteral("Jazz");
        // The Genre typed before the tab change must reach all three files at 30 even though the
        // model stored it before ApplyChanges.
        Model.TabChanged();
        QVERIFY(Model.ApplyChanges());
        for (const QString &Name : Album)
            QCOMPARE(TagInFile(Name, "GENRE", "30"), QStringLiteral("Jazz"));
    }

    void GuessTakesTheAlbumFromTheFolder_data()
    {
        QTest::addColumn<QString>("Folder");
        QTest::addColumn<QString>("Album");
        QTest::newRow("underscores") << "Best_Of" << "Best Of";
        QTest::newRow("plain") << "Live" << "Live";
    }
    // From "Artist - Song.mka" the guess sets artist and title from the two halves of the name and
    // the album from the folder name, with underscores turned into spaces. Genre set beforehand
    // must survive, and SeasonNumber stays 0.
    void GuessTakesTheAlbumFromTheFolder()
    {
        QFETCH(QString, Folder);
        QFETCH(QString, Album);
        QDir().mkpath(FBuilder.Path(Folder));
        TPlainStreamListHost Host;
        TAudioTagEditorModel Model(Host);
        // The guess reads only the name: the file need not be loaded.
        Model.StreamNames = {FBuilder.Path(Folder + QStringLiteral("/Artist - Song.mka"))};
        Model.Values.Genre = QStringLiteral("Kept");
        Model.GuessTags();
        QCOMPARE(Model.Values.Artist, QStringLiteral("Artist"));
        QCOMPARE(Model.Values.Title, QStringLiteral("Song"));
        QCOMPARE(Model.Values.Album, Album);
        QCOMPARE(Model.Values.Genre, QStringLiteral("Kept"));
        QCOMPARE(Model.Values.SeasonNumber, 0);
    }

    // "Clear all fields" keeps the rating and the key, empties the numbers.
    void ClearAllFieldsKeepsRatingAndKey()
    {
        TPlainStreamListHost Host;
        TAudioTagEditorModel Model(Host);
        Model.Values.Rating = 4;
        Model.Values.Key = 3;
        Model.Values.BPM = 120;
        Model.Values.CD = 2;
        Model.Values.Album = QStringLiteral("A");
        // Rating and Key keep 4 and 3; the numbers BPM and CD go to 0 and the text fields are
        // emptied.
        Model.ClearAllFields();
        QCOMPARE(Model.Values.Rating, 4);
        QCOMPARE(Model.Values.Key, 3);
        QCOMPARE(Model.Values.BPM, 0);
        QCOMPARE(Model.Values.CD, 0);
        QVERIFY(Model.Values.Album.isEmpty());
    }
};

// QTEST_MAIN builds the application object the test class needs and runs every private slot in
// order.
QTEST_MAIN(TestAudioTagEditorModel)
#include "tst_audiotageditormodel.moc"
