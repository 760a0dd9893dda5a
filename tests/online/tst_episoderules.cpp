/*
 * Data-driven Qt Test cases for the episode rules that turn a file path into a bare name, a series
 * search text and a season and episode number. Each _data slot fills a table of rows and its
 * partner slot fetches one row at a time and compares the function's output with the expected
 * columns. QTEST_APPLESS_MAIN runs them without creating an application object. The rows cover
 * ordinary names together with empty input, long digit runs, surrogate pairs and non-ASCII
 * look-alike letters and digits.
 */
#include "EpisodeRules.h"

#include <QtTest>

using namespace velmora;

class TestEpisodeRules : public QObject
{
    Q_OBJECT

private slots:
    // The rows show the rule: keep the text after the last '/', then drop everything from the last
    // '.' of that text on.
    void FileNameWithoutExtensionCutsFolderAndExtension_data()
    {
        // clang-format off
        QTest::addColumn<QString>("FileName");
        QTest::addColumn<QString>("Expected");

        // The documented cases, with Linux paths.
        QTest::newRow("folder and extension") << "/home/ann/Video/Show.S01E02.mkv" << "Show.S01E02";
        QTest::newRow("no dot: the name after the last slash") << "/home/ann/Video/Show" << "Show";
        QTest::newRow("dot only in a folder") << "/home/ann/Video.dir/Show" << "Show";
        QTest::newRow("dots in folders and name") << "/mnt/a.b/c.d/Show.2019.mkv" << "Show.2019";

        // ":" and "\" are ordinary file-name characters on Linux.
        QTest::newRow("windows path is one name") << "C:\\Video\\Show.S01E02.mkv" << "C:\\Video\\Show.S01E02";
        // The last '.' lies in "Video.dir", so everything after it goes, and with it the part
        // after the backslash.
        QTest::newRow("dot before a backslash still cuts") << "C:\\Video.dir\\Show" << "C:\\Video";
        QTest::newRow("colon in the name") << "/srv/Film: Part 2.mkv" << "Film: Part 2";

        QTest::newRow("bare name") << "Show.mkv" << "Show";
        QTest::newRow("bare name without dot") << "Show" << "Show";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("only a slash") << "/" << "";
        QTest::newRow("trailing slash") << "/home/ann/Video.dir/" << "";
        // The name ".hidden" has its only dot at its first character, so the cut leaves an empty
        // result.
        QTest::newRow("hidden file") << "/home/ann/.hidden" << "";
        QTest::newRow("trailing dot") << "/home/ann/Show." << "Show";
        QTest::newRow("only the last extension goes") << "archive.tar.gz" << "archive.tar";
        QTest::newRow("non-ASCII") << "/home/ann/Vid\u00e9o/\u6f22\u5b57.S01E02.mkv" << "\u6f22\u5b57.S01E02";
        // clang-format on
    }

    void FileNameWithoutExtensionCutsFolderAndExtension()
    {
        QFETCH(QString, FileName);
        QFETCH(QString, Expected);
        QCOMPARE(FileNameWithoutExtension(FileName), Expected);
    }

    // The rows expect the part of the name before the season mark, with dots and underscores
    // turned into blanks and the trailing blanks and dash removed.
    void SeriesSearchTextCutsBeforeTheMark_data()
    {
        QTest::addColumn<QString>("FileName");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("dots") << "/v/Throne.Game.S02E01.mkv" << "Throne Game";
        QTest::newRow("blanks and dash") << "/v/Throne Game - s2e01 - Pilot.mkv" << "Throne Game";
        QTest::newRow("underscores, mark with dot") << "/v/the_show_S01.E02.mkv" << "the show";
        QTest::newRow("no mark") << "/v/Some.Film.2001.mkv" << "Some Film 2001";
        // A mark at the start would leave nothing before it, so the row expects the whole name
        // instead.
        QTest::newRow("mark first") << "/v/S01E02.mkv" << "S01E02";
    }

