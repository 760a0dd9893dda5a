/*
 * Checks SetItemData, which turns a TStreamItem's file name, content types, attributes and
 * Matroska tags into the display texts of a TStreamItemData. The helper DataFor builds an item
 * from "NAME@LEVEL=value" entries through TMKVTags::SetText and runs SetItemData into a fresh
 * TStreamItemData, so each row only states its tags and the expected field. The rows pin which tag
 * level wins when several are given, how numbers, dates and keys are parsed and how they are
 * shown. PlayTimeToText is checked on its own, and the last case runs SetItemData twice on one
 * TStreamItemData to show which fields are overwritten.
 */
#include "TStreamItem.h"
#include "TStreamItemData.h"

#include <QtTest>

using namespace velmora;

namespace {

// "NAME@LEVEL=value" entries, written with the document's own SetText.
TStreamItemData DataFor(const QStringList &Tags, const QString &FileName = QStringLiteral("/m/file.mkv"),
                        TMKVContentTypes Types = {})
{
    TStreamItem Item;
    Item.FileName = FileName;
    Item.MKVTags->ContentTypes = Types;
    for (const QString &Entry : Tags) {
        // At is the '@' and Equal the first '=' after it; "RATING@30=3.5" gives name RATING, level
        // 30 and value 3.5, and "RATING@=1.5" gives an empty level.
        const qsizetype At = Entry.indexOf(QLatin1Char('@'));
        const qsizetype Equal = Entry.indexOf(QLatin1Char('='), At);
        Item.MKVTags->SetText(Entry.left(At), Entry.mid(Equal + 1), Entry.mid(At + 1, Equal - At - 1));
    }
    // A fresh TStreamItemData each time, so no field carries over from another case.
    TStreamItemData Data;
    SetItemData(Item, Data);
    return Data;
}

} // namespace

class TestItemData : public QObject
{
    Q_OBJECT

private slots:
    void KeyNames_data()
    {
        QTest::addColumn<QString>("Tag");
        QTest::addColumn<QString>("Shown");
        // A digit run followed by A or B, in either case, maps to a key name; anything else, even
        // a code followed by a space, is only upper-cased with full Unicode case mapping.
        QTest::newRow("lower-case code") << "8a" << "A minor";
        QTest::newRow("major") << "1B" << "B major";
        QTest::newRow("two digits") << "12A" << "C # minor";
        QTest::newRow("not a code is folded") << "Am" << "AM";
        QTest::newRow("full unicode folding") << "\u00e9" << "\u00c9";
        QTest::newRow("code with more text") << "8A " << "8A ";
        QTest::newRow("empty") << "" << "";
    }

    void KeyNames()
    {
        QFETCH(QString, Tag);
        QFETCH(QString, Shown);
        QCOMPARE(DataFor({QStringLiteral("INITIAL_KEY@30=") + Tag}).Key, Shown);
    }

    void RatingStars_data()
    {
        QTest::addColumn<QStringList>("Tags");
        QTest::addColumn<QString>("Shown");
        // 3.5 shows three full stars and one empty star for the half; values below 0.5, a comma
        // decimal and infinity show nothing, and values above five stop at five.
        QTest::newRow("3.5 at track level") << QStringList{"RATING@30=3.5"} << "\u2605\u2605\u2605\u2606";
        QTest::newRow("missing") << QStringList{} << "";
        QTest::newRow("below half") << QStringList{"RATING@30=0.4"} << "";
        QTest::newRow("half") << QStringList{"RATING@30=0.5"} << "\u2606";
        QTest::newRow("five") << QStringList{"RATING@30=5"} << "\u2605\u2605\u2605\u2605\u2605";
        QTest::newRow("above five") << QStringList{"RATING@30=9"} << "\u2605\u2605\u2605\u2605\u2605";
        QTest::newRow("comma is no separator") << QStringList{"RATING@30=3,5"} << "";
        // A level whose value is zero or not a number is passed over for another; "RATING@=1.5",
        // given with no level, is still found.
        QTest::newRow("zero falls to level 50") << QStringList{"RATING@30=0", "RATING@50=2"} << "\u2605\u2605";
        QTest::newRow("not a number falls to no level") << QStringList{"RATING@30=x", "RATING@=1.5"} << "\u2605\u2606";
        QTest::newRow("infinite") << QStringList{"RATING@30=inf"} << "";
    }

    void RatingStars()
    {
        QFETCH(QStringList, Tags);
        QFETCH(QString, Shown);
        QCOMPARE(DataFor(Tags).Rating, Shown);
    }

