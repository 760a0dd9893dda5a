/*
 * Round-trips tags through the real mkvpropedit and mkvextract tools. initTestCase builds one
 * fixture Matroska file with two tracks and known chapter and edition UIDs, and collects the track
 * UIDs. Each test then writes tags from the XML that GenerateXML produces, reads them back with
 * mkvextract and ParseTags, and compares dumps after undoing the changes the tools are known to
 * make. All tests rewrite the tags of that same file and use the media path and track UIDs set up
 * in initTestCase.
 */
#include "FixtureBuilder.h"
#include "MKVToolCommands.h"
#include "MKVToolPaths.h"
#include "TMKVTags.h"
#include "TagTestUtil.h"
#include "TextLines.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// Chapter XML for the fixture: its EditionUID 1111 and ChapterUIDs 2222 and 3333 are the values
// the chapter and edition targets in TreeSurvivesTheRealTools point at.
const QString Chapters = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<Chapters>\n  <EditionEntry>\n    <EditionUID>1111</EditionUID>\n"
    "    <ChapterAtom>\n      <ChapterUID>2222</ChapterUID>\n      <ChapterTimeStart>00:00:00.000</ChapterTimeStart>\n"
    "    </ChapterAtom>\n    <ChapterAtom>\n      <ChapterUID>3333</ChapterUID>\n"
    "      <ChapterTimeStart>00:00:00.500</ChapterTimeStart>\n    </ChapterAtom>\n  </EditionEntry>\n</Chapters>\n");

// Answers an empty array when the file cannot be opened, so a missing report or output file fails
// a contains check instead of stopping the test.
QByteArray ReadFile(const QString &Name)
{
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// Writes the document as a save does and applies it with mkvpropedit; answers the exit code.
int Save(const TMKVTags &Document, const QString &Media, const QString &Report)
{
    QStringList Text;
    // -1 stays apart from tool exit codes; the tests expect 0 on success and 2 when mkvpropedit
    // refuses the XML.
    if (!Document.GenerateXML(Text))
        return -1;
    // The XML is written beside the media as Media + ".xml" and removed after the run whatever the
    // exit code, so no call sees a file left by an earlier one.
    QFile Xml(Media + ".xml");
    if (!Xml.open(QIODevice::WriteOnly))
        return -1;
    // EncodeTextLines gives UTF-8 with a byte order mark and CR LF line ends, as the XML tests pin
    // down.
    Xml.write(EncodeTextLines(Text));
    Xml.close();
    const TToolCommand Command = MKVPropEditWriteTagsCommand(Media, Report);
    const int Code = FixtureBuilder::Run(Command.Program, Command.Arguments).ExitCode;
    QFile::remove(Media + ".xml");
    return Code;
}

// False either when mkvextract exits non-zero or when parsing leaves Loaded unset, so a file whose
// tags were all removed also answers false.
bool Load(TMKVTags &Document, const QString &Media, const QString &Xml)
{
    const TToolCommand Command = MKVExtractTagsCommand(Media, Xml);
    if (FixtureBuilder::Run(Command.Program, Command.Arguments).ExitCode != 0)
        return false;
    // ParseTags appends to Tags, so every call here is given a fresh document.
    Document.TagsText = DecodeTextLines(ReadFile(Xml));
    Document.ParseTags();
    return Document.Loaded;
}

// Visits every SimpleTag below Node depth first, each parent before its children, but not Node
// itself; root tags and SimpleTags both pass as TMKVTagBase.
void ForEachTag(TMKVTagBase &Node, const std::function<void(TMKVTag &)> &Do)
{
    for (const auto &Tag : Node.Tags) {
        Do(*Tag);
        ForEachTag(*Tag, Do);
    }
}

} // namespace

