// The search criteria record against real documents: every kind of criterion, its levels, the
// "any" and "first" rules, ranges at their bounds, dates and actors; and how many tool runs one
// file costs.
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "MediaPlayTime.h"
#include "SearchTestUtil.h"
#include "TMKVTags.h"
#include "TSearchMatcher.h"

#include <QFile>
#include <QTest>

#include <map>
#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// Builds one SimpleTag; Children is nested inside it, which is how an ACTOR carries its CHARACTER.
// The value is read as UTF-8.
QString Simple(const char *Name, const char *Value, const QString &Children = QString())
{
    return QStringLiteral("<Simple><Name>%1</Name><String>%2</String>%3</Simple>")
        .arg(QLatin1String(Name), QString::fromUtf8(Value), Children);
}

// Wraps the simple tags in a Tag whose target is the given TargetTypeValue level, such as "50" or
// "70".
QString Tag(const char *Level, const QString &Simples)
{
    return QStringLiteral("<Tag><Targets><TargetTypeValue>%1</TargetTypeValue></Targets>%2</Tag>\n")
        .arg(QLatin1String(Level), Simples);
}

// Adds the XML header and the Tags root, giving a complete document for the fixture builder.
QString Tags(const QString &Body)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Tags>\n") + Body + QStringLiteral("</Tags>\n");
}

// An episode of a series with a track-level root tag, the way a tagged film library looks. The
// level-70 root tag comes first, so "any" finds its TITLE before the others.
const QString FilmTags = Tags(
    Tag("70", Simple("TITLE", "Show Name") + Simple("TV_NETWORK", "Home Box") + Simple("SORT_WITH", "Show Sort")) +
    Tag("60", Simple("PART_NUMBER", "2") + Simple("TOTAL_PARTS", "4")) +
    Tag("50", Simple("TITLE", "Episode Title") + Simple("GENRE", "Drama") + Simple("DIRECTOR", "Jane Doe") +
                  Simple("DATE_RELEASED", "2019-05-17") + Simple("PART_NUMBER", "5") + Simple("TOTAL_PARTS", "12") +
                  Simple("RATING", "3.5") + Simple("Playcount", "7") + Simple("ReleaseType", "6") +
                  Simple("ORIGINAL_MEDIA_TYPE", "Movie") +
                  Simple("ACTOR", "John Smith", Simple("CHARACTER", "Captain Hook")) +
                  Simple("ACTOR", "Ann Lee", Simple("CHARACTER", "Doctor"))) +
    Tag("30", Simple("TITLE", "Track Title") + Simple("ARTIST", "Track Artist") + Simple("PART_NUMBER", "3") +
                  Simple("DATE_RECORDED", "2018-03-04 10:20:30.500") + Simple("BPM", "120") +
                  Simple("INITIAL_KEY", "8a") + Simple("Popularity", "Popular:204") + Simple("Quality", "Good copy") +
                  Simple("RATING", "0") + Simple("ReleaseType", "Live performance")));

// Values people get wrong: a date that is no day, a rating that is no number, a short popularity.
const QString OddTags = Tags(Tag("50", Simple("DATE_RELEASED", "2021-13-40") + Simple("DATE_RECORDED", "abc") +
                                          Simple("RATING", "x") + Simple("Playcount", "0") +
                                          Simple("Popularity", "short") + Simple("BPM", "fast")));

} // namespace

// initTestCase fills FFiles with a path per key and FDocs with the loaded document per key; the
// data-driven slots then refer to a document only by its key.
class TestSearchCriteria : public QObject
{
    Q_OBJECT

    FixtureBuilder FBuilder;
    // Paths by key, including "notmkv", which has no loaded document.
    std::map<QString, QString> FFiles;
    // Loaded once and shared read-only by every row, so the matching tests run no tool of their
    // own.
    std::map<QString, std::unique_ptr<TMKVTags>> FDocs;

