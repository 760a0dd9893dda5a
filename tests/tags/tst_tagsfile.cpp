// Loading and saving documents through the real MKVToolNix programs on files made at test time.
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "TMKVTags.h"
#include "TagTestUtil.h"
#include "TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString TagsXml = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<Tags>\n"
    "  <Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>\n"
    "    <Simple><Name>TITLE</Name><String>Film</String><TagLanguage>eng</TagLanguage></Simple></Tag>\n"
    "  <Tag><Targets><TargetTypeValue>70</TargetTypeValue><TargetType>COLLECTION</TargetType></Targets>\n"
    "    <Simple><Name>TITLE</Name><String>Saga</String></Simple></Tag>\n"
    "</Tags>\n");
// The document loaded from TagsXml: mkvextract gives level 50 back as an empty target block, the
// load gives it its level again; mkvpropedit added IETF languages.
const QString TagsDump = QStringLiteral(
    "TargetTypeValue=50: TITLE=Film[eng|en||]\nTargetTypeValue=70,TargetType=COLLECTION: TITLE=Saga[|und||]");

// Returns an empty array when the file cannot be opened, so a missing media file reads the same
// before and after an operation, and the byte comparisons in the tests still hold for it.
QByteArray ReadFile(const QString &Name)
{
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// The braces zero the structure and the result of stat is ignored, so a file that cannot be read
// gives a zero time. The full timespec is returned so callers can compare nanoseconds as well as
// seconds.
timespec ModificationTime(const QString &Name)
{
    struct stat Status
    {
    };
    ::stat(QFile::encodeName(Name).constData(), &Status);
    return Status.st_mtim;
}

// A time no save could produce by chance, down to the nanosecond.
void SetOddModificationTime(const QString &Name)
{
    // Following utimensat, the first entry is the access time and the second the modification
    // time. UTIME_OMIT leaves the access time as it is, so only the modification time changes.
    timespec Times[2];
    Times[0].tv_sec = 0;
    Times[0].tv_nsec = UTIME_OMIT;
    // A nonzero nanosecond part means a save that rewrites the time, even to the same second,
    // gives a different result when both fields are compared.
    Times[1].tv_sec = 981173106;
    Times[1].tv_nsec = 123456789;
    // AT_FDCWD with flag 0 resolves a relative name from the working folder and follows links. A
    // failed QVERIFY here only returns from this helper: the failure is recorded and the caller
    // goes on.
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(Name).constData(), Times, 0) == 0);
}

// The tags as mkvextract prints them, read without the document.
QString ExtractedTags(const QString &Media)
{
    // Only the Output bytes of the run are used, decoded as UTF-8; the exit code is not checked,
    // so a failed extraction shows up as text that lacks the expected tags.
    return QString::fromUtf8(
        FixtureBuilder::Run(QStringLiteral("mkvextract"), {QStringLiteral("tags"), Media}).Output);
}

// The tag tree of the file as mkvextract gives it, parsed but not loaded (no level given to
// anything): mkvpropedit may reorder elements, so trees are compared, not texts.
QString ExtractedTree(const QString &Media)
{
    TMKVTags Parsed;
    Parsed.ParseTagsXML(SplitTextLines(ExtractedTags(Media)));
    return Dump(Parsed);
}

// Takes the first number after a "uid" key in the JSON from mkvmerge -J. The callers use an
// audio-only fixture, and the result is empty when nothing matches, which the caller checks.
QString TrackUID(const QString &Media)
{
    const QByteArray Json = FixtureBuilder::Run(QStringLiteral("mkvmerge"), {QStringLiteral("-J"), Media}).Output;
    const QRegularExpressionMatch Match = QRegularExpression(QStringLiteral("\"uid\":\\s*(\\d+)")).match(QString::fromUtf8(Json));
    return Match.captured(1);
}

} // namespace

// Each slot builds its media with FBuilder, points the tool path globals at real tools, scripts or
// FMissing, and checks the TMKVTags results, the fields it fills and the bytes and times of the
// file.
class TestTagsFile : public QObject
{
    Q_OBJECT

private:
    FixtureBuilder FBuilder;
    // Folder set as TMPDIR in initTestCase; cleanup requires it to be empty after every test.
    QString FTemp;
    // A path that is never created, assigned to a tool path to make that tool missing.
    QString FMissing;
    // Holds the scripts written by FakeTool and ScriptTool and the ".ran" marks the FakeTool
    // scripts leave.
    QString FFakeTools;