    void TrackSeasonEpisodeAndCD_data()
    {
        QTest::addColumn<QStringList>("Tags");
        QTest::addColumn<bool>("Video");
        QTest::addColumn<QString>("Track");
        QTest::addColumn<QString>("SeasonEpisode");
        QTest::addColumn<QString>("CD");
        // Track shows "number/total" from levels 30 and 50, drops the missing side and the slash
        // with a missing total, and shows nothing when both are zero.
        QTest::newRow("track of total") << QStringList{"PART_NUMBER@30=5", "TOTAL_PARTS@50=12"} << false
                                        << "5/12" << "" << "";
        QTest::newRow("only total") << QStringList{"TOTAL_PARTS@50=12"} << false << "/12" << "" << "";
        QTest::newRow("only number drops the slash") << QStringList{"PART_NUMBER@30=5"} << false << "5" << "" << "";
        QTest::newRow("zero of zero") << QStringList{"PART_NUMBER@30=0", "TOTAL_PARTS@50=0"} << false << ""
                                      << "" << "";
        // Level 60 gives the season and level 50 the episode, and a zero episode alone shows
        // nothing; a total at level 60 becomes the CD text only without the video content type.
        QTest::newRow("season and episode") << QStringList{"PART_NUMBER@60=2", "PART_NUMBER@50=7"} << true << ""
                                            << "Season 2 / Episode 7" << "";
        QTest::newRow("season only") << QStringList{"PART_NUMBER@60=2"} << true << "" << "Season 2" << "";
        QTest::newRow("episode zero") << QStringList{"PART_NUMBER@50=0"} << true << "" << "" << "";
        QTest::newRow("cd of audio") << QStringList{"PART_NUMBER@50=1", "TOTAL_PARTS@60=2"} << false << ""
                                     << "Episode 1" << "1/2";
        QTest::newRow("no cd for video") << QStringList{"PART_NUMBER@50=1", "TOTAL_PARTS@60=2"} << true << ""
                                         << "Episode 1" << "";
        // A NUL ends the value, so the text after it is ignored.
        QTest::newRow("nul cuts") << QStringList{QStringLiteral("PART_NUMBER@30=3") + QChar(0) + "junk"} << false
                                  << "3" << "" << "";
    }

    void TrackSeasonEpisodeAndCD()
    {
        QFETCH(QStringList, Tags);
        QFETCH(bool, Video);
        QFETCH(QString, Track);
        QFETCH(QString, SeasonEpisode);
        QFETCH(QString, CD);
        // mkvctVideo is the only content type these rows vary.
        const TStreamItemData Data = DataFor(Tags, QStringLiteral("/m/file.mkv"),
                                             Video ? TMKVContentTypes(mkvctVideo) : TMKVContentTypes());
        QCOMPARE(Data.Track, Track);
        QCOMPARE(Data.SeasonEpisode, SeasonEpisode);
        QCOMPARE(Data.CD, CD);
    }

    void ArtistAndTitle_data()
    {
        QTest::addColumn<QStringList>("Tags");
        QTest::addColumn<QString>("FileName");
        QTest::addColumn<QString>("Artist");
        QTest::addColumn<QString>("Title");
        // A '-' artist is taken from the file's base name, before " - "; with no artist tag
        // nothing is taken, even when the folder holds a dash.
        QTest::newRow("dash artist from file name") << QStringList{"ARTIST@30=-"} << "/m/Band - Song.mka" << "Band"
                                                    << "";
        QTest::newRow("no artist, no dash") << QStringList{} << "/m/Song.mka" << "" << "";
        QTest::newRow("dash in folder only") << QStringList{} << "/a-b/Song.mka" << "" << "";
        // The level-50 artist is used with its surrounding spaces trimmed.
        QTest::newRow("artist level 50") << QStringList{"ARTIST@50=  X  "} << "/m/a.mka" << "X" << "";
        // A level-70 title is put before the level-50 one with " - ", while a level-30 title
        // replaces the level-50 one.
        QTest::newRow("collection before title") << QStringList{"TITLE@70=Saga", "TITLE@50=Part"} << "/m/a.mkv" << ""
                                                 << "Saga - Part";
        QTest::newRow("collection alone") << QStringList{"TITLE@70=Saga"} << "/m/a.mkv" << "" << "Saga";
        QTest::newRow("track title wins over 50") << QStringList{"TITLE@30=T", "TITLE@50=A"} << "/m/a.mka" << ""
                                                  << "T";
    }

    void ArtistAndTitle()
    {
        QFETCH(QStringList, Tags);
        QFETCH(QString, FileName);
        QFETCH(QString, Artist);
        QFETCH(QString, Title);
        const TStreamItemData Data = DataFor(Tags, FileName);
        QCOMPARE(Data.Artist, Artist);
        QCOMPARE(Data.Title, Title);
    }

