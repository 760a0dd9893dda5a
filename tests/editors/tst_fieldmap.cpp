/*
 * Qt tests for the mapping between a Matroska-style tag document (TMKVTags) and the editor's
 * record of fields (TTagFieldValues). BuildDocument turns text lines of the form
 * "TargetTypeValue=N: NAME=value;..." into a document, and DumpLines turns it back into the same
 * form for comparison. FillDataFromMKVTags reads the record at the level and track given by a
 * TFieldMapContext, and PrepareMKVTags writes it back. A TFilledSnapshot filled during the fill
 * can be handed to the prepare step through TPrepareOptions, so the fill must come first. Further
 * tests cover the target-level combobox lookups, the fixed choice lists, DATE_TAGGED stamping and
 * the fields unavailable at each level.
 */
#include "FieldEncodings.h"
#include "FieldMapRows.h"
#include "FieldMapTestUtil.h"
#include "TMKVTags.h"
#include "TagFieldLists.h"
#include "TagFieldMap.h"

#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// These are kept as int so they fit the int data columns, and each test casts them back to
// TTagEditorKind.
constexpr int Video = int(TTagEditorKind::Video);
constexpr int Audio = int(TTagEditorKind::Audio);

// Builds the context the fill and prepare steps read: the editor kind, the level text T and a
// track UID. An empty T is the untargeted case, and an empty TrackUID gives tags without a
// TrackUID part.
TFieldMapContext ContextFor(int Kind, const QString &T, const QString &TrackUID = {})
{
    TFieldMapContext Context;
    Context.Kind = TTagEditorKind(Kind);
    Context.TargetTypeValue = T;
    Context.TrackUID = TrackUID;
    return Context;
}

// Calling set() with no argument turns every bit on. Prepare and DateTagged use this as Locks, so
// only the fields a row unlocks are written.
TTagFieldSet AllFields()
{
    TTagFieldSet All;
    All.set();
    return All;
}

} // namespace

class TestFieldMap : public QObject
{
    Q_OBJECT

private slots:
    // Rows map a combobox index to its level text. Index 0 is "no target" and gives "". An index
    // of -1, past the end, or with no entry for the kind gives the kind's default: "50" for video
    // and "30" for audio.
    void TargetValue_data()
    {
        QTest::addColumn<int>("Kind");
        QTest::addColumn<int>("Index");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("video no target") << Video << 0 << "";
        QTest::newRow("video collection") << Video << 1 << "70";
        QTest::newRow("video movie") << Video << 3 << "50";
        QTest::newRow("video shot") << Video << 7 << "10";
        QTest::newRow("video no selection") << Video << -1 << "50";
        QTest::newRow("video past the list") << Video << 8 << "50";
        QTest::newRow("audio no target") << Audio << 0 << "";
        QTest::newRow("audio edition") << Audio << 2 << "60";
        QTest::newRow("audio track") << Audio << 5 << "30";
        QTest::newRow("audio subtrack") << Audio << 6 << "20";
        QTest::newRow("audio has no shot entry") << Audio << 7 << "30";
        QTest::newRow("audio no selection") << Audio << -1 << "30";
    }

    // Each real entry must begin with its level and a space. For example, video index 3 must begin
    // with "50 ". Index 0 and out-of-range indices are skipped because they have no entry of their
    // own.
    void TargetValue()
    {
        QFETCH(int, Kind);
        QFETCH(int, Index);
        QFETCH(QString, Expected);
        const QString T = GetTargetComboboxValue(TTagEditorKind(Kind), Index);
        QCOMPARE(T, Expected);
        const QStringList &Entries = Kind == Video ? VideoTargetEntries() : AudioTargetEntries();
        if (Index > 0 && Index < Entries.size())
            QVERIFY2(Entries[Index].startsWith(T + QLatin1Char(' ')), qPrintable(Entries[Index]));
    }

    // Rows map a saved setting to a combobox index. 0, a value with no entry such as 55, or
    // non-numeric text gives 0. An audio "10", with no audio entry, gives -1. Level is what that
    // index then reads back as.
    void DefaultTargetIndex_data()
    {
        QTest::addColumn<int>("Kind");
        QTest::addColumn<QString>("Setting");
        QTest::addColumn<int>("Expected");
        QTest::addColumn<QString>("Level");
        QTest::newRow("video 10") << Video << "10" << 7 << "10";
        QTest::newRow("video 50") << Video << "50" << 3 << "50";
        QTest::newRow("video 70") << Video << "70" << 1 << "70";
        QTest::newRow("video 0") << Video << "0" << 0 << "";
        QTest::newRow("video 55") << Video << "55" << 0 << "";
        QTest::newRow("video text") << Video << "fifty" << 0 << "";
        QTest::newRow("audio 30") << Audio << "30" << 5 << "30";
        QTest::newRow("audio 20") << Audio << "20" << 6 << "20";
        QTest::newRow("audio 10 has no entry") << Audio << "10" << -1 << "30";
        QTest::newRow("audio blank") << Audio << "" << 0 << "";
    }

    void DefaultTargetIndex()
    {
        QFETCH(int, Kind);
        QFETCH(QString, Setting);
        QFETCH(int, Expected);
        QFETCH(QString, Level);
        const int Index = GetDefaultTargetComboboxItemIndex(TTagEditorKind(Kind), Setting);
        QCOMPARE(Index, Expected);
        // Ties the two lookups together. The -1 from "audio 10" reads back as the default "30",
        // not as "".
        QCOMPARE(GetTargetComboboxValue(TTagEditorKind(Kind), Index), Level);
    }

