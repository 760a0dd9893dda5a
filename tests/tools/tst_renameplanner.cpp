// The rename planner without windows: placeholders on real documents, padding, safe and unsafe
// names, and the plan of a batch against names already on disk.
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "RenameTemplate.h"
#include "TMKVTags.h"
#include "TRenamePlanner.h"

#include <QFile>
#include <QtTest>

#include <map>
#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// The name and value go into the XML without escaping, so callers pass text without markup
// characters.
QString Simple(const char *Name, const char *Value)
{
    return QStringLiteral("<Simple><Name>%1</Name><String>%2</String></Simple>").arg(QLatin1String(Name), QLatin1String(Value));
}

// An empty Level writes "<Targets/>" with no TargetTypeValue, which is how AllLevelsXml(true)
// writes its level-50 tag.
QString RootTag(const QString &Level, const QStringList &Simples)
{
    const QString Targets = Level.isEmpty() ? QStringLiteral("<Targets/>")
                                            : QStringLiteral("<Targets><TargetTypeValue>%1</TargetTypeValue></Targets>").arg(Level);
    return QStringLiteral("<Tag>") + Targets + Simples.join(QString()) + QStringLiteral("</Tag>\n");
}

// Wraps the given Tag elements in an XML declaration and a Tags element, the form the fixture
// builder takes as TagsXml.
QString TagsXml(const QString &Body)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Tags>\n") + Body + QStringLiteral("</Tags>\n");
}

// Every level from 70 to 10 filled, so a placeholder that reads the wrong level shows it. Level
// 50 is written with or without its level, as other programs write it.
QString AllLevelsXml(bool Level50WithoutLevel)
{
    // Each level gives TITLE and PART_NUMBER values of its own: "Show Name" at 70, "Episode Title"
    // and 7 at 50, "TrackTitle" and 5 at 30. This lets each row below show which level a
    // placeholder read.
    return TagsXml(
        RootTag(QStringLiteral("70"), {Simple("TITLE", "Show Name"), Simple("TV_NETWORK", "Net"), Simple("SORT_WITH", "ShowSort")}) +
        RootTag(QStringLiteral("60"), {Simple("PART_NUMBER", "3"), Simple("TOTAL_PARTS", "4"), Simple("SORT_WITH", "AlbumSort")}) +
        RootTag(Level50WithoutLevel ? QString() : QStringLiteral("50"),
                {Simple("TITLE", "Episode Title"), Simple("PART_NUMBER", "7"), Simple("TOTAL_PARTS", "12"),
                 Simple("ARTIST", "Art"), Simple("Album_Artist", "AA"), Simple("COMPOSER", "Comp"),
                 Simple("GENRE", "Drama"), Simple("COPYRIGHT", "Copy"), Simple("Grouping", "Grp"),
                 Simple("PRODUCTION_STUDIO", "Stu"), Simple("ENCODED_BY", "Enc"), Simple("ENCODER", "Tool"),
                 Simple("ORIGINAL_MEDIA_TYPE", "DVD"), Simple("DATE_RELEASED", "2019-04-21"), Simple("BPM", "120"),
                 Simple("DESCRIPTION", "Desc"), Simple("COMMENT", "Note"), Simple("SORT_WITH", "TitleSort"),
                 Simple("KEYWORDS", "kw"), Simple("Category", "cat"), Simple("PURCHASE_OWNER", "owner"),
                 Simple("PURCHASE_COUNTRY", "country"), Simple("DATE_PURCHASED", "2020-01-02")}) +
        RootTag(QStringLiteral("40"), {Simple("TITLE", "Level40"), Simple("ARTIST", "Artist40")}) +
        RootTag(QStringLiteral("30"), {Simple("TITLE", "TrackTitle"), Simple("ARTIST", "TrackArtist"), Simple("PART_NUMBER", "5"),
                                       Simple("DATE_RELEASED", "1999-12-31"), Simple("COMMENT", "one\ntwo")}) +
        RootTag(QStringLiteral("20"), {Simple("TITLE", "Level20"), Simple("PART_NUMBER", "20")}) +
        RootTag(QStringLiteral("10"), {Simple("TITLE", "Level10"), Simple("PART_NUMBER", "10")}));
}