    void SeriesSearchTextCutsBeforeTheMark()
    {
        QFETCH(QString, FileName);
        QFETCH(QString, Expected);
        QCOMPARE(SeriesSearchTextFromFileName(FileName), Expected);
    }

    // Each row states whether a mark is found and, if so, which season and episode come out; case
    // does not matter, and blanks around the numbers are trimmed.
    void ExtractSeasonEpisodeFindsTheMark_data()
    {
        // clang-format off
        QTest::addColumn<QString>("FileName");
        QTest::addColumn<bool>("Found");
        QTest::addColumn<int>("Season");
        QTest::addColumn<int>("Episode");

        // The documented cases.
        QTest::newRow("first S too far, dot after episode dropped") << "Show.S01E02.mkv" << true << 1 << 2;
        QTest::newRow("S right before E, S five before E") << "Sea.Stories.S10E05.mkv" << true << 10 << 5;
        QTest::newRow("three-digit episode") << "Show.S01E123.mkv" << true << 1 << 123;
        // The three characters after E are "5.m", which are no number, so this mark fails.
        QTest::newRow("one digit then dot and letter") << "Show.S01E5.mkv" << false << 0 << 0;
        QTest::newRow("blank inside the episode text") << "show s1e5 720p.mkv" << false << 0 << 0;
        QTest::newRow("no S at all") << "Movie.2019.mkv" << false << 0 << 0;
        QTest::newRow("only S has no E within four") << "Shadow of the Moon.mkv" << false << 0 << 0;
        QTest::newRow("ends in S1E without extension") << "Show S1E" << false << 0 << 0;

        // Case and spacing.
        QTest::newRow("lower case") << "show.s01e02.mkv" << true << 1 << 2;
        QTest::newRow("no extension") << "Show S01E02" << true << 1 << 2;
        QTest::newRow("blank before E") << "Show S01 E02.mkv" << true << 1 << 2;
        QTest::newRow("blanks trimmed") << "Show S 1E 2.mkv" << true << 1 << 2;
        QTest::newRow("three-digit season") << "Show.S100E02.mkv" << true << 100 << 2;
        QTest::newRow("season zero") << "Show.S00E00.mkv" << true << 0 << 0;
        QTest::newRow("mark at the start") << "S02E03 Pilot.mkv" << true << 2 << 3;
        QTest::newRow("dash after episode dropped") << "Show.S02E03-Pilot.mkv" << true << 2 << 3;
        // The search runs from the left and stops at the first S that gives both numbers.
        QTest::newRow("first fitting S wins") << "Show.S01E02.S03E04.mkv" << true << 1 << 2;
        // The first S fails at "5.S", so the search goes on to the next S and finds 3 and 4.
        QTest::newRow("later S after a failed one") << "Show.S01E5.S03E04.mkv" << true << 3 << 4;

        // Names that break naive code.
        QTest::newRow("empty") << "" << false << 0 << 0;
        QTest::newRow("single S") << "S" << false << 0 << 0;
        QTest::newRow("single E") << "E" << false << 0 << 0;
        QTest::newRow("SE") << "SE" << false << 0 << 0;
        QTest::newRow("S1E at end") << "S1E" << false << 0 << 0;
        QTest::newRow("S1E1 exactly") << "S1E1" << true << 1 << 1;
        QTest::newRow("four-digit season too far") << "Show.S1234E01.mkv" << false << 0 << 0;
        // Only "123" is read after E; the fourth digit is ignored.
        QTest::newRow("only three episode characters read") << "Show.S01E1234.mkv" << true << 1 << 123;
        QTest::newRow("long digit run in season") << "S99999999999999999999999E1.mkv" << false << 0 << 0;
        QTest::newRow("long digit run in episode") << "S1E99999999999999999999999" << true << 1 << 999;
        QTest::newRow("long digit run everywhere")
            << QStringLiteral("S") + QString(5000, QLatin1Char('9')) + QStringLiteral("E") + QString(5000, QLatin1Char('9'))
            << false << 0 << 0;
        QTest::newRow("many S without E") << QString(10000, QLatin1Char('S')) << false << 0 << 0;
        QTest::newRow("many S before one E") << QString(3000, QLatin1Char('S')) + QStringLiteral("E") << false << 0 << 0;
        QTest::newRow("negative episode") << "Show.S01E-1.mkv" << false << 0 << 0;
        QTest::newRow("hexadecimal season") << "Show.S$1E02.mkv" << false << 0 << 0;
        QTest::newRow("hexadecimal episode") << "Show.S01E0x1.mkv" << false << 0 << 0;
        QTest::newRow("plus sign") << "Show.S+1E02.mkv" << true << 1 << 2;
        // Full-width digits are digits in Unicode but not ASCII decimal digits, and the row
        // expects them to be refused.
        QTest::newRow("non-ASCII digits are no decimal digits") << "Show.S\uff11E\uff12.mkv" << false << 0 << 0;
        QTest::newRow("sharp s is no S") << "\u00df1E01.mkv" << false << 0 << 0;
        QTest::newRow("long s is no S") << "\u017f1E01.mkv" << false << 0 << 0;
        QTest::newRow("surrogate pair after E") << "Show.S01E\U0001F600.mkv" << false << 0 << 0;
        // The episode text is "1" plus both halves of the emoji; dropping the last character
        // leaves a lone high surrogate, and the row expects this to fail.
        QTest::newRow("dropping cuts a surrogate pair") << "Show.S01E1\U0001F600" << false << 0 << 0;
        // The mark is searched in the whole path, so a folder name can supply it.
        QTest::newRow("folder name is not cut") << "/media/S01E02/Film.mkv" << true << 1 << 2;
        // clang-format on
    }