    void FixedLists()
    {
        QCOMPARE(VideoGenreEntries().size(), 12);
        QCOMPARE(VideoGenreEntries().last(), QStringLiteral("Art house/indie"));
        QCOMPARE(AudioGenreEntries().size(), 148);
        QCOMPARE(AudioGenreEntries().first(), QStringLiteral("A Cappella"));
        QCOMPARE(AudioGenreEntries().last(), QStringLiteral("Vocal"));
        QStringList Genres = AudioGenreEntries();
        // removeDuplicates returns how many entries it dropped, so 0 shows the 148 audio genres
        // are all distinct.
        QCOMPARE(Genres.removeDuplicates(), 0);
        QCOMPARE(CountryEntries().size(), 24);
        QCOMPARE(MediaEntries().size(), 8);
        QCOMPARE(ContentRatingEntries(), QStringList({"None", "Clean", "Explicit"}));
        QCOMPARE(CopyrightPrefix.size(), 12);
        // Starts at 1, so entry 0 is not checked against these rules. Step i is stored as i/2
        // stars; for example i = 7 is read as 3.5.
        for (size_t i = 1; i < RatingEntries.size(); ++i) {
            // The stored text of each step, its image name and the reading rule agree.
            QCOMPARE(QString::fromLatin1(RatingEntries[i].Stored).toDouble(), double(i) / 2);
            // The image name is "RATING" plus i*5 padded to two digits: i = 1 gives RATING05, and
            // i = 10 gives RATING50.
            QCOMPARE(QString::fromLatin1(RatingEntries[i].Resource),
                     QStringLiteral("RATING%1").arg(i * 5, 2, 10, QLatin1Char('0')));
            // Reading each stored text back must give its own index, so the table and
            // ReadFieldRating agree on every step.
            QCOMPARE(ReadFieldRating(QLatin1String(RatingEntries[i].Stored), -1), int(i));
        }
    }