    void DatesCopyrightAndCounts()
    {
        const TStreamItemData Data = DataFor({"DATE_RELEASED@50=2021-05-04T10:00:00", "DATE_RECORDED@30= 2020/01-02 ",
                                              "COPYRIGHT@70=Studio", "TITLE@50=Album"});
        QCOMPARE(Data.ReleaseDate, QStringLiteral("2021.05.04 10:00:00"));
        QCOMPARE(Data.RecordingDate, QStringLiteral("2020.01.02"));
        QCOMPARE(Data.Copyright, QStringLiteral("Copyright \u00a9 Studio"));
        QCOMPARE(Data.Album, QStringLiteral("Album"));
        QCOMPARE(Data.PlayCount, QStringLiteral("0"));
        QCOMPARE(DataFor({"COPYRIGHT@30=Copyright \u00a9 X"}).Copyright, QStringLiteral("Copyright \u00a9 X"));
        QCOMPARE(DataFor({"PLAY_COUNTER@50=7"}).PlayCount, QStringLiteral("7"));
    }

    void PlayTimeText_data()
    {
        QTest::addColumn<double>("Seconds");
        QTest::addColumn<QString>("Shown");
        // 5025.678 s is 1 h 23 min 45.678 s and shows .67, so hundredths are cut, yet 59.9996
        // first rounds to the millisecond, 60.000, and shows as one minute.
        QTest::newRow("documented") << 5025.678 << "01:23:45.67";
        QTest::newRow("zero") << 0.0 << "00:00:00.00";
        QTest::newRow("rounding to the millisecond") << 59.9996 << "00:01:00.00";
        // Hours are not wrapped: 360000.5 s is 100 hours.
        QTest::newRow("long") << 360000.5 << "100:00:00.50";
        // Negative times and NaN both show as zero.
        QTest::newRow("negative") << -3.0 << "00:00:00.00";
        QTest::newRow("not a number") << qQNaN() << "00:00:00.00";
    }

    void PlayTimeText()
    {
        QFETCH(double, Seconds);
        QFETCH(QString, Shown);
        QCOMPARE(PlayTimeToText(Seconds), Shown);
    }

    void AttributesAndPeople()
    {
        TStreamItem Item;
        Item.FileName = QStringLiteral("/m/film.mkv");
        // The bit rate is shown in kbps as given.
        Item.BitRate = 1234;
        TMKVTags &Tags = *Item.MKVTags;
        Tags.ContentTypes = mkvctVideo | mkvctAudio;
        Tags.VideoAttributes = {1920, 1080, QStringLiteral("MPEG4/ISO/AVC")};
        Tags.AudioAttributes = {6, 48000, 0, QStringLiteral("AC3")};
        Tags.SetText(QStringLiteral("DIRECTOR"), QStringLiteral("D. Rector"), QStringLiteral("50"));
        TMKVTag *Actor = Tags.SetText(QStringLiteral("ACTOR"), QStringLiteral("A. Ctor"), QStringLiteral("50"));
        Actor->SetValueByName(QStringLiteral("CHARACTER"), QStringLiteral("Hero"));
        // A lower-case "actor" added to the first tag still yields a person line, with an empty
        // part before '=' because no character is set.
        Tags.Tags.front()->AddValueByName(QStringLiteral("actor"), QStringLiteral("B. Ctor"));
        // Comment lines are split on both CR LF and LF.
        Tags.SetText(QStringLiteral("COMMENT"), QStringLiteral("one\r\ntwo\nthree"), QStringLiteral("50"));

        TStreamItemData Data;
        // Filled beforehand so the check proves SetItemData overwrites it when audio is present.
        Data.AudioAttributes = QStringLiteral("stale");
        SetItemData(Item, Data);
        // Video shows as "width x height, codec" and audio as "rate Hz, channels ch, codec".
        QCOMPARE(Data.VideoAttributes, QStringLiteral("1920 x 1080, MPEG4/ISO/AVC"));
        QCOMPARE(Data.AudioAttributes, QStringLiteral("48000 Hz, 6 ch, AC3"));
        QCOMPARE(Data.BitRate, QStringLiteral("1234 kbps"));
        QVERIFY(Data.PlayTime.isEmpty()); // unknown: the row says "Undetermined playtime"
        QCOMPARE(Data.InvolvedPeople,
                 QStringList({"Directed by=D. Rector", "Hero=A. Ctor", "=B. Ctor"}));
        QCOMPARE(Data.Comment, QStringList({"one", "two", "three"}));

        // Second run on the same Data: no content types, a known play time and a zero bit rate.
        Tags.ContentTypes = {};
        Item.PlayTime = 5025.678;
        Item.BitRate = 0;
        SetItemData(Item, Data);
        QCOMPARE(Data.PlayTime, QStringLiteral("01:23:45.67"));
        QVERIFY(Data.BitRate.isEmpty()); // no "0 kbps" line
        QCOMPARE(Data.VideoAttributes, QStringLiteral("Unknown"));
        QCOMPARE(Data.AudioAttributes, QStringLiteral("48000 Hz, 6 ch, AC3")); // kept as it was
    }
};

QTEST_GUILESS_MAIN(TestItemData)
#include "tst_itemdata.moc"