    void ExtractSeasonEpisodeFindsTheMark()
    {
        QFETCH(QString, FileName);
        QFETCH(bool, Found);
        QFETCH(int, Season);
        QFETCH(int, Episode);

        // -7 matches no expected value, so a found row passes only if the function writes both
        // outputs.
        int ActualSeason = -7;
        int ActualEpisode = -7;
        QCOMPARE(ExtractSeasonEpisode(FileName, ActualSeason, ActualEpisode), Found);
        if (Found) {
            QCOMPARE(ActualSeason, Season);
            QCOMPARE(ActualEpisode, Episode);
        }
    }

    // When nothing is found the numbers are those of the last attempt (the third step).
    void ExtractSeasonEpisodeLeavesTheLastAttempt_data()
    {
        // clang-format off
        QTest::addColumn<QString>("FileName");
        QTest::addColumn<int>("Season");
        QTest::addColumn<int>("Episode");

        // With no S, the outputs come from converting empty texts, which the rows expect to give
        // -1.
        QTest::newRow("no S: one attempt with empty texts") << "Movie.mkv" << -1 << -1;
        QTest::newRow("S without E") << "Sxxxxxxxxx" << -1 << -1;
        // No E is found, so the episode text is taken from the start of the name, and "12" is read
        // as the episode.
        QTest::newRow("without E the episode is read from the start") << "12 Monkeys.mkv" << -1 << 12;
        QTest::newRow("empty") << "" << -1 << -1;
        // clang-format on
    }

    void ExtractSeasonEpisodeLeavesTheLastAttempt()
    {
        QFETCH(QString, FileName);
        QFETCH(int, Season);
        QFETCH(int, Episode);

        // Starting at 42 proves that the function overwrites both outputs even when it returns
        // false.
        int ActualSeason = 42;
        int ActualEpisode = 42;
        QVERIFY(!ExtractSeasonEpisode(FileName, ActualSeason, ActualEpisode));
        QCOMPARE(ActualSeason, Season);
        QCOMPARE(ActualEpisode, Episode);
    }
};

// The functions under test need no event loop or widgets, so no application object is created.
QTEST_APPLESS_MAIN(TestEpisodeRules)
#include "tst_episoderules.moc"