    // Field, document, level: what the editor shows.
    void Fill_data()
    {
        // Each Document line is one tag: its level, then its simple tags separated by ';', with
        // "{SORT_WITH=...}" as a child of the tag before it. Expected is Shown(Values, Field).
        // Dates are shown as year,month,day,hour,minute,second,ms, with 0 for a missing date part
        // and -1 for a missing time part.
        QTest::addColumn<int>("Kind");
        QTest::addColumn<QString>("T");
        QTest::addColumn<QStringList>("Document");
        QTest::addColumn<QString>("Field");
        QTest::addColumn<QString>("Expected");

        // With an empty document, text is empty, numbers and indices are 0, and pairs are "0/0".
        // ArtistSortOrder keeps the "as before" that Fill presets, because there is no ARTIST tag
        // to read a sort name from.
        const QStringList None;
        QTest::newRow("no tags: text") << Video << "50" << None << "Artist" << "";
        QTest::newRow("no tags: date and time") << Video << "50" << None << "RecordingDate" << "0,0,0,-1,-1,-1,-1";
        QTest::newRow("no tags: rating") << Video << "50" << None << "Rating" << "0";
        QTest::newRow("no tags: key") << Audio << "30" << None << "Key" << "0";
        QTest::newRow("no tags: CD pair") << Audio << "30" << None << "CD" << "0/0";
        QTest::newRow("no tags: sort name kept") << Video << "50" << None << "ArtistSortOrder" << "as before";

        // Puts the given simple tags into a single level-50 tag.
        const auto At50 = [](const QString &Tags) { return QStringList{"TargetTypeValue=50: " + Tags}; };
        // A rating maps to index value*2 rounded down: 3.7 gives 7.4, so 7; 4.99 gives 9; 0.49
        // gives 0. 7 is capped at 10. "2,5" and "inf" give 0. A negative rating leaves the preset
        // 4 in place.
        QTest::newRow("rating 3.7") << Video << "50" << At50("RATING=3.7") << "Rating" << "7";
        QTest::newRow("rating 7") << Video << "50" << At50("RATING=7") << "Rating" << "10";
        QTest::newRow("rating 2,5") << Video << "50" << At50("RATING=2,5") << "Rating" << "0";
        QTest::newRow("rating 0.49") << Video << "50" << At50("RATING=0.49") << "Rating" << "0";
        QTest::newRow("rating .5") << Video << "50" << At50("RATING=.5") << "Rating" << "1";
        QTest::newRow("rating 4.99") << Video << "50" << At50("RATING=4.99") << "Rating" << "9";
        QTest::newRow("rating inf") << Video << "50" << At50("RATING=inf") << "Rating" << "0";
        QTest::newRow("rating negative keeps") << Video << "50" << At50("RATING=-1") << "Rating" << "4";
        // A 'T' between date and time is accepted, and ".045" is read as 45 ms.
        QTest::newRow("date time with T") << Video << "50" << At50("DATE_RECORDED=2021-03-07T09:05:00")
                                          << "RecordingDate" << "2021,3,7,9,5,0,-1";
        QTest::newRow("date time with ms") << Video << "50" << At50("DATE_RECORDED=2021-03-07 09:05:00.045")
                                           << "RecordingDate" << "2021,3,7,9,5,0,45";
        // Month 13 and day 40 are clamped to 12 and 31.
        QTest::newRow("month 13 clamps") << Video << "50" << At50("DATE_RELEASED=2021-13-40")
                                         << "ReleaseDate" << "2021,12,31,-1,-1,-1,-1";
        // "5/12" is not a date the reader knows, so nothing is taken. In "2021-3-7" only the year
        // is taken, because the month is a single digit.
        QTest::newRow("date 5/12") << Video << "50" << At50("DATE_RELEASED=5/12") << "ReleaseDate"
                                   << "0,0,0,-1,-1,-1,-1";
        QTest::newRow("date 2021-3-7") << Video << "50" << At50("DATE_RELEASED=2021-3-7") << "ReleaseDate"
                                       << "2021,0,0,-1,-1,-1,-1";
        // Key codes are matched regardless of case: "6b" gives 6. The row names say that when a
        // code appears in more than one row, the later index is used (5B gives 18, 2A gives 19).
        // An unknown code gives 0.
        QTest::newRow("key lower case") << Audio << "50" << At50("INITIAL_KEY=6b") << "Key" << "6";
        QTest::newRow("key 5B last row wins") << Audio << "50" << At50("INITIAL_KEY=5B") << "Key" << "18";
        QTest::newRow("key 2A last row wins") << Audio << "50" << At50("INITIAL_KEY=2A") << "Key" << "19";
        QTest::newRow("key unknown") << Audio << "50" << At50("INITIAL_KEY=13C") << "Key" << "0";
        // BPM that is not a number, or is negative, is shown as 0.
        QTest::newRow("number not a number") << Audio << "50" << At50("BPM=fast") << "BPM" << "0";
        QTest::newRow("number negative") << Audio << "50" << At50("BPM=-4") << "BPM" << "0";
        // LF, lone CR, CRLF and U+2028 are all shown as CRLF.
        QTest::newRow("comment line breaks") << Video << "50" << At50("COMMENT=a\nb\rc\r\nd\u2028e") << "Comment"
                                             << "a\r\nb\r\nc\r\nd\r\ne";
        QTest::newRow("lyrics any case") << Audio << "50" << At50("LYRICS=la la") << "Lyrics" << "la la";
        QTest::newRow("copyright as stored") << Video << "50" << At50("COPYRIGHT=Copyright \u00a9 ") << "Copyright"
                                             << "Copyright \u00a9 ";
        // The sort name is read from the SORT_WITH child of ARTIST. Without that child it is
        // emptied, unlike the no-tags case above.
        QTest::newRow("sort name") << Video << "50" << At50("ARTIST=Beatles{SORT_WITH=Beatles, The}")
                                   << "ArtistSortOrder" << "Beatles, The";
        QTest::newRow("sort name empty below parent") << Video << "50" << At50("ARTIST=Beatles")
                                                      << "ArtistSortOrder" << "";

        // A video editor at level 60 or 30 still takes the episode number and genre from the
        // level-50 tag; at 60 the season number is read from that level's PART_NUMBER. An audio
        // editor reads the genre at its own level.
        const QStringList Episode = {"TargetTypeValue=60: PART_NUMBER=2", "TargetTypeValue=50: PART_NUMBER=7;GENRE=Drama",
                                     "TargetTypeValue=30: PART_NUMBER=9;GENRE=Horror"};
        QTest::newRow("episode at 60 reads 50") << Video << "60" << Episode << "EpisodeNumber" << "7";
        QTest::newRow("season at 60") << Video << "60" << Episode << "SeasonNumber" << "2";
        QTest::newRow("episode at 30 reads 50") << Video << "30" << Episode << "EpisodeNumber" << "7";
        QTest::newRow("genre at 30 reads 50") << Video << "30" << Episode << "Genre" << "Drama";
        QTest::newRow("audio genre at T") << Audio << "30" << Episode << "Genre" << "Horror";
        // At level 30, the audio track pair is level 30's PART_NUMBER over level 50's TOTAL_PARTS.
        // The CD pair is level 50's PART_NUMBER over level 60's TOTAL_PARTS.
        QTest::newRow("audio track pair") << Audio << "30"
                                          << QStringList{"TargetTypeValue=30: PART_NUMBER=5",
                                                         "TargetTypeValue=50: TOTAL_PARTS=12;PART_NUMBER=2",
                                                         "TargetTypeValue=60: TOTAL_PARTS=3"}
                                          << "Track" << "5/12";
        QTest::newRow("audio CD pair") << Audio << "30"
                                       << QStringList{"TargetTypeValue=50: TOTAL_PARTS=12;PART_NUMBER=2",
                                                      "TargetTypeValue=60: TOTAL_PARTS=3"}
                                       << "CD" << "2/3";

        // A video at 50 takes Show and its sort name from the level-70 TITLE. At 70, Show is
        // unavailable and reads as "", overwriting the preset. Audio Album works the same way,
        // from the level-50 TITLE when at 30, and is unavailable at 50.
        const QStringList Titles = {"TargetTypeValue=70: TITLE=Saga{SORT_WITH=Saga, The}",
                                    "TargetTypeValue=50: TITLE=Film{SORT_WITH=Film, A}"};
        QTest::newRow("video show at 50") << Video << "50" << Titles << "Show" << "Saga";
        QTest::newRow("video show sort at 50") << Video << "50" << Titles << "ShowSortOrder" << "Saga, The";
        QTest::newRow("video title at 70") << Video << "70" << Titles << "Title" << "Saga";
        QTest::newRow("video show unavailable at 70") << Video << "70" << Titles << "Show" << "";
        QTest::newRow("video show sort unavailable at 70") << Video << "70" << Titles << "ShowSortOrder" << "";
        QTest::newRow("audio album at 30") << Audio << "30" << Titles << "Album" << "Film";
        QTest::newRow("audio album unavailable at 50") << Audio << "50" << Titles << "Album" << "";
        QTest::newRow("audio album sort unavailable at 50") << Audio << "50" << Titles << "AlbumSortOrder" << "";
        QTest::newRow("audio title sort at 50") << Audio << "50" << Titles << "TitleSortOrder" << "Film, A";

        // A line starting with ": " is a tag with no TargetTypeValue. Only the no-target context
        // reads it, and a context at level 50 ignores it.
        const QStringList Untargeted = {": ARTIST=Nobody's", "TargetTypeValue=50: ARTIST=Movie's"};
        QTest::newRow("no target reads untargeted") << Video << "" << Untargeted << "Artist" << "Nobody's";
        QTest::newRow("50 ignores untargeted") << Video << "50" << Untargeted << "Artist" << "Movie's";
    }

