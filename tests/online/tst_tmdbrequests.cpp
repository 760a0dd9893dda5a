/*
 * Tests the builders of request addresses by comparing each encoded URL with an exact string,
 * which pins argument order, escaping and path layout. Also covers how a poster size is chosen
 * from the sizes the configuration lists, how the key is hidden when an address is written out,
 * and the check that an id is a plain id.
 */
#include "TmdbRequests.h"

#include <QTest>

using namespace velmora;
using namespace velmora::TmdbRequests;

namespace {
// The base address has no path; the builders add the /3/ path themselves.
const QUrl Base(QStringLiteral("https://api.themoviedb.org"));
// Fixed key text; it matters only in that it must appear after api_key= and be hidden by
// MaskedUrl.
const QString Key = QStringLiteral("5c0e7a39d2b4f8e1a6c3907d4e2b5f8a");
}

class TestTmdbRequests : public QObject {
    Q_OBJECT

private slots:
    // The expected strings show this order: the key first, then language when it is not empty,
    // then page, include_adult for movie search only, and query last.
    void exactAddresses_data()
    {
        QTest::addColumn<QUrl>("Url");
        QTest::addColumn<QString>("Expected");
        const QString K = QStringLiteral("?api_key=") + Key;
        const QString A = QStringLiteral("https://api.themoviedb.org");
        QTest::newRow("configuration") << Configuration(Base, Key) << A + "/3/configuration" + K;
        // Both genre lists always ask for en-US, whatever language is chosen elsewhere.
        QTest::newRow("movie genres") << MovieGenres(Base, Key) << A + "/3/genre/movie/list" + K + "&language=en-US";
        QTest::newRow("tv genres") << TvGenres(Base, Key) << A + "/3/genre/tv/list" + K + "&language=en-US";
        QTest::newRow("movie search, no language") << MovieSearch(Base, Key, "", 1, "Alien")
            << A + "/3/search/movie" + K + "&page=1&include_adult=false&query=Alien";
        QTest::newRow("movie search, language before page") << MovieSearch(Base, Key, "de", 12, "Das Boot")
            << A + "/3/search/movie" + K + "&language=de&page=12&include_adult=false&query=Das%20Boot";
        QTest::newRow("tv search has no adult argument") << TvSearch(Base, Key, "ja", 2, "進撃")
            << A + "/3/search/tv" + K + "&language=ja&page=2&query=%E9%80%B2%E6%92%83";
        // The query is percent-encoded: a space becomes %20 rather than +, and +, &, #, %, =, ?
        // and / are escaped so they cannot be read as separators.
        QTest::newRow("plus") << MovieSearch(Base, Key, "", 1, "Romeo + Juliet")
            << A + "/3/search/movie" + K + "&page=1&include_adult=false&query=Romeo%20%2B%20Juliet";
        QTest::newRow("ampersand") << MovieSearch(Base, Key, "", 1, "Tom & Jerry")
            << A + "/3/search/movie" + K + "&page=1&include_adult=false&query=Tom%20%26%20Jerry";
        QTest::newRow("hash") << MovieSearch(Base, Key, "", 1, "#Alive")
            << A + "/3/search/movie" + K + "&page=1&include_adult=false&query=%23Alive";
        QTest::newRow("percent") << MovieSearch(Base, Key, "", 1, "100% Wolf")
            << A + "/3/search/movie" + K + "&page=1&include_adult=false&query=100%25%20Wolf";
        // Non-ASCII text is encoded as UTF-8 bytes, so é becomes %C3%A9.
        QTest::newRow("accent") << MovieSearch(Base, Key, "", 1, "Amélie")
            << A + "/3/search/movie" + K + "&page=1&include_adult=false&query=Am%C3%A9lie";
        QTest::newRow("equals and question mark") << MovieSearch(Base, Key, "", 1, "a=b?c/d")
            << A + "/3/search/movie" + K + "&page=1&include_adult=false&query=a%3Db%3Fc%2Fd";
        QTest::newRow("movie details") << MovieDetails(Base, Key, "1234567", "")
            << A + "/3/movie/1234567" + K;
        QTest::newRow("movie credits with language") << MovieCredits(Base, Key, "550", "fr")
            << A + "/3/movie/550/credits" + K + "&language=fr";
        QTest::newRow("episode") << EpisodeDetails(Base, Key, "1399", 1, 10, "")
            << A + "/3/tv/1399/season/1/episode/10" + K;
        QTest::newRow("episode credits") << EpisodeCredits(Base, Key, "1399", 0, 3, "de")
            << A + "/3/tv/1399/season/0/episode/3/credits" + K + "&language=de";
        // A base with a trailing slash does not give a doubled slash before /3.
        QTest::newRow("local base with port and slash") << Configuration(QUrl("http://127.0.0.1:8080/"), "k")
            << "http://127.0.0.1:8080/3/configuration?api_key=k";
        QTest::newRow("poster") << Poster(QUrl("https://image.tmdb.org/t/p/"), "w342", "/abc.jpg")
            << "https://image.tmdb.org/t/p/w342/abc.jpg";
        // A base without a trailing slash still gets one before the size, and a space in the
        // poster path becomes %20.
        QTest::newRow("poster, base without slash") << Poster(QUrl("http://127.0.0.1:9/t/p"), "original", "/x y.png")
            << "http://127.0.0.1:9/t/p/original/x%20y.png";
        // An empty poster path or an empty image base gives an empty URL.
        QTest::newRow("no poster path") << Poster(QUrl("https://image.tmdb.org/t/p/"), "w342", "") << "";
        QTest::newRow("no image base") << Poster(QUrl(), "w342", "/abc.jpg") << "";
    }

