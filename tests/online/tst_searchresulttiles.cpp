/*
 * Tests the text helpers behind search-result tiles. RatingByte and RatingStars turn the service's
 * rating string into a byte and a star text. SearchResultTileLines lays out a tile's five text
 * lines, and TMovieSearchStart::FromEditor picks the search text and episode numbers from editor
 * fields. All of these are pure functions checked row by row; the only shared state is the default
 * locale, which StarsIgnoreTheUsersLocale changes and cleanup resets.
 */
#include "SearchResultTileTexts.h"
#include "TMovieSearchStart.h"

#include <QLocale>
#include <QtTest>

using namespace velmora;

class TestSearchResultTiles : public QObject {
    Q_OBJECT

private slots:
    // Restores the C locale so that a changed default never reaches the next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void Stars_data();
    void Stars();
    void StarsIgnoreTheUsersLocale();
    void Lines_data();
    void Lines();
    void StartFromEditor_data();
    void StartFromEditor();
};

void TestSearchResultTiles::Stars_data()
{
    QTest::addColumn<QString>("Rating");
    QTest::addColumn<int>("Byte");
    QTest::addColumn<QString>("Stars");

    // The expected bytes are the rating times 25.5, rounded half to even: 7.3 gives 186.15 → 186,
    // 5 gives 127.5 → 128, 3 gives 76.5 → 76. The stars show one half-star per whole rating point,
    // so 7.3 gives seven halves, ★★★☆.
    QTest::newRow("7.3") << "7.3" << 186 << QStringLiteral("★★★☆");
    QTest::newRow("0 is not rated") << "0" << 0 << "Not rated";
    QTest::newRow("5 rounds its half up to even") << "5" << 128 << QStringLiteral("★★☆");
    QTest::newRow("3 rounds its half down to even") << "3" << 76 << QStringLiteral("★☆");
    QTest::newRow("7 rounds its half down to even") << "7" << 178 << QStringLiteral("★★★☆");
    QTest::newRow("10") << "10" << 255 << QStringLiteral("★★★★★");
    QTest::newRow("9.9 is not five") << "9.9" << 252 << QStringLiteral("★★★★☆");
    // 1 gives 25.5 → 26 and a single half star, ☆. 0.9 gives 23 and no star at all, hence "Not
    // rated".
    QTest::newRow("just above a step") << "1" << 26 << QStringLiteral("☆");
    QTest::newRow("just below a step") << "0.9" << 23 << "Not rated";
    QTest::newRow("a whole star") << "2" << 51 << QStringLiteral("★");
    QTest::newRow("garbage") << "abc" << 0 << "Not rated";
    QTest::newRow("empty") << "" << 0 << "Not rated";
    // Only a dot is read as a decimal point, so with a comma the whole text counts as no number.
    QTest::newRow("comma is no number") << "7,3" << 0 << "Not rated";
    // Values above ten are clamped to 255. Negative, empty and non-numeric texts all give 0 and
    // "Not rated".
    QTest::newRow("above ten") << "12" << 255 << QStringLiteral("★★★★★");
    QTest::newRow("negative") << "-4" << 0 << "Not rated";
    QTest::newRow("not a number") << "nan" << 0 << "Not rated";
}

void TestSearchResultTiles::Stars()
{
    QFETCH(QString, Rating);
    QFETCH(int, Byte);
    QFETCH(QString, Stars);
    QCOMPARE(RatingByte(Rating), Byte);
    QCOMPARE(RatingStars(Rating), Stars);
}

void TestSearchResultTiles::StarsIgnoreTheUsersLocale()
{
    // The German locale writes a decimal comma, yet "7.3" must still be read with its dot.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(RatingStars(QStringLiteral("7.3")), QStringLiteral("★★★☆"));
}

void TestSearchResultTiles::Lines_data()
{
    QTest::addColumn<TSearchResultItem>("Item");
    QTest::addColumn<QStringList>("Texts");
    QTest::addColumn<QList<bool>>("Bold");

    TSearchResultItem Full;
    Full.Title = QStringLiteral("Amélie");
    Full.ReleaseDate = QStringLiteral("2001-04-25");
    Full.Genre = QStringLiteral("Comedy, Romance");
    Full.Rating = QStringLiteral("7.9");
    Full.Language = QStringLiteral("fr");
    // 7.9 shows seven half stars and the language code is upper-cased. Only the stars line is not
    // bold.
    QTest::newRow("everything given")
        << Full << QStringList{"Amélie", "2001-04-25", "Comedy, Romance", QStringLiteral("★★★☆"), "FR"}
        << QList<bool>{true, true, true, false, true};
    // Empty fields get placeholder texts, and "Not rated" stays bold, unlike a line of stars.
    QTest::newRow("nothing given") << TSearchResultItem()
                                   << QStringList{"", "Unspecified release date", "Unspecified genre", "Not rated",
                                                  "Unspecified language"}
                                   << QList<bool>{true, true, true, true, true};
}