    // Rating and the sort, show and album fields are preset so the rows can tell whether the fill
    // overwrote them or left them alone.
    void Fill()
    {
        QFETCH(int, Kind);
        QFETCH(QString, T);
        QFETCH(QStringList, Document);
        QFETCH(QString, Field);
        QFETCH(QString, Expected);
        TMKVTags Tags;
        BuildDocument(Tags, Document);
        const QStringList Before = DumpLines(Tags);
        TTagFieldValues Values;
        Values.Rating = 4;
        Values.ArtistSortOrder = QStringLiteral("as before");
        Values.Show = Values.ShowSortOrder = Values.Album = Values.AlbumSortOrder = QStringLiteral("as before");
        FillDataFromMKVTags(Tags, Values, ContextFor(Kind, T));
        QCOMPARE(Shown(Values, Field), Expected);
        // Filling only reads: the document must dump the same as before.
        QCOMPARE(DumpLines(Tags), Before);
    }

    // A record that was never filled, every field locked but those the row assigns ("#Name=..."
    // assigns and keeps the lock): the document afterwards.
    void Prepare_data()
    {
        // Assign items are "Field=value", with dates as comma lists and pairs as "n/m". An empty
        // Expected means no tag is left at all. A line of just a level prefix means the tag stays
        // with no simple tags.
        QTest::addColumn<int>("Kind");
        QTest::addColumn<QString>("T");
        QTest::addColumn<QString>("TrackUID");
        QTest::addColumn<QStringList>("Document");
        QTest::addColumn<QStringList>("Assign");
        QTest::addColumn<QStringList>("Expected");

        const QStringList None;
        const QString L50 = QStringLiteral("TargetTypeValue=50: ");
        const QString L60 = QStringLiteral("TargetTypeValue=60: ");
        // A month of 0 drops the month and day. A year of 0 deletes DATE_RELEASED but leaves the
        // tag. Out-of-range months and days are clamped, as in reading.
        QTest::newRow("release year only") << Video << "50" << "" << None << QStringList{"ReleaseDate=2020,0,15"}
                                           << QStringList{L50 + "DATE_RELEASED=2020"};
        QTest::newRow("release full") << Video << "50" << "" << None << QStringList{"ReleaseDate=2020,3,5"}
                                       << QStringList{L50 + "DATE_RELEASED=2020-03-05"};
        QTest::newRow("release no month") << Video << "50" << "" << QStringList{L50 + "DATE_RELEASED=1999"}
                                          << QStringList{"ReleaseDate=0,3,5"} << QStringList{L50};
        QTest::newRow("release clamped") << Video << "50" << "" << None << QStringList{"ReleaseDate=2020,13,99"}
                                         << QStringList{L50 + "DATE_RELEASED=2020-12-31"};
        // The written recording date stops before the first missing part. Day 0 keeps only
        // year-month and drops the time. Hour -1 keeps the date. Second -1 stops at minutes.
        QTest::newRow("recorded seconds") << Video << "50" << "" << None
                                          << QStringList{"RecordingDate=2021,3,7,9,5,0,-1"}
                                          << QStringList{L50 + "DATE_RECORDED=2021-03-07 09:05:00"};
        QTest::newRow("recorded ms") << Video << "50" << "" << None << QStringList{"RecordingDate=2021,3,7,9,5,0,45"}
                                     << QStringList{L50 + "DATE_RECORDED=2021-03-07 09:05:00:045"};
        QTest::newRow("recorded no day, no time") << Video << "50" << "" << None
                                                  << QStringList{"RecordingDate=2021,3,0,9,5,0,45"}
                                                  << QStringList{L50 + "DATE_RECORDED=2021-03"};
        QTest::newRow("recorded no hour") << Video << "50" << "" << None
                                          << QStringList{"RecordingDate=2021,3,7,-1,5,0,45"}
                                          << QStringList{L50 + "DATE_RECORDED=2021-03-07"};
        QTest::newRow("recorded no second") << Video << "50" << "" << None
                                            << QStringList{"RecordingDate=2021,3,7,23,59,-1,45"}
                                            << QStringList{L50 + "DATE_RECORDED=2021-03-07 23:59"};
        QTest::newRow("copyright prefix deletes") << Audio << "50" << "" << QStringList{L50 + "COPYRIGHT=old"}
                                                  << QStringList{"Copyright=Copyright \u00a9 "} << QStringList{L50};
        QTest::newRow("copyright with text") << Audio << "50" << "" << None
                                             << QStringList{"Copyright=Copyright \u00a9 2020 Me"}
                                             << QStringList{L50 + "COPYRIGHT=Copyright \u00a9 2020 Me"};
        // Every existing RATING is removed and one is written at the end: index 7 becomes 3.5.
        // Index 0 deletes the rating, and -1 leaves the stored one untouched.
        QTest::newRow("rating moves to the end") << Video << "50" << "" << QStringList{L50 + "RATING=1;TITLE=x;RATING=2"}
                                                 << QStringList{"Rating=7"} << QStringList{L50 + "TITLE=x;RATING=3.5"};
        QTest::newRow("rating 0 deletes") << Video << "50" << "" << QStringList{L50 + "RATING=4.0"}
                                          << QStringList{"Rating=0"} << QStringList{L50};
        QTest::newRow("rating no selection") << Video << "50" << "" << QStringList{L50 + "RATING=4.0"}
                                             << QStringList{"Rating=-1"} << QStringList{L50 + "RATING=4.0"};
        // Key index 6 is written as "6B", and 0 deletes the tag.
        QTest::newRow("key code") << Audio << "30" << "" << None << QStringList{"Key=6"}
                                  << QStringList{"TargetTypeValue=30: INITIAL_KEY=6B"};
        QTest::newRow("key not specified deletes") << Audio << "30" << ""
                                                   << QStringList{"TargetTypeValue=30: INITIAL_KEY=6B"}
                                                   << QStringList{"Key=0"} << QStringList{"TargetTypeValue=30: "};
        // The CD pair writes TOTAL_PARTS at level 60 and PART_NUMBER at level 50; a total of 0 is
        // still written. A CD number of 0 deletes both, whatever the total.
        QTest::newRow("CD with total 0") << Audio << "30" << "" << None << QStringList{"CD=3/0"}
                                         << QStringList{L60 + "TOTAL_PARTS=0", L50 + "PART_NUMBER=3"};
        QTest::newRow("CD 0 deletes both") << Audio << "30" << ""
                                           << QStringList{L60 + "TOTAL_PARTS=2", L50 + "PART_NUMBER=1;TITLE=Album"}
                                           << QStringList{"CD=0/4"} << QStringList{L60, L50 + "TITLE=Album"};
        QTest::newRow("BPM 0 deletes") << Audio << "30" << "" << QStringList{"TargetTypeValue=30: BPM=120"}
                                       << QStringList{"BPM=0"} << QStringList{"TargetTypeValue=30: "};
        // An existing tag whose name differs in case keeps its own name when its value is
        // replaced.
        QTest::newRow("lyrics keeps its name") << Audio << "30" << "" << QStringList{"TargetTypeValue=30: lyrics=old"}
                                               << QStringList{"Lyrics=new\r\nline"}
                                               << QStringList{"TargetTypeValue=30: lyrics=new\r\nline"};
        // The expected order puts GROUPING before LYRICS, whatever order they were assigned in.
        QTest::newRow("lyrics new") << Audio << "30" << "" << None << QStringList{"Lyrics=la", "Grouping=g"}
                                    << QStringList{"TargetTypeValue=30: GROUPING=g;LYRICS=la"};
        QTest::newRow("episode at 30 writes 50") << Video << "30" << "" << None
                                                 << QStringList{"EpisodeNumber=4", "Genre=Drama"}
                                                 << QStringList{L50 + "PART_NUMBER=4;GENRE=Drama"};
        // A sort name is never written without its parent. With an empty artist, nothing is
        // created, and clearing the artist removes the sort child along with the parent.
        QTest::newRow("sort name without artist") << Video << "50" << "" << None
                                                  << QStringList{"Artist=", "ArtistSortOrder=Beatles, The"}
                                                  << QStringList{};
        QTest::newRow("clearing artist drops its sort name")
            << Video << "50" << "" << QStringList{L50 + "ARTIST=Beatles{SORT_WITH=Beatles, The};TITLE=x"}
            << QStringList{"Artist=", "ArtistSortOrder=Beatles, The"} << QStringList{L50 + "TITLE=x"};
        QTest::newRow("sort name with a new artist") << Video << "50" << "" << None
                                                     << QStringList{"Artist=Beatles", "ArtistSortOrder=Beatles, The"}
                                                     << QStringList{L50 + "ARTIST=Beatles{SORT_WITH=Beatles, The}"};
        // An empty sort name removes only the SORT_WITH child, and the parent stays.
        QTest::newRow("empty sort name deletes it") << Video << "50" << ""
                                                    << QStringList{L50 + "ARTIST=Beatles{SORT_WITH=Beatles, The}"}
                                                    << QStringList{"ArtistSortOrder="}
                                                    << QStringList{L50 + "ARTIST=Beatles"};
        // A locked field is not written even when empty, so the stored ARTIST survives.
        QTest::newRow("locked empty field keeps the tag") << Video << "50" << "" << QStringList{L50 + "ARTIST=Keep"}
                                                          << QStringList{"#Artist=", "Composer=New"}
                                                          << QStringList{L50 + "ARTIST=Keep;COMPOSER=New"};
        // At 70, Show and its sort name are unavailable and not written. At 50, Show goes into a
        // level-70 TITLE, whose line dumps before the level-50 one.
        QTest::newRow("video show not written at 70")
            << Video << "70" << "" << QStringList{"TargetTypeValue=70: TITLE=Old{SORT_WITH=Old, The}"}
            << QStringList{"Title=Title", "Show=Show", "TitleSortOrder=Title, The", "ShowSortOrder=Show, The"}
            << QStringList{"TargetTypeValue=70: TITLE=Title{SORT_WITH=Title, The}"};
        QTest::newRow("video show and title at 50")
            << Video << "50" << "" << None << QStringList{"Title=Title", "Show=Show"}
            << QStringList{"TargetTypeValue=70: TITLE=Show", L50 + "TITLE=Title"};
        // Audio Album is unavailable at 50. At 30 it is written as the level-50 TITLE.
        QTest::newRow("audio album not written at 50")
            << Audio << "50" << "" << None
            << QStringList{"Title=Title", "Album=Album", "TitleSortOrder=Title, The", "AlbumSortOrder=Album, The"}
            << QStringList{L50 + "TITLE=Title{SORT_WITH=Title, The}"};
        QTest::newRow("audio album at 30") << Audio << "30" << "" << None << QStringList{"Title=Song", "Album=Album"}
                                           << QStringList{"TargetTypeValue=30: TITLE=Song", L50 + "TITLE=Album"};
        // A no-target context writes an untargeted tag and leaves level-50 tags alone. A context
        // with a track UID adds a tag of its own carrying that UID.
        QTest::newRow("no target") << Video << "" << "" << QStringList{L50 + "ARTIST=Other"}
                                   << QStringList{"Artist=Nobody"} << QStringList{L50 + "ARTIST=Other", ": ARTIST=Nobody"};
        QTest::newRow("track context") << Video << "50" << "123" << QStringList{L50 + "ARTIST=Other"}
                                       << QStringList{"Artist=Track's"}
                                       << QStringList{L50 + "ARTIST=Other", "TargetTypeValue=50,TrackUID=123: ARTIST=Track's"};
        // The track pair is never written back, so no tag is created.
        QTest::newRow("track pair not written") << Audio << "30" << "" << None << QStringList{"Track=5/12"}
                                                << QStringList{};
    }