    // A stand-in tool that only leaves a mark that it ran.
    QString FakeTool(const QString &Name)
    {
        // The script is written only if it is not there yet, so later rows reuse it. It touches
        // "$0.ran", its own path plus ".ran", which FakeToolsRun lists. The owner execute bit is
        // needed for it to start as a program.
        const QString Path = FFakeTools + QLatin1Char('/') + Name;
        QFile File(Path);
        if (!File.exists()) {
            File.open(QIODevice::WriteOnly);
            File.write("#!/bin/sh\ntouch \"$0.ran\"\n");
            File.close();
            File.setPermissions(File.permissions() | QFileDevice::ExeOwner);
        }
        return Path;
    }

    // A stand-in tool that runs Body as a shell script.
    QString ScriptTool(const QString &Name, const QByteArray &Body)
    {
        // Unlike FakeTool, this one truncates and rewrites on every call, so the latest Body
        // always applies. If the file cannot be opened the empty string is returned and becomes
        // the tool path.
        const QString Path = FFakeTools + QLatin1Char('/') + Name;
        QFile File(Path);
        if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        File.write("#!/bin/sh\n" + Body + "\n");
        File.close();
        File.setPermissions(File.permissions() | QFileDevice::ExeOwner);
        return Path;
    }

    // Returns bare file names, not paths; init deletes the marks, so an empty list means no
    // FakeTool script ran in the current test.
    QStringList FakeToolsRun() const
    {
        return QDir(FFakeTools).entryList({QStringLiteral("*.ran")}, QDir::Files);
    }

    // On failure the builder's error is printed and an empty name is returned; only some callers
    // stop on that with QVERIFY.
    QString MakeMedia(FixtureKind Kind, bool WithTags)
    {
        FixtureRecipe Recipe;
        Recipe.Kind = Kind;
        if (WithTags)
            Recipe.TagsXml = TagsXml;
        const QString Media = FBuilder.Make(Recipe);
        if (Media.isEmpty())
            qWarning("%s", qPrintable(FBuilder.LastError()));
        return Media;
    }

private slots:
    void initTestCase()
    {
        // Temporary files of this process go to a folder of its own, so that leftovers can be
        // counted while other test programs use the shared one.
        FTemp = FBuilder.Path(QStringLiteral("tmp"));
        FFakeTools = FBuilder.Path(QStringLiteral("fake"));
        QVERIFY(QDir().mkpath(FTemp) && QDir().mkpath(FFakeTools));
        // The environment is set before any temporary file is made. The comparison that follows
        // confirms Qt reads the variable, since otherwise cleanup would inspect a folder nobody
        // writes to.
        qputenv("TMPDIR", QFile::encodeName(FTemp));
        QCOMPARE(QDir::tempPath(), FTemp);
        // The name holds spaces and is never created, so any tool path set to it is missing.
        FMissing = FBuilder.Path(QStringLiteral("no such tool"));
    }

    void init()
    {
        // Runs before each test function and each data row. It resets the tool paths that an
        // earlier test pointed at scripts or FMissing, then deletes old marks so FakeToolsRun only
        // reports runs of the current test.
        SetToolPathsFromProgramFolder(QString());
        for (const QString &Mark : FakeToolsRun())
            QFile::remove(FFakeTools + QLatin1Char('/') + Mark);
    }