// The defaults are video tags, padding width 2 and default video level "50", which the
// Placeholders rows override.
TRenameOptions Options(const QString &Template, bool Audio = false, int Padding = 2, const QString &Level = QStringLiteral("50"))
{
    TRenameOptions Result;
    Result.Template = Template;
    Result.AudioTags = Audio;
    Result.Padding = Padding;
    Result.DefaultVideoLevel = Level;
    return Result;
}

// A document made in memory, for rules that do not depend on how a file was read.
std::unique_ptr<TMKVTags> Document(const QList<QPair<QString, QString>> &Level50)
{
    // Only level-50 simple tags are set, and no file is read, so these rows test expansion rules
    // apart from parsing.
    auto Tags = std::make_unique<TMKVTags>();
    for (const auto &[Name, Value] : Level50)
        Tags->SetText(Name, Value, QStringLiteral("50"));
    return Tags;
}

} // namespace

// initTestCase makes two real files, one with every level and one whose level-50 tag has no level,
// and loads each once. Every test reads those documents without changing them.
class TestRenamePlanner : public QObject
{
    Q_OBJECT

    FixtureBuilder Builder;
    QString AllLevels;
    QString Levelless;
    TMKVTags AllLevelsTags;
    TMKVTags LevellessTags;

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        AllLevels = Builder.Make({FixtureKind::VideoWithAudio, 1, QStringLiteral("All.mkv"), AllLevelsXml(false), {}, {}});
        QVERIFY2(!AllLevels.isEmpty(), qPrintable(Builder.LastError()));
        Levelless = Builder.Make({FixtureKind::VideoWithAudio, 1, QStringLiteral("Levelless.mkv"), AllLevelsXml(true), {}, {}});
        QVERIFY2(!Levelless.isEmpty(), qPrintable(Builder.LastError()));
        // Loading must succeed. Otherwise every placeholder row below would compare against empty
        // values.
        QCOMPARE(AllLevelsTags.LoadFromFile(AllLevels, false), mkvrcSuccess);
        QCOMPARE(LevellessTags.LoadFromFile(Levelless, false), mkvrcSuccess);
    }

    void TablesOfTheDialog()
    {
        // These counts pin the sizes of the dialog's tables, so adding a placeholder, tag or
        // preset means updating them here.
        QCOMPARE(RenamePlaceholders().size(), 38);
        QCOMPARE(RenamePlaceholders().first(), QStringLiteral("%ORIGINALFILENAME%"));
        QCOMPARE(RenameAvailableTags().size(), 35);
        QCOMPARE(RenamePresets().size(), 10);
        // Every offered entry and every preset uses placeholders the expansion knows.
        QRegularExpression Placeholder(QStringLiteral("%[A-Za-z]+%"));
        for (const TRenameChoice &Choice : RenameAvailableTags() + RenamePresets())
            for (const auto &Match : Placeholder.globalMatch(Choice.Text))
                QVERIFY2(RenamePlaceholders().contains(Match.captured()), qPrintable(Choice.Text));
    }

    void Placeholders_data()
    {
        QTest::addColumn<QString>("Template");
        QTest::addColumn<bool>("Audio");
        QTest::addColumn<QString>("Level");
        QTest::addColumn<QString>("Expected");
        // Each video row is named by its template, so no template may repeat among video rows. The
        // audio rows below get names of their own for that reason.
        const auto Video = [](const char *Template, const char *Expected) {
            QTest::newRow(Template) << QString::fromUtf8(Template) << false << QStringLiteral("50") << QString::fromUtf8(Expected);
        };
        Video("%ORIGINALFILENAME%", "All");
        Video("%Artist%", "Art");
        Video("%AlbumArtist%", "AA");
        Video("%Composer%", "Comp");
        Video("%Title%", "Episode Title");
        // With video tags, %Album% is expected to stay as written rather than become empty.
        Video("%Album%", "%Album%");
        Video("%Genre%", "Drama");
        Video("%Copyright%", "Copy");
        Video("%Grouping%", "Grp");
        Video("%Studio%", "Stu");
        Video("%EncodedBy%", "Enc");
        Video("%EncoderTool%", "Tool");
        Video("%Media%", "DVD");
        Video("%ReleaseDate%", "2019-04-21");
        // "2019-04-21" splits into year 2019, month 04 and day 21, as the next two rows show.
        Video("%ReleaseYear%", "2019");
        Video("%ReleaseMonth%", "04");
        Video("%ReleaseDay%", "21");
        // Video %Track% reads PART_NUMBER 5 from level 30 and pads it to 2 digits, giving "05".
        // %TotalTracks% reads 12 from level 50.
        Video("%Track%", "05");
        Video("%TotalTracks%", "12");
        // %CD% takes level 50's PART_NUMBER 7 as "07", while %TotalCDs% takes level 60's
        // TOTAL_PARTS 4 as "04".
        Video("%CD%", "07");
        Video("%TotalCDs%", "04");
        Video("%BPM%", "120");
        Video("%TVNetwork%", "Net");
        Video("%Show%", "Show Name");
        Video("%Episode%", "Episode Title");
        // The season number comes from level 60's PART_NUMBER 3, padded to "03".
        Video("%SeasonNumber%", "03");
        Video("%EpisodeNumber%", "07");
        Video("%Description%", "Desc");
        Video("%Comment%", "Note");
        // Both ArtistSortOrder and TitleSortOrder are expected to give level 50's SORT_WITH,
        // "TitleSort".
        Video("%ArtistSortOrder%", "TitleSort");
        Video("%TitleSortOrder%", "TitleSort");
        Video("%AlbumSortOrder%", "AlbumSort");
        Video("%ShowSortOrder%", "ShowSort");
        Video("%PodcastKeywords%", "kw");
        Video("%PodcastCategory%", "cat");
        Video("%PurchaseAccount%", "owner");
        Video("%PurchaseCountry%", "country");
        Video("%PurchaseDate%", "2020-01-02");
        // Placeholders match only in their exact case, so %artist% and %TITLE% stay as they are,
        // like the unknown %Nothing%.
        Video("%artist% %TITLE% %Nothing%", "%artist% %TITLE% %Nothing%");
        Video("%Title%-%Title%", "Episode Title-Episode Title");
        Video("%Show% - %SeasonNumber% - %EpisodeNumber% - %Episode%", "Show Name - 03 - 07 - Episode Title");
        const auto Audio = [](const char *Name, const char *Template, const char *Expected) {
            QTest::newRow(Name) << QString::fromUtf8(Template) << true << QStringLiteral("50") << QString::fromUtf8(Expected);
        };
        Audio("audio Artist", "%Artist%", "TrackArtist");
        Audio("audio Title", "%Title%", "TrackTitle");
        Audio("audio Album", "%Album%", "Episode Title");
        // No GENRE at level 30 gives an empty string, whereas an unknown placeholder is left in
        // place.
        Audio("audio Genre (none at 30)", "%Genre%", "");
        Audio("audio ReleaseYear", "%ReleaseYear%", "1999");
        Audio("audio ReleaseMonth", "%ReleaseMonth%", "12");
        Audio("audio ReleaseDay", "%ReleaseDay%", "31");
        Audio("audio Track", "%Track%", "05");
        Audio("audio CD", "%CD%", "07");
        Audio("audio Show", "%Show%", "Show Name");
        // A line break stored as "\n" comes out of the expansion as "\r\n".
        Audio("audio Comment line break", "%Comment%", "one\r\ntwo");
        // DefaultVideoLevel moves %Title% and %Artist% to the chosen level: at 70, TITLE is "Show
        // Name".
        QTest::newRow("video level 70") << QStringLiteral("%Title%") << false << QStringLiteral("70") << QStringLiteral("Show Name");
        QTest::newRow("video level 40") << QStringLiteral("%Artist% %Title%") << false << QStringLiteral("40")
                                        << QStringLiteral("Artist40 Level40");
        QTest::newRow("video level 20") << QStringLiteral("%Title%") << false << QStringLiteral("20") << QStringLiteral("Level20");
        // Even at level 10, %Track% still reads level 30's 5, not level 10's PART_NUMBER 10.
        QTest::newRow("video level 10") << QStringLiteral("%Title% %Track%") << false << QStringLiteral("10")
                                        << QStringLiteral("Level10 05");
    }
    void Placeholders()
    {
        QFETCH(QString, Template);
        QFETCH(bool, Audio);
        QFETCH(QString, Level);
        QFETCH(QString, Expected);
        // The original name is passed as "All", which the %ORIGINALFILENAME% row expects back.
        QCOMPARE(ExpandRenameTemplate(Options(Template, Audio, 2, Level), QStringLiteral("All"), AllLevelsTags), Expected);
    }

    // Level 50 is Matroska's default, so mkvextract leaves it out: such root tags must still
    // feed every placeholder that reads level 50.
    void Level50WithoutLevel_data()
    {
        QTest::addColumn<QString>("Template");
        QTest::addColumn<bool>("Audio");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("Title") << QStringLiteral("%Title%") << false << QStringLiteral("Episode Title");
        QTest::newRow("Episode") << QStringLiteral("%Episode%") << false << QStringLiteral("Episode Title");
        QTest::newRow("EpisodeNumber") << QStringLiteral("%EpisodeNumber%") << false << QStringLiteral("07");
        QTest::newRow("CD") << QStringLiteral("%CD%") << false << QStringLiteral("07");
        QTest::newRow("TotalTracks") << QStringLiteral("%TotalTracks%") << true << QStringLiteral("12");
        QTest::newRow("Album") << QStringLiteral("%Album%") << true << QStringLiteral("Episode Title");
        // Preset 7 is expected to expand to the same text as the "%Show% - %SeasonNumber% -
        // %EpisodeNumber% - %Episode%" row above.
        QTest::newRow("preset") << RenamePresets().at(7).Text << false << QStringLiteral("Show Name - 03 - 07 - Episode Title");
    }
    void Level50WithoutLevel()
    {
        QFETCH(QString, Template);
        QFETCH(bool, Audio);
        QFETCH(QString, Expected);
        // The file really holds the root tag without a level.
        const QByteArray Xml = FixtureBuilder::Run(FixtureBuilder::Tool(QStringLiteral("mkvextract")), {QStringLiteral("tags"), Levelless}).Output;
        QVERIFY(!Xml.contains("<TargetTypeValue>50</TargetTypeValue>"));
        // Both documents must give the same result, so a tag without a level and one written with
        // 50 are treated alike.
        QCOMPARE(ExpandRenameTemplate(Options(Template, Audio), QStringLiteral("x"), LevellessTags), Expected);
        QCOMPARE(ExpandRenameTemplate(Options(Template, Audio), QStringLiteral("x"), AllLevelsTags), Expected);
    }

    void Padding_data()
    {
        QTest::addColumn<QString>("Value");
        QTest::addColumn<int>("Width");
        QTest::addColumn<QString>("Expected");
        // The width counts digits. A longer value is kept whole (123 at width 2), and an empty or
        // non-numeric value becomes all zeros.
        QTest::newRow("7 none") << QStringLiteral("7") << 1 << QStringLiteral("7");
        QTest::newRow("7 '0'") << QStringLiteral("7") << 2 << QStringLiteral("07");
        QTest::newRow("7 '00'") << QStringLiteral("7") << 3 << QStringLiteral("007");
        QTest::newRow("12 '00'") << QStringLiteral("12") << 3 << QStringLiteral("012");
        QTest::newRow("123 '0'") << QStringLiteral("123") << 2 << QStringLiteral("123");
        QTest::newRow("missing '0'") << QString() << 2 << QStringLiteral("00");
        QTest::newRow("missing none") << QString() << 1 << QStringLiteral("0");
        QTest::newRow("not a number") << QStringLiteral("7b") << 2 << QStringLiteral("00");
        // Leading zeros are dropped before padding: "0007" at width 2 gives "07".
        QTest::newRow("leading zeros") << QStringLiteral("0007") << 2 << QStringLiteral("07");
    }
    void Padding()
    {
        QFETCH(QString, Value);
        QFETCH(int, Width);
        QFETCH(QString, Expected);
        QCOMPARE(PadRenameNumber(Value, Width), Expected);
        // The same value goes through %EpisodeNumber%, which reads level 50's PART_NUMBER, so the
        // expansion pads just like PadRenameNumber.
        auto Tags = Document({{QStringLiteral("PART_NUMBER"), Value}});
        QCOMPARE(ExpandRenameTemplate(Options(QStringLiteral("%EpisodeNumber%"), false, Width), QStringLiteral("x"), *Tags), Expected);
    }

    void PaddingWidthOfTheButtons()
    {
        // Each of the three flags selects width 1, 2 or 3. With none set, the width falls back to
        // 2.
        QCOMPARE(RenamePaddingWidth(true, false, false), 1);
        QCOMPARE(RenamePaddingWidth(false, true, false), 2);
        QCOMPARE(RenamePaddingWidth(false, false, true), 3);
        QCOMPARE(RenamePaddingWidth(false, false, false), 2);
    }

    void ExpansionFollowsTheTableOrder()
    {
        // A value holding a placeholder of a later row is expanded too; of an earlier row it is not.
        auto Tags = Document({{QStringLiteral("TITLE"), QStringLiteral("%Show% / %Artist%")}});
        // Trace: %Title% becomes "%Show% / %Artist%". The later Show row then gives "Series", and
        // the earlier Artist row has already run, so "%Artist%" stays.
        Tags->SetText(QStringLiteral("TITLE"), QStringLiteral("Series"), QStringLiteral("70"));
        Tags->SetText(QStringLiteral("ARTIST"), QStringLiteral("Band"), QStringLiteral("50"));
        QCOMPARE(ExpandRenameTemplate(Options(QStringLiteral("%Title%")), QStringLiteral("x"), *Tags),
                 QStringLiteral("Series / %Artist%"));
        // The file's own name comes first of all, so a name that looks like a placeholder expands.
        QCOMPARE(ExpandRenameTemplate(Options(QStringLiteral("%ORIGINALFILENAME%")), QStringLiteral("%Artist%"), *Tags),
                 QStringLiteral("Band"));
    }

    void SafeNames_data()
    {
        QTest::addColumn<QString>("Title");
        QTest::addColumn<QString>("Expected");
        // The colon becomes an underscore. The folder /m/ and the old extension .mkv are kept
        // around the new name.
        QTest::newRow("colon") << QStringLiteral("B: C") << QStringLiteral("A - B_ C.mkv");
        QTest::newRow("every replaced character") << QStringLiteral("1*2<3>4\"5\\6/7:8|9?") << QStringLiteral("A - 1_2_3_4_5_6_7_8_9_.mkv");
        // Leading and trailing blanks and dots are kept, which is why "A -  x. y .mkv" has two
        // spaces after the dash.
        QTest::newRow("blanks and dots stay") << QStringLiteral(" x. y ") << QStringLiteral("A -  x. y .mkv");
        QTest::newRow("not ASCII stays") << QStringLiteral("Ærø – 東京") << QStringLiteral("A - Ærø – 東京.mkv");
    }
    void SafeNames()
    {
        QFETCH(QString, Title);
        QFETCH(QString, Expected);
        auto Tags = Document({{QStringLiteral("ARTIST"), QStringLiteral("A")}, {QStringLiteral("TITLE"), Title}});
        const TRenameStep Step = TRenamePlanner(Options(QStringLiteral("%Artist% - %Title%")))
                                     .PlanFile(QStringLiteral("/m/old.mkv"), *Tags, mkvrcSuccess);
        QCOMPARE(Step.Kind, TRenameStep::rsRename);
        QCOMPARE(Step.NewName, QStringLiteral("/m/") + Expected);
        // GetNewFileName must give the same full path as the planner's step.
        QCOMPARE(GetNewFileName(Options(QStringLiteral("%Artist% - %Title%")), QStringLiteral("/m/old.mkv"), *Tags), Step.NewName);
    }

    void UnsafeNames_data()
    {
        QTest::addColumn<QString>("Template");
        QTest::addColumn<QString>("Title");
        QTest::addColumn<QString>("OldName");
        QTest::addColumn<QString>("Reason");
        QTest::newRow("empty") << QStringLiteral("%Title%") << QString() << QStringLiteral("/m/a.mkv") << QStringLiteral("the new name is empty");
        QTest::newRow("line break") << QStringLiteral("%Title%") << QStringLiteral("a\nb") << QStringLiteral("/m/a.mkv")
                                    << QStringLiteral("the new name holds a control character");
        QTest::newRow("tab") << QStringLiteral("%Title%") << QStringLiteral("a\tb") << QStringLiteral("/m/a.mkv")
                             << QStringLiteral("the new name holds a control character");
        // A NUL character counts as a control character, like line breaks and tabs.
        QTest::newRow("NUL") << QStringLiteral("%Title%") << QString(QChar(0)) + QStringLiteral("b") << QStringLiteral("/m/a.mkv")
                             << QStringLiteral("the new name holds a control character");
        // The document's COMMENT is "x\ny", so %Comment% alone yields a name holding a line break.
        QTest::newRow("comment line break") << QStringLiteral("%Comment%") << QString() << QStringLiteral("/m/a.mkv")
                                            << QStringLiteral("the new name holds a control character");
        // 252 characters plus ".mkv" make 256 bytes, one over the limit.
        QTest::newRow("256 bytes") << QStringLiteral("%Title%") << QString(252, QLatin1Char('x')) << QStringLiteral("/m/a.mkv")
                                   << QStringLiteral("the new name is longer than 255 bytes");
        // Each é takes 2 bytes in UTF-8, so 126 of them make 252 bytes, and with ".mkv" the name
        // is 256.
        QTest::newRow("126 two-byte letters") << QStringLiteral("%Title%") << QString(126, QChar(0xE9)) << QStringLiteral("/m/a.mkv")
                                              << QStringLiteral("the new name is longer than 255 bytes");
        // 251 bytes plus ".mkv" is exactly 255 and is accepted. An empty Reason marks this row as
        // a success.
        QTest::newRow("255 bytes") << QStringLiteral("%Title%") << QString(251, QLatin1Char('x')) << QStringLiteral("/m/a.mkv") << QString();
        // Both tags are empty, so the expansion leaves only " - ", which is refused as empty tags.
        QTest::newRow("only the separators of empty tags")
            << QStringLiteral("%Show% - %Title%") << QString() << QStringLiteral("/m/S01E03.mkv")
            << QStringLiteral("the tags of the template are empty");
        // With no extension on the old name, the new name is just "..", which is not a file name.
        QTest::newRow("dot dot without extension") << QStringLiteral("..") << QString() << QStringLiteral("/m/a")
                                                   << QStringLiteral("the new name is not a file name");
    }
    void UnsafeNames()
    {
        QFETCH(QString, Template);
        QFETCH(QString, Title);
        QFETCH(QString, OldName);
        QFETCH(QString, Reason);
        auto Tags = Document({{QStringLiteral("TITLE"), Title}, {QStringLiteral("COMMENT"), QStringLiteral("x\ny")}});
        const TRenameStep Step = TRenamePlanner(Options(Template)).PlanFile(OldName, *Tags, mkvrcSuccess);
        if (Reason.isEmpty()) {
            QCOMPARE(Step.Kind, TRenameStep::rsRename);
            // The "/m/" prefix is 3 bytes and the name 255, so 258 in all.
            QCOMPARE(Step.NewName.toUtf8().size(), 3 + 255);
            return;
        }
        QCOMPARE(Step.Kind, TRenameStep::rsFailed);
        // The failure line names the old file and the attempted name, then ends with the reason
        // and ", skipped.".
        QVERIFY2(Step.LogLine.startsWith(QStringLiteral("Error while renaming file: '") + OldName + QStringLiteral("' to: '")),
                 qPrintable(Step.LogLine));
        QVERIFY2(Step.LogLine.endsWith(QStringLiteral(" - ") + Reason + QStringLiteral(", skipped.")), qPrintable(Step.LogLine));
        // The log line stays one line whatever the name holds.
        for (const QChar Char : Step.LogLine)
            QVERIFY(Char.unicode() >= 0x20);
    }

    void FilesWithoutTagsAndFailedLoads()
    {
        TMKVTags Empty;
        TRenameOptions Skip = Options(QStringLiteral("%Artist% - %Title%"));
        // Options never sets SkipFilesWithoutTags, yet a file with no tags is skipped here, so the
        // option's default must be on.
        TRenameStep Step = TRenamePlanner(Skip).PlanFile(QStringLiteral("/m/a.mkv"), Empty, mkvrcSuccess);
        QCOMPARE(Step.Kind, TRenameStep::rsFailed);
        QCOMPARE(Step.LogLine, QStringLiteral("Error while renaming file: '/m/a.mkv' - no MKV tags found in file, skipped."));
        // Without the skip option a file that was read and holds no tags gets the empty values, and
        // a name of separators alone is refused: the file keeps the name it has.
        Skip.SkipFilesWithoutTags = false;
        Step = TRenamePlanner(Skip).PlanFile(QStringLiteral("/m/a.mkv"), Empty, mkvrcSuccess);
        QCOMPARE(Step.Kind, TRenameStep::rsFailed);
        // The failed step still carries the name it would have used, "/m/ - .mkv".
        QCOMPARE(Step.NewName, QStringLiteral("/m/ - .mkv"));
        QVERIFY2(Step.LogLine.endsWith(QStringLiteral(" - the tags of the template are empty, skipped.")), qPrintable(Step.LogLine));
        // A file whose tags could not be read is never renamed, with or without the option.
        const QString NotMatroska = Builder.WriteText(QStringLiteral("not matroska.mkv"), QStringLiteral("plain text"));
        TMKVTags Failed;
        const int Code = Failed.LoadFromFile(NotMatroska, false);
        QVERIFY(Code != mkvrcSuccess);
        for (const bool SkipOption : {true, false}) {
            Skip.SkipFilesWithoutTags = SkipOption;
            // The log line quotes ResultCodeToText of the load code, whatever the skip option.
            Step = TRenamePlanner(Skip).PlanFile(NotMatroska, Failed, Code);
            QCOMPARE(Step.Kind, TRenameStep::rsFailed);
            QCOMPARE(Step.LogLine, QStringLiteral("Error while renaming file: '") + NotMatroska +
                                       QStringLiteral("' - its tags could not be read (") + ResultCodeToText(Code) +
                                       QStringLiteral("), skipped."));
        }
    }

    // The plan of a batch against the names on disk: (files on disk, batch, options) -> names.
    void Collisions_data()
    {
        QTest::addColumn<QStringList>("OnDisk");
        QTest::addColumn<QStringList>("Batch");
        QTest::addColumn<bool>("Skip");
        QTest::addColumn<int>("Padding");
        QTest::addColumn<QStringList>("Expected"); // new name, "=" left alone, "!" failed
        // Every file's title is "T", so each planned name is T.mkv or a numbered form of it.
        QTest::newRow("free") << QStringList{"a.mkv"} << QStringList{"a.mkv"} << false << 2 << QStringList{"T.mkv"};
        // A taken name gets " (NN)" appended before the extension, the number padded to the chosen
        // width.
        QTest::newRow("exists, append") << QStringList{"a.mkv", "T.mkv"} << QStringList{"a.mkv"} << false << 2
                                        << QStringList{"T (01).mkv"};
        QTest::newRow("exists, skip") << QStringList{"a.mkv", "T.mkv"} << QStringList{"a.mkv"} << true << 2 << QStringList{"!"};
        // The counter moves past "T (01).mkv", which is taken, to (02).
        QTest::newRow("exists twice, append") << QStringList{"a.mkv", "T.mkv", "T (01).mkv"} << QStringList{"a.mkv"} << false << 2
                                              << QStringList{"T (02).mkv"};
        // With width 1 the number is unpadded, so (1) is taken and (2) is used.
        QTest::newRow("no padding") << QStringList{"a.mkv", "T.mkv", "T (1).mkv"} << QStringList{"a.mkv"} << false << 1
                                    << QStringList{"T (2).mkv"};
        QTest::newRow("padding 00") << QStringList{"a.mkv", "T.mkv"} << QStringList{"a.mkv"} << false << 3
                                    << QStringList{"T (001).mkv"};
        // A name planned for an earlier file in the batch counts as taken, though T.mkv is not yet
        // on disk.
        QTest::newRow("two files to one name") << QStringList{"a.mkv", "b.mkv"} << QStringList{"a.mkv", "b.mkv"} << false << 2
                                               << QStringList{"T.mkv", "T (01).mkv"};
        QTest::newRow("two files to one name, skip") << QStringList{"a.mkv", "b.mkv"} << QStringList{"a.mkv", "b.mkv"} << true << 2
                                                     << QStringList{"T.mkv", "!"};
        // A file that already has its new name is left alone even when SkipIfExists is set.
        QTest::newRow("already right") << QStringList{"T.mkv"} << QStringList{"T.mkv"} << false << 2 << QStringList{"="};
        QTest::newRow("already right, skip") << QStringList{"T.mkv"} << QStringList{"T.mkv"} << true << 2 << QStringList{"="};
        // A file already named with a numbered form of its new name is left alone rather than
        // given (02).
        QTest::newRow("already numbered") << QStringList{"T.mkv", "T (01).mkv"} << QStringList{"T (01).mkv"} << false << 2
                                          << QStringList{"="};
        // The first file keeps T.mkv, so the second must take (01).
        QTest::newRow("name kept by an earlier file")
            << QStringList{"T.mkv", "b.mkv"} << QStringList{"T.mkv", "b.mkv"} << false << 2 << QStringList{"=", "T (01).mkv"};
    }
    void Collisions()
    {
        QFETCH(QStringList, OnDisk);
        QFETCH(QStringList, Batch);
        QFETCH(bool, Skip);
        QFETCH(int, Padding);
        QFETCH(QStringList, Expected);
        // Each row gets a fresh folder, so names on disk never leak from one row into another.
        QTemporaryDir Dir;
        for (const QString &Name : OnDisk) {
            // Opening for writing creates an empty file, which QFile closes when it leaves scope.
            QFile File(Dir.filePath(Name));
            QVERIFY(File.open(QIODevice::WriteOnly));
        }
        auto Tags = Document({{QStringLiteral("TITLE"), QStringLiteral("T")}});
        TRenameOptions Choice = Options(QStringLiteral("%Title%"), false, Padding);
        Choice.SkipIfExists = Skip;
        QStringList Files;
        for (const QString &Name : Batch)
            Files << Dir.filePath(Name);
        // The planner asks this loader for each file's tags and load code. The reference returned
        // points to Tags, which outlives the Plan call.
        const QList<TRenameStep> Steps = TRenamePlanner(Choice).Plan(Files, [&](const QString &, int &Code) -> const TMKVTags & {
            Code = mkvrcSuccess;
            return *Tags;
        });
        QCOMPARE(Steps.size(), Expected.size());
        for (int i = 0; i < Steps.size(); ++i) {
            const TRenameStep &Step = Steps.at(i);
            QCOMPARE(Step.OldName, Files.at(i));
            if (Expected.at(i) == QLatin1String("!")) {
                QCOMPARE(Step.Kind, TRenameStep::rsFailed);
                // ExistsLine names the base name T.mkv that was taken, not a numbered one.
                QCOMPARE(Step.LogLine, TRenamePlanner::ExistsLine(Files.at(i), Dir.filePath(QStringLiteral("T.mkv"))));
            } else if (Expected.at(i) == QLatin1String("=")) {
                QCOMPARE(Step.Kind, TRenameStep::rsUnchanged);
            } else {
                QCOMPARE(Step.Kind, TRenameStep::rsRename);
                QCOMPARE(Step.NewName, Dir.filePath(Expected.at(i)));
                QCOMPARE(Step.LogLine, QStringLiteral("Successfully renamed file: '") + Files.at(i) + QStringLiteral("' to: '") +
                                           Step.NewName + QStringLiteral("'."));
            }
        }
        // Planning touches nothing on disk.
        QCOMPARE(QDir(Dir.path()).entryList(QDir::Files).size(), OnDisk.size());
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestRenamePlanner)
#include "tst_renameplanner.moc"