void TestSearchResultTiles::Lines()
{
    QFETCH(TSearchResultItem, Item);
    QFETCH(QStringList, Texts);
    QFETCH(QList<bool>, Bold);
    const QList<TTileTextLine> Lines = SearchResultTileLines(Item);
    QStringList GotTexts;
    QList<bool> GotBold;
    QList<int> Tops;
    QList<int> Sizes;
    for (const TTileTextLine &Line : Lines) {
        GotTexts << Line.Text;
        GotBold << Line.Bold;
        Tops << Line.Top;
        Sizes << Line.PointSize;
    }
    QCOMPARE(GotTexts, Texts);
    QCOMPARE(GotBold, Bold);
    // Tops and point sizes are fixed per line, whatever the content.
    QCOMPARE(Tops, (QList<int>{28, 58, 87, 115, 142}));
    QCOMPARE(Sizes, (QList<int>{14, 12, 10, 10, 10}));
}

void TestSearchResultTiles::StartFromEditor_data()
{
    QTest::addColumn<QString>("Show");
    QTest::addColumn<QString>("Title");
    QTest::addColumn<QString>("FileName");
    QTest::addColumn<int>("Season");
    QTest::addColumn<int>("Episode");
    QTest::addColumn<QString>("Text");
    QTest::addColumn<int>("StartSeason");
    QTest::addColumn<int>("StartEpisode");
    QTest::addColumn<bool>("TVShow");

    // The show name comes first; season 1 and episode 2 make it a TV search.
    QTest::newRow("show first") << "Lost" << "Pilot" << "/v/a.mkv" << 1 << 2 << "Lost" << 1 << 2 << true;
    // Zero season and episode become -1, and with no show or numbers it is a movie search.
    QTest::newRow("title next") << "" << "Heat" << "/v/a.mkv" << 0 << 0 << "Heat" << -1 << -1 << false;
    // The file name loses its directory and only its last extension, so "The Thing.1982" keeps its
    // inner dot.
    QTest::newRow("file name last") << "" << "" << "/v/The Thing.1982.mkv" << 0 << 0 << "The Thing.1982" << -1 << -1
                                    << false;
    QTest::newRow("episode alone makes it TV") << "" << "X" << "/v/a.mkv" << 0 << 5 << "X" << -1 << 5 << true;
    QTest::newRow("season alone makes it TV") << "" << "X" << "/v/a.mkv" << 3 << 0 << "X" << 3 << -1 << true;
    // The numbers come from the S02E07 mark in the file's own name, not from the S01E02 in its
    // directory.
    QTest::newRow("episode mark of the file name") << "Show" << "" << "/v/S.S01E02/Show_Name_S02E07.mkv" << 0 << 0 << "Show"
                                                   << 2 << 7 << true;
    // An editor number stops the file name's numbers entirely: season stays -1 even though the
    // file says S02.
    QTest::newRow("the editor's numbers before the file name's") << "Show" << "" << "/v/Show.S02E07.mkv" << 0 << 4
                                                                 << "Show" << -1 << 4 << true;
    // Fields holding only whitespace count as empty, so the file name is used.
    QTest::newRow("blank fields name nothing") << "  " << " " << "/v/Heat.mkv" << 0 << 0 << "Heat" << -1 << -1 << false;
}

void TestSearchResultTiles::StartFromEditor()
{
    QFETCH(QString, Show);
    QFETCH(QString, Title);
    QFETCH(QString, FileName);
    QFETCH(int, Season);
    QFETCH(int, Episode);
    const TMovieSearchStart Start = TMovieSearchStart::FromEditor(Show, Title, FileName, Season, Episode);
    // QTEST compares each value with the column of the same name in the current row.
    QTEST(Start.SearchText, "Text");
    QTEST(Start.Season, "StartSeason");
    QTEST(Start.Episode, "StartEpisode");
    QTEST(Start.TVShow, "TVShow");
}

QTEST_GUILESS_MAIN(TestSearchResultTiles)
#include "tst_searchresulttiles.moc"
