/*
 * Tests the windowless stream-list host against real Matroska files built with the mkvtoolnix
 * tools. One case writes album and track tags into an audio file, takes it in through the host,
 * saves the unchanged tags back, and compares mkvextract's output before and after. The other adds
 * files to the host, checks refused duplicates and missing files through the exact log lines they
 * produce, and renames an entry after renaming its file on disk. initTestCase sets the tool paths
 * and loads the MediaInfo library before any case runs, and cleanupTestCase unloads it.
 */
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "TMediaInfoVideo.h"
#include "TPlainStreamListHost.h"
#include "TextFileLines.h"
#include "../tags/TagTestUtil.h"

#include <QtTest>

#include <algorithm>

using namespace velmora;
using namespace velmora::test;

namespace {

// The file's tags as mkvextract gives them, one sorted line per root tag: mkvpropedit may change
// the order of root tags and of their elements, never what they hold.
QStringList ExtractedTags(const QString &Media)
{
    // The folder and the XML inside it are removed when Dir goes out of scope, which happens only
    // after the file has been parsed.
    QTemporaryDir Dir;
    const QString Xml = Dir.filePath(QStringLiteral("tags.xml"));
    // --ui-language en_US keeps the tool's messages in English whatever the locale, and
    // --redirect-output writes the XML to the file instead of standard output.
    const ToolRun Run = FixtureBuilder::Run(FixtureBuilder::Tool(QStringLiteral("mkvextract")),
                                            {QStringLiteral("--ui-language"), QStringLiteral("en_US"),
                                             QStringLiteral("tags"), Media, QStringLiteral("--redirect-output"), Xml});
    // A failure comes back as a single line carrying the tool's output, so the text shows up in
    // the failed comparison.
    if (Run.ExitCode != 0)
        return {QStringLiteral("mkvextract failed: ") + QString::fromUtf8(Run.Output)};
    TMKVTags Document;
    Document.ParseTagsXML(ReadTextFileLines(Xml));
    QStringList Lines = Dump(Document).split(QLatin1Char('\n'));
    std::sort(Lines.begin(), Lines.end());
    return Lines;
}

// The level-50 tag holds the album title and artist, and the level-30 tag only the song title, so
// the test expects an empty ARTIST at level 30.
const char *AlbumAndTrackTags = R"(<?xml version="1.0" encoding="UTF-8"?>
<Tags>
  <Tag>
    <Targets><TargetTypeValue>50</TargetTypeValue></Targets>
    <Simple><Name>TITLE</Name><String>The Album</String></Simple>
    <Simple><Name>ARTIST</Name><String>The Band</String></Simple>
  </Tag>
  <Tag>
    <Targets><TargetTypeValue>30</TargetTypeValue></Targets>
    <Simple><Name>TITLE</Name><String>The Song</String></Simple>
  </Tag>
</Tags>
)";

} // namespace

class TestPlainHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        // QVERIFY here means no test function runs if the library cannot be loaded.
        QVERIFY(LoadMediaInfoLibrary());
    }
    void cleanupTestCase() { UnloadMediaInfoLibrary(); }

    // An album's tags sit at level 50, which mkvextract writes without a level. Whatever the
    // configured default levels, they stay album tags through intake and an unchanged save.
    void AlbumLevelSurvivesIntakeAndAnUnchangedSave()
    {
        FixtureBuilder Builder;
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        Recipe.TagsXml = QString::fromUtf8(AlbumAndTrackTags);
        const QString File = Builder.Make(Recipe);
        QVERIFY2(!File.isEmpty(), qPrintable(Builder.LastError()));
        const QStringList Before = ExtractedTags(File);

        TPlainStreamListHost Host;
        QStringList Lines;
        // The log lines are collected but not checked in this case.
        Host.OnLog = [&Lines](const QString &Line) { Lines << Line; };
        QVERIFY(Host.AddFileToList(File));
        TMKVTags &Tags = *Host.Streams().Find(File)->MKVTags;
        QCOMPARE(Tags.GetText(QStringLiteral("TITLE"), QStringLiteral("50")), QStringLiteral("The Album"));
        QCOMPARE(Tags.GetText(QStringLiteral("ARTIST"), QStringLiteral("50")), QStringLiteral("The Band"));
        QCOMPARE(Tags.GetText(QStringLiteral("TITLE"), QStringLiteral("30")), QStringLiteral("The Song"));
        QCOMPARE(Tags.GetText(QStringLiteral("ARTIST"), QStringLiteral("30")), QString());

        // A save with no edits must leave the tags unchanged as mkvextract sees them, apart from
        // order.
        QCOMPARE(Tags.SaveToFile(File), mkvrcSuccess);
        QCOMPARE(ExtractedTags(File), Before);
    }

    // The host without a window keeps one entry per file, in the order added, and renames entries.
    void HostListsLoadsAndRenames()
    {
        FixtureBuilder Builder;
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        const QString First = Builder.Make(Recipe);
        const QString Second = Builder.Make(Recipe);
        QVERIFY(!First.isEmpty() && !Second.isEmpty());
        TPlainStreamListHost Host;
        QStringList Lines;
        // The lines are collected so that each refusal can be checked by its exact text.
        Host.OnLog = [&Lines](const QString &Line) { Lines << Line; };
        QVERIFY(Host.AddFileToList(Second));
        QVERIFY(Host.AddFileToList(First));
        // Adding a name that is already listed returns false, and so does adding a missing file.
        // Neither changes the list, as StreamNames below shows with only two entries.
        QVERIFY(!Host.AddFileToList(First));
        QVERIFY(!Host.AddFileToList(Builder.Path(QStringLiteral("missing.mka"))));
        // The order is Second then First because entries keep the order they were added in, not
        // the order the files were made in.
        QCOMPARE(Host.StreamNames(true), QStringList({Second, First}));
        QVERIFY(Lines.contains(QStringLiteral("Error loading, file already loaded: ") + First));
        QVERIFY(Lines.contains(QStringLiteral("Error loading, file doesn't exists: ") + Builder.Path(QStringLiteral("missing.mka"))));
        QCOMPARE(Host.Streams().Find(First)->FormatString, QStringLiteral("Matroska Audio"));

        const QString Renamed = Builder.Path(QStringLiteral("Band - Song.mka"));
        // The file is renamed on disk first. RenameEntry then moves the entry and its tag
        // document's file name to the new name.
        QVERIFY(QFile::rename(First, Renamed));
        QVERIFY(Host.RenameEntry(First, Renamed));
        TStreamItem *Item = Host.Streams().Find(Renamed);
        QVERIFY(Item);
        QCOMPARE(Item->MKVTags->FileName, Renamed);
        // The entry is at row 1 because First was added second.
        QCOMPARE(Host.Model().FindRow(Renamed), 1);
        QVERIFY(!Host.LongRuns().Running());
    }
};

QTEST_GUILESS_MAIN(TestPlainHost)
#include "tst_plainhost.moc"