    // at() throws for an unknown key instead of inserting an empty entry, so a fixture that failed
    // to build cannot be matched silently.
    const TMKVTags &Doc(const QString &Name) { return *FDocs.at(Name); }

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        // A failed QVERIFY2 or QCOMPARE returns from this lambda, not from initTestCase; Qt Test
        // still records the failure, but the key is then left without a document.
        const auto Make = [this](const QString &Key, FixtureKind Kind, const QString &FileName, const QString &Xml) {
            FixtureRecipe Recipe;
            Recipe.Kind = Kind;
            Recipe.FileName = FileName;
            Recipe.TagsXml = Xml;
            const QString Path = FBuilder.Make(Recipe);
            QVERIFY2(!Path.isEmpty(), qPrintable(FBuilder.LastError()));
            FFiles[Key] = Path;
            auto Document = std::make_unique<TMKVTags>();
            QCOMPARE(Document->LoadFromFile(Path, false), 0);
            FDocs[Key] = std::move(Document);
        };
        Make(QStringLiteral("film"), FixtureKind::VideoWithAudio, QStringLiteral("Show.S01E02.mkv"), FilmTags);
        Make(QStringLiteral("bare"), FixtureKind::AudioOnly, QStringLiteral("bare.mka"), QString());
        Make(QStringLiteral("odd"), FixtureKind::SubtitlesOnly, QStringLiteral("odd.mks"), OddTags);
        // A plain text file with a .mkv name, used only to check that loading or measuring it
        // fails.
        FFiles[QStringLiteral("notmkv")] = FBuilder.WriteText(QStringLiteral("text.mkv"), QStringLiteral("not Matroska"));
    }

    // Setup is a list of Name=value pairs separated by semicolons; Criteria turns it into the
    // criteria record used by the matcher.
    void metaDataMatch_data()
    {
        QTest::addColumn<QString>("Document");
        QTest::addColumn<QString>("Setup");
        QTest::addColumn<bool>("Match");
        const auto Row = [](const char *Name, const char *Doc, const char *Setup, bool Match) {
            QTest::newRow(Name) << QString::fromLatin1(Doc) << QString::fromUtf8(Setup) << Match;
        };
        Row("nothing set", "bare", "", true);
        // Text criteria, rule "any": the text may be at any listed level.
        Row("title at 30", "film", "EditTitle=track title", true);
        // "EPISODE" is found in level-50 "Episode Title": the text is a part of the value,
        // compared ignoring case.
        Row("title at 50", "film", "EditTitle=EPISODE", true);
        Row("title 'any' is the first root tag's", "film", "EditTitle=show name", true);
        Row("title nowhere", "film", "EditTitle=nothing", false);
        // "track" appears only at level 30, and "any" takes the first root tag's TITLE, "Show
        // Name", so the criterion fails.
        Row("album looks at 50 and any only", "film", "EditAlbum=track", false);
        Row("artist ignoring case", "film", "EditArtist=tRACK aRTIST", true);
        Row("network at 70", "film", "EditTVNetwork=box", true);
        // Level 70 holds "Show Name", which does not contain "episode", and no other level is
        // consulted.
        Row("show only at 70", "film", "EditShow=episode", false);
        Row("season at 60", "film", "EditSeasonNumber=2", true);
        Row("episode number at 50", "film", "EditEpisodeNumber=5", true);
        Row("text on an untagged file", "bare", "EditArtist=a", false);
        // Rule "first": only the first non-empty level counts.
        Row("episode id at 50", "film", "EditEpisodeID=episode", true);
        // Level 50 holds a value, so under the "first" rule the level-70 text containing "show" is
        // never reached.
        Row("episode id: 'any' not tried after 50", "film", "EditEpisodeID=show", false);
        Row("director first level", "film", "EditDirectedBy=jane", true);
        Row("show sort order at 70", "film", "EditShowSortOrder=show sort", true);
        Row("media list entry", "film", "ComboBoxMedia=Movie", true);
        Row("media list other entry", "film", "ComboBoxMedia=TV Show", false);
        // Criteria are combined with "and": the title passes, but "comedy" is not "Drama", so the
        // file fails.
        Row("every set criterion must pass", "film", "EditTitle=episode;EditGenre=comedy", false);
        Row("two criteria pass", "film", "EditTitle=episode;EditGenre=drama", true);
        // Release type: caption at any or 30, or the code at 50.
        Row("release type caption at 30", "film", "ReleaseType=9", true);
        Row("release type code at 50", "film", "ReleaseType=13", true);
        Row("release type neither", "film", "ReleaseType=1", false);
        // Whole numbers.
        Row("track at 30", "film", "Track=3", true);
        // 5 is the level-50 PART_NUMBER, which is what the CD criterion below reads; the track
        // number comes from level 30, which holds 3.
        Row("track is not the 50 number", "film", "Track=5", false);
        Row("total tracks at 50", "film", "TotalTracks=12", true);
        Row("cd at 50", "film", "CD=5", true);
        Row("total cds at 60", "film", "TotalCDs=4", true);
        // 12 is the level-50 TOTAL_PARTS, read as total tracks; total CDs come from level 60,
        // which holds 4.
        Row("total cds not at 50", "film", "TotalCDs=12", false);
        Row("track on untagged file", "bare", "Track=1", false);
        // BPM: inclusive, either order, a maximum of 0 reaching down to 0.
        Row("bpm upper bound", "film", "BPM=100,120", true);
        Row("bpm lower bound", "film", "BPM=120,130", true);
        Row("bpm above", "film", "BPM=121,200", false);
        // With a maximum of 0 the range reaches down to 0, so 120 and 0 act as 0 to 120, which
        // holds 120.
        Row("bpm max 0", "film", "BPM=120,0", true);
        Row("bpm reversed", "film", "BPM=200,120", true);
        // "fast" is not a number, so no range matches, not even 0 to 500.
        Row("bpm not a number", "odd", "BPM=0,500", false);
        // Initial key: upper-cased code.
        Row("key A minor is 8A", "film", "Key=3", true);
        Row("key C major is 8B", "film", "Key=8", false);
        // Actors: every row needs one ACTOR tag holding both its texts.
        Row("actor name", "film", "Actor=john|", true);
        Row("character only", "film", "Actor=|hook", true);
        // "john" is one actor and "doctor" belongs to Ann, so no single ACTOR tag holds both
        // texts.
        Row("name and character of two actors", "film", "Actor=john|doctor", false);
        Row("name and character of one actor", "film", "Actor=ann|DOCTOR", true);
        Row("two rows", "film", "Actor=john|;Actor=ann|", true);
        Row("one row not matched", "film", "Actor=john|;Actor=nobody|", false);
        Row("empty row asks nothing", "bare", "Actor=|", true);
        // Rating: first non-zero of 30, 50, any; inclusive in either order; unrated fails.
        Row("rating at both bounds", "film", "Rating=7,7", true);
        Row("rating lower bound", "film", "Rating=7,10", true);
        Row("rating reversed", "film", "Rating=10,7", true);
        Row("rating below", "film", "Rating=8,10", false);
        Row("rating above", "film", "Rating=0,6", false);
        Row("rating from empty entry", "film", "Rating=0,7", true);
        // An untagged file has no rating, which fails even the widest range.
        Row("unrated file", "bare", "Rating=0,10", false);
        Row("rating not a number", "odd", "Rating=1,10", false);
        // Popularity: from the ninth character, inclusive in either order.
        Row("popularity exact", "film", "Popularity=3,3", true);
        Row("popularity range", "film", "Popularity=4,2", true);
        Row("popularity range reversed", "film", "Popularity=2,4", true);
        Row("popularity outside", "film", "Popularity=5,10", false);
        Row("popularity unknown only", "film", "Popularity=1,0", false);
        // "short" has fewer than nine characters, so nothing is left to compare and the row fails.
        Row("popularity too short", "odd", "Popularity=1,10", false);
        // Quality: positions, inclusive in either order.
        Row("quality exact", "film", "Quality=3,3", true);
        Row("quality below", "film", "Quality=1,2", false);
        Row("quality reversed", "film", "Quality=5,3", true);
        Row("quality of untagged file", "bare", "Quality=1,5", false);
        // Dates: release from 30, else 50; boxes at 0 take the file's value, -1 the whole day.
        Row("release year", "film", "ReleaseDate=2019,0,0,-1,-1,-1/2019,0,0,-1,-1,-1", true);
        Row("release exact day", "film", "ReleaseDate=2019,5,17,-1,-1,-1/2019,5,17,-1,-1,-1", true);
        Row("release day after", "film", "ReleaseDate=2019,5,18,-1,-1,-1/2019,12,31,-1,-1,-1", false);
        Row("release later years", "film", "ReleaseDate=2020,0,0,-1,-1,-1/2021,0,0,-1,-1,-1", false);
        // The year box is 0, so it takes the file's year; the month 5 is below the minimum 6.
        Row("release month only, from June", "film", "ReleaseDate=0,6,0,-1,-1,-1/0,0,0,-1,-1,-1", false);
        Row("release month only, from May", "film", "ReleaseDate=0,5,0,-1,-1,-1/0,0,0,-1,-1,-1", true);
        Row("boxes at 0 and -1 test nothing", "bare", "ReleaseDate=0,0,0,0,0,0/0,0,0,-1,-1,-1", true);
        // A file with no release year passes the release-date criterion, while the original
        // release date below treats a missing year as failure.
        Row("release without year passes", "bare", "ReleaseDate=2019,0,0,-1,-1,-1/2019,0,0,-1,-1,-1", true);
        Row("original release without year fails", "bare",
            "OriginalReleaseDate=2019,0,0,-1,-1,-1/2019,0,0,-1,-1,-1", false);
        Row("original release", "film", "OriginalReleaseDate=2010,0,0,-1,-1,-1/2020,0,0,-1,-1,-1", true);
        // "2021-13-40" is no real day, so the release date fails although its year lies in the
        // range.
        Row("release date that is no day", "odd", "ReleaseDate=2021,0,0,-1,-1,-1/2021,0,0,-1,-1,-1", false);
        // "10:20:30.500" lies inside second 30, so a range of exactly that second holds it.
        Row("recording second, milliseconds inside", "film",
            "RecordingDate=2018,3,4,10,20,30/2018,3,4,10,20,30", true);
        // The minimum starts at second 31, after 10:20:30.500.
        Row("recording one second later", "film", "RecordingDate=2018,3,4,10,20,31/2018,3,4,-1,-1,-1", false);
        // Minute and second boxes at -1 stretch the maximum to the end of hour 10.
        Row("recording until the hour's end", "film", "RecordingDate=2018,3,4,10,-1,-1/2018,3,4,10,-1,-1", true);
        Row("recording ends a second before", "film", "RecordingDate=2018,3,4,-1,-1,-1/2018,3,4,10,20,29", false);
        // "abc" yields no year, and a date without a year passes like an empty one.
        Row("recording date unreadable passes as yearless", "odd",
            "RecordingDate=2018,0,0,-1,-1,-1/2018,0,0,-1,-1,-1", true);
    }

    void metaDataMatch()
    {
        QFETCH(QString, Document);
        QFETCH(QString, Setup);
        QFETCH(bool, Match);
        const TSearchMatcher Matcher(Criteria(Setup));
        QCOMPARE(Matcher.MetaDataMatch(Doc(Document)), Match);
    }

    // Tests the date comparison directly on a date text, without any document.
    void dateText_data()
    {
        QTest::addColumn<QString>("FileDate");
        QTest::addColumn<bool>("WithTime");
        QTest::addColumn<QString>("Range");
        QTest::addColumn<bool>("Match");
        const QString Year2021 = QStringLiteral("2021,0,0,-1,-1,-1/2021,0,0,-1,-1,-1");
        // There is no February 30th, so the date fails even inside its year.
        QTest::newRow("February 30th") << "2021-02-30" << false << Year2021 << false;
        QTest::newRow("year alone is January 1st") << "2021" << false << "2021,1,1,-1,-1,-1/2021,1,1,-1,-1,-1" << true;
        // Month and day 0 are read as 1, making "2021-00-00" January 1st.
        QTest::newRow("month and day 0 count as 1") << "2021-00-00" << false << "2021,1,1,-1,-1,-1/2021,1,1,-1,-1,-1" << true;
        QTest::newRow("no year passes") << "abcd" << false << Year2021 << true;
        QTest::newRow("empty passes") << "" << true << Year2021 << true;
        // Hour 24 is not a time of day, so the text does not match.
        QTest::newRow("hour 24") << "2021-05-05 24:00:00" << true << Year2021 << false;
        QTest::newRow("last moment of the day") << "2021-12-31 23:59:59.999" << true << Year2021 << true;
        QTest::newRow("first moment of the day") << "2021-01-01 00:00:00.000" << true << Year2021 << true;
        QTest::newRow("day before") << "2020-12-31 23:59:59.999" << true << Year2021 << false;
        // A minute box of 0 is a real bound: 12:00 through 12:00:59 matches, so 12:00:30 is
        // inside.
        QTest::newRow("minute box 0 is a bound") << "2021-06-01 12:00:30" << true
                                                  << "2021,6,1,12,0,-1/2021,6,1,12,0,-1" << true;
        QTest::newRow("minute box 0 excludes the next") << "2021-06-01 12:01:00" << true
                                                         << "2021,6,1,12,0,-1/2021,6,1,12,0,-1" << false;
        // The minimum, July, lies after the maximum, May, so the range is empty and nothing can
        // match.
        QTest::newRow("empty range ends") << "2021-06-01" << false << "2021,7,0,-1,-1,-1/2021,5,0,-1,-1,-1" << false;
    }

    void dateText()
    {
        QFETCH(QString, FileDate);
        QFETCH(bool, WithTime);
        QFETCH(QString, Range);
        QFETCH(bool, Match);
        TDateCriterion Criterion;
        Criterion.Min = Boxes(Range.section(QLatin1Char('/'), 0, 0));
        Criterion.Max = Boxes(Range.section(QLatin1Char('/'), 1));
        QCOMPARE(TSearchMatcher::DateMatch(Criterion, FileDate, WithTime, true), Match);
    }

    // FileName is a part of the name compared ignoring case; folder names count only with
    // IncludeFolderNames. Size takes a minimum, a maximum and an optional third value for the
    // unit.
    void basicCriteria_data()
    {
        QTest::addColumn<QString>("Setup");
        QTest::addColumn<QString>("FileName");
        QTest::addColumn<qint64>("Size");
        QTest::addColumn<bool>("Match");
        QTest::newRow("name ignoring case") << "FileName=s01" << "/films/Show.S01E02.mkv" << qint64(0) << true;
        QTest::newRow("folder name alone") << "FileName=s01" << "/films/S01/Show.mkv" << qint64(0) << false;
        QTest::newRow("folder name included") << "FileName=s01;IncludeFolderNames" << "/films/S01/Show.mkv"
                                              << qint64(0) << true;
        // Without a third value the bounds are in MB: 1 MB is 1048576 bytes and is included.
        QTest::newRow("1 MB lower bound") << "Size=1,2" << "/a.mkv" << qint64(1048576) << true;
        QTest::newRow("below 1 MB") << "Size=1,2" << "/a.mkv" << qint64(1048575) << false;
        QTest::newRow("2 MB upper bound") << "Size=1,2" << "/a.mkv" << qint64(2097152) << true;
        QTest::newRow("above 2 MB") << "Size=1,2" << "/a.mkv" << qint64(2097153) << false;
        // A maximum of 0 with a minimum of 1 lets no file through, unlike the BPM and play-count
        // ranges.
        QTest::newRow("maximum 0 passes no file") << "Size=1,0" << "/a.mkv" << qint64(5) << false;
        // Unit 3 makes 4 a count of GB: 4 × 2^30 = 4294967296 bytes, which needs more than 32 bits
        // and still sits on the lower bound.
        QTest::newRow("sizes in GB beyond 32 bits") << "Size=4,5,3" << "/a.mkv" << qint64(4294967296) << true;
        // "abc" reads as 0, so the range 0 to 0 tests nothing and a 5-byte file passes.
        QTest::newRow("unreadable size is 0") << "Size=abc,0" << "/a.mkv" << qint64(5) << true;
        // Unit 1 gives 1.5 × 1024 = 1536 bytes, so decimal bounds are kept rather than cut to
        // whole numbers.
        QTest::newRow("decimal bytes") << "Size=1.5,1.5,1" << "/a.mkv" << qint64(1536) << true;
    }

    void basicCriteria()
    {
        QFETCH(QString, Setup);
        QFETCH(QString, FileName);
        QFETCH(qint64, Size);
        QFETCH(bool, Match);
        const TSearchMatcher Matcher(Criteria(Setup));
        // The name and the size must both pass.
        QCOMPARE(Matcher.FileNameMatch(FileName) && Matcher.FileSizeMatch(Size), Match);
    }

    void playTime_data()
    {
        QTest::addColumn<QString>("Setup");
        QTest::addColumn<qint64>("PlayTime"); // -1: the file cannot be opened
        QTest::addColumn<bool>("Match");
        // The values are minutes and seconds of the minimum, then of the maximum: 1,0,2,0 is 60000
        // to 120000 ms, bounds included.
        QTest::newRow("lower bound") << "PlayTime=1,0,2,0" << qint64(60000) << true;
        QTest::newRow("just below") << "PlayTime=1,0,2,0" << qint64(59999) << false;
        QTest::newRow("upper bound") << "PlayTime=1,0,2,0" << qint64(120000) << true;
        QTest::newRow("just above") << "PlayTime=1,0,2,0" << qint64(120001) << false;
        // 0:30 to 0:45 is 30000 to 45000 ms, which holds 40000.
        QTest::newRow("seconds count") << "PlayTime=0,30,0,45" << qint64(40000) << true;
        QTest::newRow("not openable") << "PlayTime=0,0,2,0" << qint64(-1) << false;
        // A length of 0 means unknown and passes any range.
        QTest::newRow("unknown length") << "PlayTime=1,0,2,0" << qint64(0) << true;
        // 50000 to 100000 minutes is 3000000000 to 6000000000 ms, so 5000000000 is inside and the
        // range must not overflow 32 bits.
        QTest::newRow("beyond 32 bits") << "PlayTime=50000,0,100000,0" << qint64(5000000000) << true;
        QTest::newRow("nothing set") << "" << qint64(-1) << true;
    }

    void playTime()
    {
        QFETCH(QString, Setup);
        QFETCH(qint64, PlayTime);
        QFETCH(bool, Match);
        const TSearchMatcher Matcher(Criteria(Setup));
        // A negative row value stands for a file that cannot be opened, passed as an empty
        // optional.
        QCOMPARE(Matcher.PlayTimeMatch(PlayTime < 0 ? std::nullopt : std::optional<qint64>(PlayTime)), Match);
    }

    void playCount_data()
    {
        QTest::addColumn<QString>("Document");
        QTest::addColumn<QString>("Setup");
        QTest::addColumn<bool>("Match");
        // The film's Playcount is 7; a maximum of 0 leaves the range open upwards.
        QTest::newRow("3 or more") << "film" << "PlayCount=3,0" << true;
        QTest::newRow("8 or more") << "film" << "PlayCount=8,0" << false;
        QTest::newRow("exactly 7") << "film" << "PlayCount=7,7" << true;
        QTest::newRow("up to 6") << "film" << "PlayCount=0,6" << false;
        // A play count of 0 fails even a range that starts at 0.
        QTest::newRow("count 0 fails") << "odd" << "PlayCount=0,5" << false;
        QTest::newRow("untagged fails") << "bare" << "PlayCount=1,0" << false;
        QTest::newRow("inactive") << "bare" << "PlayCount=0,0" << true;
    }

    void playCount()
    {
        QFETCH(QString, Document);
        QFETCH(QString, Setup);
        QFETCH(bool, Match);
        const TSearchMatcher Matcher(Criteria(Setup));
        QCOMPARE(Matcher.PlayCountMatch(Doc(Document)), Match);
    }

    // Date boxes at 0 and -1 and an empty actor row count as unset, and so does Size=0,0; an hour
    // box of 23 makes the recording date active. PlayCount counts as a basic criterion.
    void criteriaSet()
    {
        QVERIFY(!TSearchCriteria().NeedMetaDataMatch());
        QVERIFY(!TSearchCriteria().HasBasicCriterion());
        QVERIFY(!Criteria(QStringLiteral("ReleaseDate=0,0,0,0,0,0/0,0,0,-1,-1,-1;Actor=|")).NeedMetaDataMatch());
        QVERIFY(Criteria(QStringLiteral("RecordingDate=0,0,0,-1,-1,-1/0,0,0,23,-1,-1")).NeedMetaDataMatch());
        QVERIFY(!Criteria(QStringLiteral("Size=0,0")).HasBasicCriterion());
        QVERIFY(Criteria(QStringLiteral("Size=0,3")).HasBasicCriterion());
        QVERIFY(Criteria(QStringLiteral("PlayCount=0,2")).HasBasicCriterion());
        QVERIFY(!Criteria(QStringLiteral("EditTitle=x")).HasBasicCriterion());
    }

    // What one file costs: cheap criteria run no tool; tag criteria load the tags once, with a
    // single mkvextract run, however many of them are set and with the play count among them.
    void toolRunsPerFile_data()
    {
        QTest::addColumn<QString>("File");
        QTest::addColumn<QString>("Setup");
        QTest::addColumn<bool>("Match");
        QTest::addColumn<int>("ExtractRuns");
        QTest::newRow("name only") << "film" << "FileName=s01e02" << true << 0;
        QTest::newRow("size only") << "film" << "Size=1,100000000,0" << true << 0;
        QTest::newRow("play time only") << "film" << "PlayTime=0,0,1,0" << true << 0;
        // A five-minute minimum fails the one-second file, and measuring it runs none of the three
        // counted tools.
        QTest::newRow("play time too long") << "film" << "PlayTime=0,5,1,0" << false << 0;
        // Untouched date boxes do not make the tags load, so only the name is checked.
        QTest::newRow("untouched date boxes") << "film" << "FileName=show;ReleaseDate=0,0,0,-1,-1,-1/0,0,0,-1,-1,-1"
                                              << true << 0;
        // The name fails first, so the tags are never loaded for the title.
        QTest::newRow("name fails before tags") << "film" << "FileName=zzz;EditTitle=episode" << false << 0;
        QTest::newRow("one tag criterion") << "film" << "EditTitle=episode" << true << 1;
        // However many tag criteria are set, and with the play count among them, the tags are
        // extracted only once for the file.
        QTest::newRow("many tag criteria and play count")
            << "film" << "EditTitle=episode;Rating=7,10;Actor=john|hook;ReleaseDate=2019,0,0,-1,-1,-1/2019,0,0,-1,-1,-1;PlayCount=3,0;PlayTime=0,0,1,0"
            << true << 1;
        QTest::newRow("play count alone") << "film" << "PlayCount=3,0" << true << 1;
        // Loading is still tried once, and the file fails because it is no Matroska file.
        QTest::newRow("tags fail to load") << "notmkv" << "EditTitle=episode" << false << 1;
    }

    void toolRunsPerFile()
    {
        QFETCH(QString, File);
        QFETCH(QString, Setup);
        QFETCH(bool, Match);
        QFETCH(int, ExtractRuns);
        // One counter per tool; each is reset right before matching and read after it.
        TCountedTool Extract(MKVExtractPath, FBuilder.Dir(), QStringLiteral("mkvextract"));
        TCountedTool Info(MKVInfoPath, FBuilder.Dir(), QStringLiteral("mkvinfo"));
        TCountedTool Merge(MKVMergePath, FBuilder.Dir(), QStringLiteral("mkvmerge"));
        Extract.Reset();
        Info.Reset();
        Merge.Reset();
        const TSearchMatcher Matcher(Criteria(Setup));
        QCOMPARE(Matcher.CheckFileMatch(FFiles.at(File)), Match);
        QCOMPARE(Extract.Runs(), ExtractRuns);
        QCOMPARE(Info.Runs(), 0);
        QCOMPARE(Merge.Runs(), 0);
    }

    void playTimeOfRealFiles()
    {
        // The fixtures are one second long; a text file is no media.
        const std::optional<qint64> Film = MediaPlayTimeMs(FFiles.at(QStringLiteral("film")));
        QVERIFY(Film.has_value());
        // The fixture is one second long; the window of 900 to 1100 ms leaves room for how the
        // length is measured.
        QVERIFY2(*Film >= 900 && *Film <= 1100, qPrintable(QString::number(*Film)));
        const std::optional<qint64> Audio = MediaPlayTimeMs(FFiles.at(QStringLiteral("bare")));
        QVERIFY(Audio && *Audio >= 900 && *Audio <= 1100);
        QVERIFY(!MediaPlayTimeMs(FFiles.at(QStringLiteral("notmkv"))).has_value());
        // A path that was never created gives no play time, the same as a text file.
        QVERIFY(!MediaPlayTimeMs(FBuilder.Path(QStringLiteral("missing.mkv"))).has_value());
    }
};

// QTEST_GUILESS_MAIN starts a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSearchCriteria)
#include "tst_searchcriteria.moc"