class TestTagsRoundTrip : public QObject
{
    Q_OBJECT

private:
    FixtureBuilder FBuilder;
    QString FMedia;
    // Track UIDs of the fixture in the order mkvinfo lists them; tags need real UIDs to target the
    // tracks.
    QStringList FTrackUIDs;

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        FixtureRecipe Recipe;
        Recipe.ChaptersXml = Chapters;
        FMedia = FBuilder.Make(Recipe);
        QVERIFY2(!FMedia.isEmpty(), qPrintable(FBuilder.LastError()));
        // The English UI language keeps the "Track UID:" label that the regular expression below
        // looks for.
        const ToolRun Info = FixtureBuilder::Run("mkvinfo", {"--ui-language", "en_US", FMedia});
        QCOMPARE(Info.ExitCode, 0);
        const QRegularExpression TrackUID("Track UID: (\\d+)");
        for (auto It = TrackUID.globalMatch(QString::fromUtf8(Info.Output)); It.hasNext();)
            FTrackUIDs << It.next().captured(1);
        QCOMPARE(FTrackUIDs.size(), 2);
    }

    void TreeSurvivesTheRealTools()
    {
        TMKVTags Document;
        TMKVRootTag *Movie = AddRootTag(Document, {{"TargetTypeValue", "50"}});
        // Characters that need escaping, a character outside the BMP, and DefaultLanguage 0, which
        // unlike 1 is stored by the tools.
        TMKVTag *Title = AddTag(*Movie, "TITLE", "T\u00eftle <&> \"'\" \u6f22\u5b57 \U0001F600", "fre");
        Title->DefaultLanguage = "0";
        TMKVTag *Level = Title;
        // Five nested levels under TITLE, each value with a CR LF and a '>' on its second line, so
        // both nesting and multi-line values are checked.
        for (int Depth = 1; Depth <= 5; ++Depth)
            Level = AddTag(*Level, QStringLiteral("LEVEL%1").arg(Depth), QStringLiteral("value %1\r\n  > next").arg(Depth));
        // The entity text must come back literally, escaped once on the way out and unescaped once
        // on the way in; trailing blanks and the empty line are kept.
        AddTag(*Movie, "COMMENT", "line 1\r\n  line 2 &amp;lt;\r\n\r\nline 4  ", "ger");
        // Binary only, with an empty string; the last check of this test looks for its hex form in
        // the extracted XML.
        AddTag(*Movie, "DATA", "")->Binary = "QUJDAP8=";
        AddTag(*AddRootTag(Document, {{"TargetTypeValue", "70"}, {"TargetType", "COLLECTION"}}), "TITLE", "Saga");
        AddTag(*AddRootTag(Document, {{"TargetTypeValue", "30"}, {"ChapterUID", "2222"}, {"EditionUID", "1111"}}),
               "TITLE", "Chapter \u00e9");
        AddTag(*AddRootTag(Document, {{"ChapterUID", "3333"}}), "TITLE", "Second chapter");
        AddTag(*AddRootTag(Document, {{"EditionUID", "1111"}}), "TITLE", "Edition");
        AddTag(*AddRootTag(Document, {{"TrackUID", FTrackUIDs[0]}}), "TITLE", "Video track");
        AddTag(*AddRootTag(Document, {{"TargetTypeValue", "30"}, {"TrackUID", FTrackUIDs[1]}}), "LANGUAGE", "eng");
        // No track has this UID, yet the dump comparison still expects the tag back.
        AddTag(*AddRootTag(Document, {{"TrackUID", "424242"}}), "TITLE", "Invented track");
        // A root without targets between targeted ones; LAST checks that the order after it is
        // kept.
        AddTag(*AddRootTag(Document), "NO_TARGETS", "x", "eng")->DefaultLanguage = "1";
        AddTag(*AddRootTag(Document, {{"TargetTypeValue", "50"}}), "LAST", "after the untargeted tag");

        const QString Report = FBuilder.Path("report.txt");
        QCOMPARE(Save(Document, FMedia, Report), 0);
        QVERIFY(ReadFile(Report).contains("Done."));
        TMKVTags Back;
        QVERIFY(Load(Back, FMedia, FBuilder.Path("out.xml")));

        // What mkvpropedit adds: a TagLanguageIETF on every SimpleTag right below a Tag ("und"
        // without a language), none on nested ones.
        for (const auto &Root : Back.Tags) {
            // For a tag with a language this compares the value with itself, so only the "und"
            // case is really checked; the next loop requires a value on every top-level tag.
            for (const auto &Tag : Root->Tags)
                QCOMPARE(Tag->TagLanguageIETF, Tag->TagLanguage.isEmpty() ? QStringLiteral("und") : Tag->TagLanguageIETF);
            for (const auto &Tag : Root->Tags)
                QVERIFY2(!Tag->TagLanguageIETF.isEmpty(), qPrintable(Tag->Name));
            // The built document has no TagLanguageIETF, so it is cleared at every depth before
            // comparing.
            ForEachTag(*Root, [](TMKVTag &Tag) { Tag.TagLanguageIETF.clear(); });
        }
        // Nesting survived: the first root still holds LEVEL1 under its first SimpleTag, which
        // also shows the movie tag comes back first.
        QCOMPARE(Back.Tags.front()->Tags.front()->Tags.front()->Name, QStringLiteral("LEVEL1"));
        // What Matroska treats as defaults: level 50 and DefaultLanguage 1 are not stored.
        for (const auto &Root : Document.Tags) {
            if (Root->GetTargetTypeValue() == "50")
                Root->SetTargetTypeValue({});
            ForEachTag(*Root, [](TMKVTag &Tag) {
                if (Tag.DefaultLanguage == "1")
                    Tag.DefaultLanguage.clear();
            });
        }
        QCOMPARE(Dump(Back), Dump(Document));

        // Saving what was read gives the same tags again, binary bytes included.
        const QString First = Dump(Back);
        QCOMPARE(Save(Back, FMedia, Report), 0);
        TMKVTags Again;
        QVERIFY(Load(Again, FMedia, FBuilder.Path("out2.xml")));
        for (const auto &Root : Again.Tags)
            ForEachTag(*Root, [](TMKVTag &Tag) { Tag.TagLanguageIETF.clear(); });
        QCOMPARE(Dump(Again), First);
        // Pins the exact hex bytes, zero byte included, that mkvextract writes for DATA's Binary
        // after two saves.
        QVERIFY(ReadFile(FBuilder.Path("out2.xml")).contains("<Binary format=\"hex\">41424300ff</Binary>"));
    }

    void EmptyDocumentRemovesAllTags()
    {
        TMKVTags Document;
        // Puts a tag in place so that saving the empty document has something to remove.
        AddTag(*AddRootTag(Document), "TITLE", "to be removed");
        const QString Report = FBuilder.Path("report.txt");
        QCOMPARE(Save(Document, FMedia, Report), 0);
        TMKVTags Empty;
        AddRootTag(Empty, {{"TargetTypeValue", "50"}}); // without SimpleTags: not written
        QCOMPARE(Save(Empty, FMedia, Report), 0);
        TMKVTags Back;
        // With all tags removed Load answers false and Back gets no roots.
        QVERIFY(!Load(Back, FMedia, FBuilder.Path("empty.xml")));
        QVERIFY(Back.Tags.empty());
    }

    // mkvpropedit refuses a SimpleTag with neither String nor Binary, and then changes nothing.
    void SimpleTagWithoutValueIsRefusedByTheTool()
    {
        TMKVTags Document;
        AddTag(*AddRootTag(Document), "KEPT", "k");
        const QString Report = FBuilder.Path("report.txt");
        // A known tag first, so it can be seen that the refused save changed nothing.
        QCOMPARE(Save(Document, FMedia, Report), 0);
        TMKVTags Broken;
        AddTag(*AddRootTag(Broken), "EMPTY", "");
        QCOMPARE(Save(Broken, FMedia, Report), 2);
        TMKVTags Back;
        QVERIFY(Load(Back, FMedia, FBuilder.Path("kept.xml")));
        QCOMPARE(Back.Tags.front()->Tags.front()->Name, QStringLiteral("KEPT"));
    }
};

QTEST_GUILESS_MAIN(TestTagsRoundTrip)
#include "tst_tagsroundtrip.moc"