    // Every operation, whatever its outcome, leaves nothing in the temporary folder.
    void cleanup()
    {
        // Hidden and system entries are listed too, so any leftover temporary file from a load,
        // save or failed run fails the row that left it.
        QCOMPARE(QDir(FTemp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void LoadFillsTheDocument_data()
    {
        QTest::addColumn<int>("Kind");
        QTest::addColumn<bool>("WithTags");
        // A bit mask of the mkvct flags; the subtitles-only row expects 0, having neither audio
        // nor video.
        QTest::addColumn<int>("ContentTypes");
        QTest::addColumn<int>("Width");
        QTest::addColumn<int>("Height");
        QTest::addColumn<QString>("VideoCodec");
        QTest::addColumn<int>("Channels");
        QTest::addColumn<double>("SampleRate");
        QTest::addColumn<QString>("AudioCodec");
        // Video with audio sets both flags, e.g. the rows with 64x48 video and 2-channel AAC.
        const int Both = mkvctAudio | mkvctVideo;
        QTest::newRow("video with audio") << int(FixtureKind::VideoWithAudio) << true << Both << 64 << 48
                                          << "MPEG4/ISO/ASP" << 2 << 48000.0 << "AAC";
        QTest::newRow("audio only") << int(FixtureKind::AudioOnly) << true << int(mkvctAudio) << 0 << 0 << ""
                                    << 2 << 44100.0 << "AAC";
        QTest::newRow("subtitles only") << int(FixtureKind::SubtitlesOnly) << true << 0 << 0 << 0 << "" << 0
                                        << 0.0 << "";
        // The same media kind as the first row, but built without TagsXml, so only Loaded and Tags
        // differ.
        QTest::newRow("without tags") << int(FixtureKind::VideoWithAudio) << false << Both << 64 << 48
                                      << "MPEG4/ISO/ASP" << 2 << 48000.0 << "AAC";
    }

    void LoadFillsTheDocument()
    {
        QFETCH(int, Kind);
        QFETCH(bool, WithTags);
        QFETCH(int, ContentTypes);
        const QString Media = MakeMedia(FixtureKind(Kind), WithTags);
        QVERIFY(!Media.isEmpty());

        TMKVTags Document;
        // With true the load also reads the media facts; the load without them below leaves
        // InfoText, PlayTime and ContentTypes empty.
        QCOMPARE(Document.LoadFromFile(Media, true), mkvrcSuccess);
        QCOMPARE(Document.FileName, Media);
        QCOMPARE(Document.FileSize, QFileInfo(Media).size());
        QCOMPARE(int(Document.ContentTypes), ContentTypes);
        QVERIFY2(Document.PlayTime > 0.8 && Document.PlayTime < 1.2, qPrintable(QString::number(Document.PlayTime)));
        // QTEST compares the value with the column of that name in the current data row.
        QTEST(Document.VideoAttributes.Width, "Width");
        QTEST(Document.VideoAttributes.Height, "Height");
        QTEST(Document.VideoAttributes.Codec, "VideoCodec");
        QTEST(Document.AudioAttributes.Channels, "Channels");
        QTEST(Document.AudioAttributes.SampleRate, "SampleRate");
        QTEST(Document.AudioAttributes.Codec, "AudioCodec");

        // The report and the tags as the tools wrote them, byte-order mark dropped.
        QVERIFY(!Document.InfoText.isEmpty());
        QCOMPARE(Document.InfoText.first(), QStringLiteral("+ EBML head"));
        QCOMPARE(Document.InfoTextString, JoinTextLines(Document.InfoText));
        QCOMPARE(Document.TagsTextString, JoinTextLines(Document.TagsText));
        // A file without tags still loads with mkvrcSuccess, but Loaded stays false.
        QCOMPARE(Document.Loaded, WithTags);
        if (WithTags) {
            QCOMPARE(Document.TagsText.first(), QStringLiteral("<?xml version=\"1.0\"?>"));
            QCOMPARE(Dump(Document), TagsDump);
        } else {
            QVERIFY(Document.Tags.empty());
        }

        // Without the facts only mkvextract runs; a second load replaces the first.
        QCOMPARE(Document.LoadFromFile(Media, false), mkvrcSuccess);
        QVERIFY(Document.InfoText.isEmpty());
        QCOMPARE(Document.PlayTime, 0.0);
        QCOMPARE(int(Document.ContentTypes), 0);
        // The tags are read again even though the first load already filled them, so an untagged
        // file dumps as an empty string.
        QCOMPARE(Dump(Document), WithTags ? TagsDump : QString());
    }

    void LoadKeepsContextAndFlags()
    {
        const QString Media = MakeMedia(FixtureKind::AudioOnly, true);
        TMKVTags Document;
        Document.ContextEdition = QStringLiteral("1");
        Document.ContextChapter = QStringLiteral("2");
        Document.ContextTrackUID = QStringLiteral("3");
        Document.SortTagsBeforeSaving = true;
        Document.PreserveFileDateTime = true;
        QCOMPARE(Document.LoadFromFile(Media, true), mkvrcSuccess);
        // Concatenating the three context strings checks all of them at once: "1"+"2"+"3" gives
        // "123" only if none was cleared.
        QCOMPARE(Document.ContextEdition + Document.ContextChapter + Document.ContextTrackUID, QStringLiteral("123"));
        QVERIFY(Document.SortTagsBeforeSaving && Document.PreserveFileDateTime);
    }

    void SaveChangesTheFile_data()
    {
        QTest::addColumn<bool>("Preserve");
        QTest::newRow("preserving the time") << true;
        QTest::newRow("not preserving the time") << false;
    }

    void SaveChangesTheFile()
    {
        QFETCH(bool, Preserve);
        const QString Media = MakeMedia(FixtureKind::VideoWithAudio, true);
        // The odd time is set before loading so that Before holds a known value the save must
        // either keep or change.
        SetOddModificationTime(Media);
        const timespec Before = ModificationTime(Media);

        TMKVTags Document;
        QCOMPARE(Document.LoadFromFile(Media, true), mkvrcSuccess);
        // By the order in TagsDump this is TITLE=Film of the level 50 tag. The value has a
        // non-ASCII letter and angle brackets, which the file must hold escaped as &lt; and &gt;.
        Document.Tags.front()->Tags.front()->Value = QStringLiteral("New \u00e9 <title>");
        // Adds a new level 30 root tag holding PART_NUMBER=7, checked in the extracted tags below.
        AddTag(*AddRootTag(Document, {{"TargetTypeValue", "30"}}), "PART_NUMBER", "7");
        Document.PreserveFileDateTime = Preserve;
        // The preset "old" must be replaced: after the save the string holds "Done." and equals
        // the joined SaveReport lines.
        Document.SaveReportString = QStringLiteral("old");
        QCOMPARE(Document.SaveToFile(Media), mkvrcSuccess);

        const QString Extracted = ExtractedTags(Media);
        QVERIFY2(Extracted.contains(QStringLiteral("<String>New \u00e9 &lt;title&gt;</String>")), qPrintable(Extracted));
        QVERIFY(Extracted.contains(QStringLiteral("<String>Saga</String>")));
        QVERIFY(Extracted.contains(QStringLiteral("<Name>PART_NUMBER</Name>")));
        QVERIFY(Document.SaveReportString.contains(QStringLiteral("Done.")));
        QCOMPARE(Document.SaveReportString, JoinTextLines(Document.SaveReport));
        // After the save no file named like the media plus ".xml" is left beside it.
        QVERIFY(!QFileInfo::exists(Media + QStringLiteral(".xml")));

        const timespec After = ModificationTime(Media);
        // Both fields are compared, so with Preserve false the save must move the time away from
        // the odd value set above.
        const bool Same = After.tv_sec == Before.tv_sec && After.tv_nsec == Before.tv_nsec;
        QCOMPARE(Same, Preserve);
    }

    void EmptyDocumentAndDeleteAllRemoveEveryTag()
    {
        const QString Media = MakeMedia(FixtureKind::VideoWithAudio, true);
        TMKVTags Empty;
        // A document that was never loaded and holds no tags saves with success, and the save
        // removes both tags of the fixture.
        QCOMPARE(Empty.SaveToFile(Media), mkvrcSuccess);
        QVERIFY(!ExtractedTags(Media).contains(QStringLiteral("<Tag>")));

        const QString Other = MakeMedia(FixtureKind::AudioOnly, true);
        SetOddModificationTime(Other);
        const timespec Before = ModificationTime(Other);
        // The time comparisons at the end show that with true the deletion keeps the odd
        // modification time, both seconds and nanoseconds.
        QCOMPARE(DeleteAllTagsFromFile(Other, true), mkvrcSuccess);
        QVERIFY(!ExtractedTags(Other).contains(QStringLiteral("<Tag>")));
        TMKVTags Back;
        QCOMPARE(Back.LoadFromFile(Other, true), mkvrcSuccess);
        // Loading a file whose tags were all deleted succeeds, but leaves Loaded false and Tags
        // empty.
        QVERIFY(!Back.Loaded && Back.Tags.empty());
        QCOMPARE(ModificationTime(Other).tv_nsec, Before.tv_nsec);
        QCOMPARE(ModificationTime(Other).tv_sec, Before.tv_sec);
    }

    // A root tag without a level is at 50 in the file (mkvextract leaves the default out); a load
    // gives it that level, and an unchanged save keeps every root tag at its level.
    void LevelsSurviveLoadAndSave_data()
    {
        // A fragment placed inside the Tags element; every {uid} is replaced with the track UID of
        // the media.
        QTest::addColumn<QString>("Tags");
        // The expected Dump after the load, with {uid} replaced the same way.
        QTest::addColumn<QString>("Loaded");
        // %1 is the tag name and %2 its value.
        const QString Simple = QStringLiteral("<Simple><Name>%1</Name><String>%2</String></Simple>");
        QTest::newRow("album and track levels")
            << "<Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>" + Simple.arg("TITLE", "Album") +
                   Simple.arg("ARTIST", "Band") + "</Tag><Tag><Targets><TargetTypeValue>30</TargetTypeValue>"
                   "</Targets>" + Simple.arg("TITLE", "Song") + "</Tag>"
            << "TargetTypeValue=50: TITLE=Album[|und||];ARTIST=Band[|und||]\n"
               "TargetTypeValue=30: TITLE=Song[|und||]";
        QTest::newRow("no targets at all")
            << "<Tag>" + Simple.arg("TITLE", "Album") + "</Tag>" << "TargetTypeValue=50: TITLE=Album[|und||]";
        // The first tag is bound to the track with no level: the load appends TargetTypeValue=50
        // after TrackUID, while the second tag keeps its stored order.
        QTest::newRow("bound to the track, level left out")
            << "<Tag><Targets><TrackUID>{uid}</TrackUID></Targets>" + Simple.arg("TITLE", "Track") +
                   "</Tag><Tag><Targets><TargetTypeValue>30</TargetTypeValue><TrackUID>{uid}</TrackUID>"
                   "</Targets>" + Simple.arg("TITLE", "Song") + "</Tag>"
            << "TrackUID={uid},TargetTypeValue=50: TITLE=Track[|und||]\n"
               "TargetTypeValue=30,TrackUID={uid}: TITLE=Song[|und||]";
        // A stored level 0 is a level the file holds, not a missing one.
        QTest::newRow("level 0 as stored")
            << "<Tag><Targets><TargetTypeValue>0</TargetTypeValue></Targets>" + Simple.arg("TITLE", "Zero") + "</Tag>"
            << "TargetTypeValue=0: TITLE=Zero[|und||]";
    }

    void LevelsSurviveLoadAndSave()
    {
        QFETCH(QString, Tags);
        QFETCH(QString, Loaded);
        const QString Media = MakeMedia(FixtureKind::AudioOnly, false);
        QVERIFY(!Media.isEmpty());
        // The placeholders must name the file's own track, so the UID is read from the media just
        // made.
        const QString UID = TrackUID(Media);
        QVERIFY(!UID.isEmpty());
        const QString TagsFile = FBuilder.WriteText(QStringLiteral("levels.xml"),
                                                    "<?xml version=\"1.0\"?>\n<Tags>" +
                                                        QString(Tags).replace("{uid}", UID) + "</Tags>\n");
        // The tags go in through mkvpropedit, not through the document, so the document's first
        // contact with them is the load; "all:" applies the file to every tag of the media.
        const ToolRun Applied =
            FixtureBuilder::Run(QStringLiteral("mkvpropedit"), {Media, QStringLiteral("-t"), "all:" + TagsFile});
        QVERIFY2(Applied.ExitCode == 0, Applied.Output.constData());
        const QString Before = ExtractedTree(Media);
        QVERIFY(Before.contains(QStringLiteral("TITLE=")));

        TMKVTags Document;
        QCOMPARE(Document.LoadFromFile(Media, true), mkvrcSuccess);
        QCOMPARE(Dump(Document), QString(Loaded).replace("{uid}", UID));
        QCOMPARE(Document.SaveToFile(Media), mkvrcSuccess);
        // Passes only if the unchanged save wrote every root tag back with the same level and
        // targets as before.
        QCOMPARE(ExtractedTree(Media), Before);
    }

    // A document whose load failed holds no tags although the file may hold many: saving it
    // would wipe them. The save is refused, the file stays byte for byte, and a later load that
    // succeeds makes the document savable again.
    void FailedLoadIsNeverSaved_data()
    {
        QTest::addColumn<QString>("Failure");
        // The code the failing load must return; each Failure value is handled by one branch
        // below.
        QTest::addColumn<int>("LoadCode");
        QTest::newRow("mkvextract fails") << "extract exits 2" << mkvrcError;
        QTest::newRow("mkvinfo crashes") << "info crashes" << mkvrcProcessCrashed;
        QTest::newRow("mkvextract cannot start") << "extract not executable" << mkvrcProcessNotStarted;
        QTest::newRow("mkvextract missing") << "extract missing" << mkvrcMKVExtractNotFound;
        QTest::newRow("media file missing") << "file missing" << mkvrcFileOpenError;
        QTest::newRow("tags file unreadable") << "template unreadable" << mkvrcNotTagsXML;
    }

    void FailedLoadIsNeverSaved()
    {
        QFETCH(QString, Failure);
        QFETCH(int, LoadCode);
        const QString Media = MakeMedia(FixtureKind::VideoWithAudio, true);
        QVERIFY(!Media.isEmpty());
        const QByteArray Bytes = ReadFile(Media);
        const QString Xml = FBuilder.Path(QStringLiteral("export.xml"));
        QFile::remove(Xml);

        TMKVTags Document;
        // A fresh document has not failed a load, so the flag checked later is set by the failed
        // load itself.
        QVERIFY(!Document.LoadFailed);
        if (Failure == "extract exits 2")
            MKVExtractPath = ScriptTool(QStringLiteral("mkvextract"), "exit 2");
        else if (Failure == "info crashes")
            MKVInfoPath = ScriptTool(QStringLiteral("mkvinfo"), "kill -SEGV $$");
        else if (Failure == "extract not executable")
            MKVExtractPath = FBuilder.WriteText(QStringLiteral("not a program"), QStringLiteral("data"));
        else if (Failure == "extract missing")
            MKVExtractPath = FMissing;
        int Code = -1;
        if (Failure == "file missing")
            Code = Document.LoadFromFile(FBuilder.Path(QStringLiteral("gone.mkv")), true);
        else if (Failure == "template unreadable")
            Code = Document.LoadFromXMLFile(FBuilder.WriteText(QStringLiteral("notes.xml"), QStringLiteral("notes")));
        else
            Code = Document.LoadFromFile(Media, true);
        QCOMPARE(Code, LoadCode);
        QVERIFY(Document.LoadFailed);
        QVERIFY(Document.Tags.empty());
        // The tools are reset before the saves, so any refusal below comes from LoadFailed and not
        // from a broken tool.
        SetToolPathsFromProgramFolder(QString());

        // Empty as loaded, or with what an editor put in afterwards: neither reaches the file.
        for (const bool Edited : {false, true}) {
            if (Edited)
                Document.SetText(QStringLiteral("TITLE"), QStringLiteral("typed"), QStringLiteral("50"));
            // Turning sorting on in the edited pass shows the flag does not get round the refusal.
            Document.SortTagsBeforeSaving = Edited;
            QCOMPARE(Document.SaveToFile(Media), mkvrcSaveAfterFailedLoad);
            QCOMPARE(ReadFile(Media), Bytes);
            QVERIFY(!QFileInfo::exists(Media + QStringLiteral(".xml")));
            // The XML export is refused as well and creates no file.
            QCOMPARE(Document.SaveToXMLFile(Xml), mkvrcSaveAfterFailedLoad);
            QVERIFY(!QFileInfo::exists(Xml));
            // A refused save leaves the flag set, so every later save is refused until a load
            // succeeds.
            QVERIFY(Document.LoadFailed);
        }
        // Both tags from TagsXml are still in the file after all four refused saves.
        QCOMPARE(ExtractedTags(Media).count(QStringLiteral("<Tag>")), 2);

        QCOMPARE(Document.LoadFromFile(Media, true), mkvrcSuccess);
        QVERIFY(!Document.LoadFailed);
        QCOMPARE(Dump(Document), TagsDump);
        Document.Tags.front()->Tags.front()->Value = QStringLiteral("Saved");
        QCOMPARE(Document.SaveToFile(Media), mkvrcSuccess);
        QVERIFY(ExtractedTags(Media).contains(QStringLiteral("<String>Saved</String>")));
    }

    void XMLFileRoundTrip()
    {
        const QString Media = MakeMedia(FixtureKind::VideoWithAudio, true);
        TMKVTags Document;
        // A load without media facts is enough to export the tags as XML.
        QCOMPARE(Document.LoadFromFile(Media, false), mkvrcSuccess);
        const QString Xml = FBuilder.Path(QStringLiteral("template.xml"));
        // The preset report must be cleared by the XML save.
        Document.SaveReport = QStringList{QStringLiteral("old report")};
        QCOMPARE(Document.SaveToXMLFile(Xml), mkvrcSuccess);
        QVERIFY(Document.SaveReport.isEmpty());
        // The file begins with the UTF-8 byte-order mark followed by the XML declaration.
        QVERIFY(ReadFile(Xml).startsWith("\xEF\xBB\xBF<?xml"));

        TMKVTags Back;
        QCOMPARE(Back.LoadFromXMLFile(Xml), mkvrcSuccess);
        // Loading an XML file records the XML file itself as FileName and FileSize, and leaves
        // TagsTextString empty, unlike a media load.
        QCOMPARE(Back.FileName, Xml);
        QCOMPARE(Back.FileSize, QFileInfo(Xml).size());
        QVERIFY(Back.Loaded);
        QVERIFY(Back.TagsTextString.isEmpty());
        // The writer leaves the IETF languages out; mkvpropedit derives them again on a save.
        QCOMPARE(Dump(Back), QStringLiteral("TargetTypeValue=50: TITLE=Film[eng|||]\n"
                                            "TargetTypeValue=70,TargetType=COLLECTION: TITLE=Saga"));
    }

    // Missing files and missing tools are answered before anything runs; the stand-in tools
    // show whether something did.
    void MissingFileOrToolRunsNothing_data()
    {
        // Operation picks the call made below; "load facts" is the media load with the facts asked
        // for.
        QTest::addColumn<QString>("Operation");
        QTest::addColumn<bool>("MediaExists");
        QTest::addColumn<QString>("MissingTool");
        // The expected results are plain integers compared with the returned code as they stand.
        QTest::addColumn<int>("Code");
        QTest::newRow("load, no file") << "load" << false << "" << 3;
        QTest::newRow("load without facts, no file") << "load facts" << false << "" << 3;
        // mkvinfo is only needed when the facts are asked for, so its row uses "load facts", while
        // the mkvextract row uses the plain load.
        QTest::newRow("load, no mkvinfo") << "load facts" << true << "mkvinfo" << 4;
        QTest::newRow("load, no mkvextract") << "load" << true << "mkvextract" << 6;
        QTest::newRow("xml load, no file") << "load xml" << false << "" << 3;
        QTest::newRow("xml load, no mkvextract") << "load xml" << true << "mkvextract" << 6;
        QTest::newRow("save, no file") << "save" << false << "" << 3;
        QTest::newRow("save, no mkvpropedit") << "save" << true << "mkvpropedit" << 5;
        QTest::newRow("delete, no file") << "delete" << false << "" << 3;
        QTest::newRow("delete, no mkvpropedit") << "delete" << true << "mkvpropedit" << 5;
    }

    void MissingFileOrToolRunsNothing()
    {
        QFETCH(QString, Operation);
        QFETCH(bool, MediaExists);
        QFETCH(QString, MissingTool);
        QFETCH(int, Code);
        // Every tool not named as missing points at a FakeTool script, so a tool that ran leaves a
        // mark and fails the empty-list check below.
        MKVInfoPath = MissingTool == "mkvinfo" ? FMissing : FakeTool("mkvinfo");
        MKVExtractPath = MissingTool == "mkvextract" ? FMissing : FakeTool("mkvextract");
        MKVPropEditPath = MissingTool == "mkvpropedit" ? FMissing : FakeTool("mkvpropedit");
        // An existing media file here is a one-byte text file; the checks named by the rows all
        // end before any tool would read it. The missing path is never created.
        const QString Media = MediaExists ? FBuilder.WriteText(QStringLiteral("plain.mkv"), QStringLiteral("x"))
                                          : FBuilder.Path(QStringLiteral("missing.mkv"));
        const QByteArray Bytes = ReadFile(Media);

        TMKVTags Document;
        // The document holds a tag before the operation: a failed load must clear it, a failed
        // save must keep it.
        AddTag(*AddRootTag(Document), "TITLE", "kept by a failed save");
        int Result = -1;
        if (Operation == "load")
            Result = Document.LoadFromFile(Media, false);
        else if (Operation == "load facts")
            Result = Document.LoadFromFile(Media, true);
        else if (Operation == "load xml")
            Result = Document.LoadFromXMLFile(Media);
        else if (Operation == "save")
            Result = Document.SaveToFile(Media);
        else
            Result = DeleteAllTagsFromFile(Media, true);
        QCOMPARE(Result, Code);
        QCOMPARE(FakeToolsRun(), QStringList());
        QCOMPARE(ReadFile(Media), Bytes);
        QVERIFY(!QFileInfo::exists(Media + QStringLiteral(".xml")));
        if (Operation.startsWith("load")) {
            QVERIFY(Document.Tags.empty() && !Document.Loaded);
        } else if (Operation == "save") {
            // A root tag without targets dumps with nothing before the colon.
            QCOMPARE(Dump(Document), QStringLiteral(": TITLE=kept by a failed save"));
        }
    }

    void LoadEdgeCases()
    {
        const QString Media = MakeMedia(FixtureKind::VideoWithAudio, true);
        TMKVTags Document;
        QCOMPARE(Document.LoadFromFile(Media, true), mkvrcSuccess);

        // A missing file clears the document but keeps the name of the last one.
        QCOMPARE(Document.LoadFromFile(FBuilder.Path(QStringLiteral("gone.mkv")), true), mkvrcFileOpenError);
        // Besides the name, the tags, the report texts, the play time and the video width are all
        // cleared.
        QCOMPARE(Document.FileName, Media);
        QVERIFY(Document.Tags.empty() && Document.InfoText.isEmpty() && Document.TagsText.isEmpty());
        QCOMPARE(Document.PlayTime, 0.0);
        QCOMPARE(Document.VideoAttributes.Width, 0);

        // Without mkvinfo nothing is read; without mkvextract the facts are read, the tags not.
        MKVInfoPath = FMissing;
        QCOMPARE(Document.LoadFromFile(Media, true), mkvrcMKVInfoNotFound);
        QVERIFY(Document.Tags.empty() && Document.InfoText.isEmpty() && Document.TagsText.isEmpty());
        SetToolPathsFromProgramFolder(QString());
        MKVExtractPath = FMissing;
        // The mkvinfo facts stay, e.g. the width of 64 and the play time, while the tags stay
        // unread.
        QCOMPARE(Document.LoadFromFile(Media, true), mkvrcMKVExtractNotFound);
        QCOMPARE(Document.FileName, Media);
        QCOMPARE(Document.FileSize, QFileInfo(Media).size());
        QCOMPARE(Document.VideoAttributes.Width, 64);
        QVERIFY(Document.PlayTime > 0.8);
        QVERIFY(Document.Tags.empty() && !Document.Loaded && Document.TagsText.isEmpty());
    }

    // A tool that fails, crashes or cannot start fails the load; nothing it wrote is taken for tags.
    void BadFilesFailTheLoad_data()
    {
        // "text" writes an XML-like line, "truncated" the first 2000 bytes of a tagged fixture,
        // "noexec" a full copy, and "empty" writes nothing.
        QTest::addColumn<QString>("Content");
        // True reads the facts through mkvinfo as well; false runs only the tag extraction.
        QTest::addColumn<bool>("GetMediaInfo");
        QTest::addColumn<int>("Code");
        // mkvinfo crashes on anything that is not Matroska; mkvextract exits with 2.
        QTest::newRow("not Matroska") << "text" << true << mkvrcProcessCrashed;
        QTest::newRow("not Matroska, tags only") << "text" << false << mkvrcError;
        QTest::newRow("empty") << "empty" << true << mkvrcProcessCrashed;
        QTest::newRow("empty, tags only") << "empty" << false << mkvrcError;
        // The tools read what is there of a cut-off file without complaint.
        QTest::newRow("truncated") << "truncated" << true << mkvrcSuccess;
        QTest::newRow("truncated, tags only") << "truncated" << false << mkvrcSuccess;
        QTest::newRow("mkvinfo not executable") << "noexec" << true << mkvrcProcessNotStarted;
    }

    void BadFilesFailTheLoad()
    {
        QFETCH(QString, Content);
        QFETCH(bool, GetMediaInfo);
        QFETCH(int, Code);
        // A tagged fixture is made for every row as the source of the truncated and full copies.
        const QString Tagged = MakeMedia(FixtureKind::VideoWithAudio, true);
        // Every row writes its file again with Truncate, so rows that share a content name start
        // from the same bytes.
        const QString Media = FBuilder.Path(QStringLiteral("bad-%1.mkv").arg(Content));
        QFile File(Media);
        QVERIFY(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (Content == "text")
            File.write("<Tags><Tag><Simple><Name>TITLE</Name><String>no</String></Simple></Tag></Tags>\n");
        else if (Content == "truncated")
            File.write(ReadFile(Tagged).left(2000));
        else if (Content == "noexec")
            File.write(ReadFile(Tagged));
        File.close();
        if (Content == "noexec")
            MKVInfoPath = FBuilder.WriteText(QStringLiteral("not a program"), QStringLiteral("data"));

        TMKVTags Document;
        QCOMPARE(Document.LoadFromFile(Media, GetMediaInfo), Code);
        // Even the truncated rows that succeed must end with no tags and Loaded false, so the
        // first 2000 bytes must hold none of them.
        QVERIFY(Document.Tags.empty());
        QVERIFY(!Document.Loaded);
        QVERIFY(Document.TagsText.isEmpty());
        if (Code != mkvrcSuccess) {
            QVERIFY(Document.InfoText.isEmpty());
            QCOMPARE(int(Document.ContentTypes), 0);
            // Every failing code here has a text from ResultCodeToText.
            QVERIFY(!ResultCodeToText(Code).isEmpty());
        }

        // The failed document is never saved; one that never loaded fails as mkvpropedit says.
        // Either way the file stays as it was.
        if (Content == "text") {
            const QByteArray Bytes = ReadFile(Media);
            AddTag(*AddRootTag(Document), "TITLE", "x");
            // The document whose load failed is refused before any tool runs.
            QCOMPARE(Document.SaveToFile(Media), mkvrcSaveAfterFailedLoad);
            TMKVTags Fresh;
            // A fresh document never had a failed load, so its save reaches mkvpropedit, which
            // rejects the non-Matroska file with mkvrcError and fills SaveReport.
            AddTag(*AddRootTag(Fresh), "TITLE", "x");
            QCOMPARE(Fresh.SaveToFile(Media), mkvrcError);
            QCOMPARE(ReadFile(Media), Bytes);
            QVERIFY(!QFileInfo::exists(Media + QStringLiteral(".xml")));
            QVERIFY(!Fresh.SaveReport.isEmpty());
        }
    }
};

// Builds a main that creates a QCoreApplication and runs the slots. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestTagsFile)
#include "tst_tagsfile.moc"