    // Every field starts locked. Each assigned field is unlocked unless its item starts with '#'.
    void Prepare()
    {
        QFETCH(int, Kind);
        QFETCH(QString, T);
        QFETCH(QString, TrackUID);
        QFETCH(QStringList, Document);
        QFETCH(QStringList, Assign);
        QFETCH(QStringList, Expected);
        TMKVTags Tags;
        BuildDocument(Tags, Document);
        TTagFieldValues Values;
        Values.Locks = AllFields();
        for (QString Item : Assign) {
            const bool Locked = Item.startsWith(QLatin1Char('#'));
            if (Locked)
                Item.remove(0, 1);
            // The value is everything after the first '=', so a value may itself contain '='.
            // test::Assign returns the field it set, which is then used to set its lock bit.
            const TTagField Field = test::Assign(Values, Item.section(QLatin1Char('='), 0, 0), Item.section(QLatin1Char('='), 1));
            Values.Locks.set(size_t(Field), Locked);
        }
        PrepareMKVTags(Tags, Values, ContextFor(Kind, T, TrackUID));
        QCOMPARE(DumpLines(Tags), Expected);
        // PrepareMKVTags must copy the context's track UID onto the document, including when it is
        // empty.
        QCOMPARE(Tags.ContextTrackUID, TrackUID);
        // After the edits, ParentsConsistent must hold for every root tag.
        for (const auto &RootTag : Tags.Tags)
            QVERIFY(ParentsConsistent(*RootTag));
    }