    void exactAddresses()
    {
        QFETCH(QUrl, Url);
        QFETCH(QString, Expected);
        // toEncoded gives the percent-encoded form, so the address is compared as it is sent
        // rather than in its display form.
        QCOMPARE(QString::fromLatin1(Url.toEncoded()), Expected);
    }

    // A listed wanted size is taken as is; with nothing listed, the wanted size is returned
    // unchanged. Otherwise the listed width nearest to the number after w wins: for w342, w300
    // (distance 42) beats w500 (158). A tie, w300 against w384 (42 each), takes the larger. An
    // unlisted original takes the largest width, and a list holding only original gives original.
    void posterSize_data()
    {
        QTest::addColumn<QStringList>("Listed");
        QTest::addColumn<QString>("Wanted");
        QTest::addColumn<QString>("Picked");
        const QStringList Usual{"w92", "w154", "w185", "w342", "w500", "w780", "original"};
        QTest::newRow("thumbnail listed") << Usual << "w342" << "w342";
        QTest::newRow("original listed") << Usual << "original" << "original";
        QTest::newRow("nothing listed") << QStringList() << "w342" << "w342";
        QTest::newRow("nearest width") << QStringList{"w92", "w300", "w500", "original"} << "w342" << "w300";
        QTest::newRow("equal distance takes the larger") << QStringList{"w300", "w384"} << "w342" << "w384";
        QTest::newRow("largest without original") << QStringList{"w92", "w780", "w500"} << "original" << "w780";
        QTest::newRow("only original") << QStringList{"original"} << "w342" << "original";
    }

    void posterSize()
    {
        QFETCH(QStringList, Listed);
        QFETCH(QString, Wanted);
        QFETCH(QString, Picked);
        QCOMPARE(PickPosterSize(Listed, Wanted), Picked);
    }

    void keyIsMasked()
    {
        // MaskedUrl replaces only the key's value with *** and keeps every other argument in
        // place.
        QCOMPARE(MaskedUrl(MovieSearch(Base, Key, "de", 1, "x")),
                 QStringLiteral("https://api.themoviedb.org/3/search/movie?api_key=***&language=de&page=1&include_adult=false&query=x"));
        QCOMPARE(MaskedUrl(Configuration(Base, Key)), QStringLiteral("https://api.themoviedb.org/3/configuration?api_key=***"));
        QVERIFY(IsPlainId(QStringLiteral("1234567")));
        // A slash would add path segments such as /credits to the request, so such text and empty
        // text are not plain ids.
        QVERIFY(!IsPlainId(QStringLiteral("12/credits")));
        QVERIFY(!IsPlainId(QString()));
    }
};

QTEST_GUILESS_MAIN(TestTmdbRequests)
#include "tst_tmdbrequests.moc"