    // A fill followed by a save of the untouched record leaves the document exactly as it was, in
    // both ways of saving, for the values the encodings cannot show.
    void UntouchedSaveChangesNothing_data()
    {
        // Each document holds raw text the encodings would not write the same way: ratings off the
        // half steps, unparsed dates, lower-case keys, LF line breaks, duplicate or empty values,
        // and a lower-case sort_with.
        QTest::addColumn<int>("Kind");
        QTest::addColumn<QString>("T");
        QTest::addColumn<QStringList>("Document");
        const QString L50 = QStringLiteral("TargetTypeValue=50: ");
        QTest::newRow("rating 3.7") << Video << "50" << QStringList{L50 + "RATING=3.7;TITLE=x"};
        QTest::newRow("rating 7") << Video << "50" << QStringList{L50 + "RATING=7;TITLE=x"};
        QTest::newRow("rating 2,5") << Audio << "50" << QStringList{L50 + "RATING=2,5"};
        QTest::newRow("rating negative") << Audio << "50" << QStringList{L50 + "RATING=-2"};
        QTest::newRow("date 5/12") << Video << "50" << QStringList{L50 + "DATE_RELEASED=5/12"};
        QTest::newRow("date 2021-3-7") << Video << "50" << QStringList{L50 + "DATE_RELEASED=2021-3-7;DATE_RECORDED=2021-3-7"};
        QTest::newRow("date with T") << Video << "50" << QStringList{L50 + "DATE_RECORDED=2021-03-07T09:05:00.045"};
        QTest::newRow("month 13") << Audio << "50" << QStringList{L50 + "DATE_RELEASED=2021-13-01"};
        QTest::newRow("part numbers not numbers")
            << Video << "30" << QStringList{"TargetTypeValue=60: PART_NUMBER=II", L50 + "PART_NUMBER=01"};
        QTest::newRow("CD pair as text") << Audio << "30"
                                         << QStringList{"TargetTypeValue=60: TOTAL_PARTS=two", L50 + "PART_NUMBER=1 of 2"};
        QTest::newRow("CD without total") << Audio << "30" << QStringList{L50 + "PART_NUMBER=1"};
        QTest::newRow("BPM decimal") << Audio << "30" << QStringList{"TargetTypeValue=30: BPM=120.5"};
        QTest::newRow("key lower case") << Audio << "30" << QStringList{"TargetTypeValue=30: INITIAL_KEY=6b"};
        QTest::newRow("key unknown") << Audio << "30" << QStringList{"TargetTypeValue=30: INITIAL_KEY=Am"};
        QTest::newRow("comment LF") << Video << "50" << QStringList{L50 + "COMMENT=one\ntwo\n;LYRICS=a\rb"};
        QTest::newRow("copyright prefix only") << Video << "50" << QStringList{L50 + "COPYRIGHT=Copyright \u00a9 "};
        QTest::newRow("empty values kept") << Video << "50" << QStringList{L50 + "ARTIST=;ARTIST=Second;GENRE="};
        QTest::newRow("lower-case sort_with") << Audio << "50"
                                              << QStringList{L50 + "ARTIST=A{sort_with=A, The};TITLE=Album{SORT_WITH=Al}"};
        QTest::newRow("show at 70 untouched") << Video << "70" << QStringList{"TargetTypeValue=70: TITLE=Saga{SORT_WITH=S}"};
        QTest::newRow("no target") << Video << "" << QStringList{": RATING=3.7;DATE_RELEASED=5/12"};
    }

    // Runs both ways of saving. The document is rebuilt each time because PrepareMKVTags changes
    // it in place.
    void UntouchedSaveChangesNothing()
    {
        QFETCH(int, Kind);
        QFETCH(QString, T);
        QFETCH(QStringList, Document);
        const TFieldMapContext Context = ContextFor(Kind, T);
        for (const bool OnlyChanged : {false, true}) {
            TMKVTags Tags;
            BuildDocument(Tags, Document);
            TTagFieldValues Values;
            TFilledSnapshot Filled;
            // The snapshot records what was filled, so the prepare step can write back raw text
            // for fields that were not changed.
            FillDataFromMKVTags(Tags, Values, Context, &Filled);
            // Right after a fill, with the same context and snapshot, no field may count as
            // changed.
            QVERIFY(ChangedFields(Values, Context, &Filled).none());
            TPrepareOptions Options;
            Options.Filled = &Filled;
            Options.OnlyChanged = OnlyChanged;
            PrepareMKVTags(Tags, Values, Context, Options);
            QCOMPARE(DumpLines(Tags), Document);
        }
    }

    // Untouched fields keep their raw texts; a changed field is encoded; a snapshot of another
    // level counts for nothing.
    void ChangedFieldIsEncoded()
    {
        // RATING=3.7 fills as index 7. Only Key is changed: index 1 is written as "11B" in the
        // place of "6b", and the other raw texts stay.
        const QStringList Document = {"TargetTypeValue=50: RATING=3.7;DATE_RELEASED=5/12;INITIAL_KEY=6b;BPM=x"};
        const TFieldMapContext Context = ContextFor(Audio, "50");
        TMKVTags Tags;
        BuildDocument(Tags, Document);
        TTagFieldValues Values;
        TFilledSnapshot Filled;
        FillDataFromMKVTags(Tags, Values, Context, &Filled);
        QCOMPARE(Values.Rating, 7);
        Values.Key = 1;
        TPrepareOptions Options;
        Options.Filled = &Filled;
        PrepareMKVTags(Tags, Values, Context, Options);
        QCOMPARE(DumpLines(Tags),
                 QStringList{"TargetTypeValue=50: RATING=3.7;DATE_RELEASED=5/12;INITIAL_KEY=11B;BPM=x"});

        // The same record saved at another level than it was filled at is encoded as a whole.
        TMKVTags Other;
        // At level 30 the level-50 snapshot is ignored. The rating is encoded as 3.5, the date
        // that filled as all zeros is deleted, and BPM, which filled as 0 from "x", is not
        // written.
        BuildDocument(Other, {"TargetTypeValue=30: RATING=3.7;DATE_RELEASED=5/12"});
        PrepareMKVTags(Other, Values, ContextFor(Audio, "30"), Options);
        QCOMPARE(DumpLines(Other), QStringList{"TargetTypeValue=30: RATING=3.5;INITIAL_KEY=11B"});

        // Filled in another track: the snapshot does not apply either.
        TMKVTags Track;
        // A track context other than the one filled also ignores the snapshot, so the record is
        // encoded in full.
        BuildDocument(Track, {"TargetTypeValue=50,TrackUID=7: RATING=3.7"});
        PrepareMKVTags(Track, Values, ContextFor(Audio, "50", "7"), Options);
        QCOMPARE(DumpLines(Track), QStringList{"TargetTypeValue=50,TrackUID=7: RATING=3.5;INITIAL_KEY=11B"});
    }

    // Saving into another file's document: every field carries the raw text it was filled from,
    // or, with only the changed fields, the other document keeps its own values.
    void SaveIntoAnotherDocument()
    {
        const TFieldMapContext Context = ContextFor(Video, "50");
        TMKVTags Source;
        BuildDocument(Source, {"TargetTypeValue=50: RATING=3.7;DATE_RELEASED=5/12;ARTIST=A"});
        TTagFieldValues Values;
        TFilledSnapshot Filled;
        FillDataFromMKVTags(Source, Values, Context, &Filled);
        Values.Artist = QStringLiteral("B");
        // The other document has a COMPOSER the record never held, plus its own rating and date.
        const QStringList Other = {"TargetTypeValue=50: ARTIST=Z;COMPOSER=C;RATING=1.0;DATE_RELEASED=1999"};

        TMKVTags Every;
        BuildDocument(Every, Other);
        TPrepareOptions Options;
        Options.Filled = &Filled;
        // With every field saved, the changed Artist is written as "B", the untouched rating and
        // date take their filled raw texts, and COMPOSER is deleted because the record's value is
        // empty.
        PrepareMKVTags(Every, Values, Context, Options);
        QCOMPARE(DumpLines(Every), QStringList{"TargetTypeValue=50: ARTIST=B;RATING=3.7;DATE_RELEASED=5/12"});

        TMKVTags Changed;
        BuildDocument(Changed, Other);
        // With only changed fields, only ARTIST is replaced and the rest of the other document
        // stays as it was.
        Options.OnlyChanged = true;
        PrepareMKVTags(Changed, Values, Context, Options);
        QCOMPARE(DumpLines(Changed),
                 QStringList{"TargetTypeValue=50: ARTIST=B;COMPOSER=C;RATING=1.0;DATE_RELEASED=1999"});
    }

    // Whatever the kind, DATE_TAGGED is stamped from Options.Now at the context's level, with
    // milliseconds. When the option is off, nothing is added.
    void DateTagged_data()
    {
        QTest::addColumn<int>("Kind");
        QTest::addColumn<bool>("Option");
        QTest::addColumn<QStringList>("Expected");
        QTest::newRow("video on") << Video << true
                                  << QStringList{"TargetTypeValue=30: TITLE=x;DATE_TAGGED=2024-02-09 07:08:09.010"};
        QTest::newRow("audio on") << Audio << true
                                  << QStringList{"TargetTypeValue=30: TITLE=x;DATE_TAGGED=2024-02-09 07:08:09.010"};
        QTest::newRow("off") << Video << false << QStringList{"TargetTypeValue=30: TITLE=x"};
    }

    void DateTagged()
    {
        QFETCH(int, Kind);
        QFETCH(bool, Option);
        QFETCH(QStringList, Expected);
        TMKVTags Tags;
        BuildDocument(Tags, {"TargetTypeValue=30: TITLE=x"});
        TTagFieldValues Values;
        // All fields are locked, so the only change is the DATE_TAGGED stamp.
        Values.Locks = AllFields();
        TPrepareOptions Options;
        Options.SetDateTagged = Option;
        Options.Now = QDateTime(QDate(2024, 2, 9), QTime(7, 8, 9, 10));
        PrepareMKVTags(Tags, Values, ContextFor(Kind, "30"), Options);
        QCOMPARE(DumpLines(Tags), Expected);
    }

    // Only video at 70 (Show and its sort name) and audio at 50 (Album and its sort name) have
    // unavailable fields. Every other level, including no target, has none.
    void Unavailable_data()
    {
        QTest::addColumn<int>("Kind");
        QTest::addColumn<QString>("T");
        QTest::addColumn<QList<int>>("Expected");
        const QList<int> None;
        QTest::newRow("video 70") << Video << "70"
                                  << QList<int>{int(TTagField::Show), int(TTagField::ShowSortOrder)};
        for (const char *T : {"", "60", "50", "40", "30", "20", "10"})
            QTest::addRow("video %s", T) << Video << T << None;
        QTest::newRow("audio 50") << Audio << "50"
                                  << QList<int>{int(TTagField::Album), int(TTagField::AlbumSortOrder)};
        for (const char *T : {"", "70", "60", "40", "30", "20"})
            QTest::addRow("audio %s", T) << Audio << T << None;
    }

    void Unavailable()
    {
        QFETCH(int, Kind);
        QFETCH(QString, T);
        QFETCH(QList<int>, Expected);
        const TTagFieldSet Fields = UnavailableFields(TTagEditorKind(Kind), T);
        QList<int> Found;
        // Collects the set field indices in ascending order, so each Expected list must be in
        // TTagField order.
        for (size_t i = 0; i < TagFieldCount; ++i) {
            if (Fields.test(i))
                Found << int(i);
        }
        QCOMPARE(Found, Expected);
    }
};

// Runs the tests under a core application with no GUI. The moc include supplies the meta-object
// code that Q_OBJECT needs for a class declared in this .cpp.
QTEST_GUILESS_MAIN(TestFieldMap)
#include "tst_fieldmap.moc"
