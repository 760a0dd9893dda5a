/*
 * Tests the functions that turn JSON replies from the movie service into search pages, genre
 * tables, movie and episode records, image settings and error details. Each data-driven slot fills
 * rows in its _data twin; the matching slot fetches them by column name, calls one parse function
 * and compares its outputs. Most rows read stored reply bodies and the merged genre table from
 * TmdbStoredReplies. The parse functions report success as a bool and put a reason into Why when
 * they refuse a body, and a refused search page keeps the values it was given.
 */
#include "TmdbParse.h"
#include "TmdbStoredReplies.h"

#include <QLocale>
#include <QTest>

using namespace velmora;
using namespace velmora::TmdbParse;
using namespace velmora::TmdbStoredReplies;

// QTest columns and QFETCH need a registered metatype, so TSearchKind is declared here before the
// Kind column uses it.
Q_DECLARE_METATYPE(velmora::TSearchKind)

class TestTmdbParse : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs raw JSON with the expected QuoteNumbers output: every bare number literal is
    // wrapped in quotes with its text unchanged, so "8.0" stays "8.0" rather than becoming 8 after
    // a round trip through a double.
    void numbersKeepTheirLiteralText_data()
    {
        QTest::addColumn<QByteArray>("Json");
        QTest::addColumn<QByteArray>("Quoted");
        // The -1.5e-3 literal shows that the sign, the point and the exponent all stay inside one
        // quoted literal.
        QTest::newRow("integers and decimals") << QByteArray(R"({"id":1234567,"v":8.0,"n":-1.5e-3})")
                                               << QByteArray(R"({"id":"1234567","v":"8.0","n":"-1.5e-3"})");
        QTest::newRow("digits inside strings untouched") << QByteArray(R"({"t":"Se7en 1995","x":[1,2]})")
                                                         << QByteArray(R"({"t":"Se7en 1995","x":["1","2"]})");
        // The string holds an escaped quote and an escaped backslash, so the scanner must skip
        // both to see that the string ends before ,"n" and then quote only the 2.
        QTest::newRow("escaped quote in a string") << QByteArray("{\"t\":\"a\\\"1\\\\\",\"n\":2}")
                                                   << QByteArray("{\"t\":\"a\\\"1\\\\\",\"n\":\"2\"}");
        QTest::newRow("null, true, false") << QByteArray(R"([null,true,false,0])") << QByteArray(R"([null,true,false,"0"])");
        // Qt's reader takes a number without its leading zero; half-quoted it would not read at all.
        QTest::newRow("no digit before the point") << QByteArray(R"({"v":.5})") << QByteArray(R"({"v":".5"})");
    }

    void numbersKeepTheirLiteralText()
    {
        QFETCH(QByteArray, Json);
        QFETCH(QByteArray, Quoted);
        // The comparison is byte for byte, so any added spacing or reordered keys would fail it.
        QCOMPARE(QuoteNumbers(Json), Quoted);
    }

    // Each row picks one result by its index in a stored page and lists its seven fields as
    // strings, in the order given by the column comment.
    void searchPage_data()
    {
        QTest::addColumn<QByteArray>("Body");
        QTest::addColumn<TSearchKind>("Kind");
        QTest::addColumn<int>("Row");
        // ID, Title, ReleaseDate, Genre, Rating, Language, PosterURL
        QTest::addColumn<QStringList>("Fields");
        const auto Movie = TSearchKind::Movie;
        QTest::newRow("full entry") << MoviePage << Movie << 0
            << QStringList{"1234567", "Tom & Jerry #2 + 100%", "1999-10-15", "Action, Adventure", "7.3", "en", "/abc.jpg"};
        // 99999999999999999 has more digits than a double holds exactly, so reading it as a number
        // would change it; the expected text shows the id comes from the literal. A null poster
        // and an empty genre list both give empty strings.
        QTest::newRow("id beyond a double, 8.0 kept, null poster, empty genres")
            << MoviePage << Movie << 1
            << QStringList{"99999999999999999", "Amélie", "", "", "8.0", "fr", ""};
        QTest::newRow("unknown first genre skipped") << MoviePage << Movie << 2
            << QStringList{"7", "Unknown first genre", "", "Adventure", "0", "", ""};
        // The rating "1e1" is expected as written, not as 10, because the literal text is kept.
        QTest::newRow("unknown last genre leaves no separator") << MoviePage << Movie << 3
            << QStringList{"8", "Unknown last genre", "", "Action", "1e1", "", ""};
        QTest::newRow("only an id") << MoviePage << Movie << 4 << QStringList{"9", "", "", "", "", "", ""};
        // For the TV kind, the title and the date come from the name and first air date fields
        // instead of the movie ones.
        QTest::newRow("tv reads name and first air date; first genre of a shared id wins")
            << TvPage << TSearchKind::TV << 0
            << QStringList{"1399", "Show", "2011-04-17", "Drama, Sci-Fi & Fantasy", "8.4", "en", "/p.jpg"};
    }

    void searchPage()
    {
        QFETCH(QByteArray, Body);
        QFETCH(TSearchKind, Kind);
        QFETCH(int, Row);
        QFETCH(QStringList, Fields);
        // Ratings and ids are texts: no locale may turn the point into a comma.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TSearchPage Page;
        QString Why;
        QVERIFY2(ParseSearchPage(Body, Kind, MergedGenres, Page, Why), qPrintable(Why));
        // The C locale is restored so that later slots format numbers with a point.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(Page.Kind, Kind);
        const TSearchResultItem &I = Page.Results.at(Row);
        QCOMPARE((QStringList{I.ID, I.Title, I.ReleaseDate, I.Genre, I.Rating, I.Language, I.PosterURL}), Fields);
    }

    void searchPageNumbers()
    {
        TSearchPage Page;
        QString Why;
        QVERIFY(ParseSearchPage(MoviePage, TSearchKind::Movie, MergedGenres, Page, Why));
        // These paging numbers come from the stored MoviePage body.
        QCOMPARE(Page.CurrentPage, 2);
        QCOMPARE(Page.TotalPages, 500);
        QCOMPARE(Page.Results.size(), 5);
        // An empty results array with zero pages is still a readable page, not an error, and the
        // reused Page then holds no results.
        QVERIFY(ParseSearchPage(R"({"page":1,"results":[],"total_pages":0,"total_results":0})", TSearchKind::Movie,
                                MergedGenres, Page, Why));
        QVERIFY(Page.Results.isEmpty());
    }

    // These bodies should be refused: text that is not JSON, JSON that is not an object, objects
    // missing or mistyping page or results, and the first half of a real page.
    void unreadableAnswers_data()
    {
        QTest::addColumn<QByteArray>("Body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("html") << QByteArray("<html><body>Sign in to the Wi-Fi</body></html>");
        QTest::newRow("truncated") << MoviePage.left(MoviePage.size() / 2);
        QTest::newRow("array") << QByteArray("[1,2,3]");
        QTest::newRow("no page") << QByteArray(R"({"results":[],"total_pages":1})");
        QTest::newRow("page as text") << QByteArray(R"({"page":"one","results":[],"total_pages":1})");
        QTest::newRow("no results") << QByteArray(R"({"page":1,"total_pages":1})");
        QTest::newRow("binary") << QByteArray("\x00\x01\xff{", 4);
    }

    void unreadableAnswers()
    {
        QFETCH(QByteArray, Body);
        TSearchPage Page;
        // 42 is set beforehand so that a refused body which still wrote to the page would be
        // noticed.
        Page.CurrentPage = 42;
        QString Why;
        QVERIFY(!ParseSearchPage(Body, TSearchKind::Movie, MergedGenres, Page, Why));
        QVERIFY(!Why.isEmpty());
        QCOMPARE(Page.CurrentPage, 42);
        TMovieData Record;
        // The same bodies must also be refused by the credits, episode and configuration parsers.
        QVERIFY(!ParseMovieCredits(Body, Record, Why));
        QVERIFY(!ParseEpisodeDetails(Body, Record, Why));
        QUrl Base;
        QStringList Sizes;
        QVERIFY(!ParseConfiguration(Body, true, Base, Sizes, Why));
    }

    // Secure chooses between the secure and the plain base address; when the secure one is missing
    // or null, the plain one is used even if Secure is true. An empty Base means the parse must
    // fail, and a relative base is refused.
    void configuration_data()
    {
        QTest::addColumn<QByteArray>("Body");
        QTest::addColumn<bool>("Secure");
        QTest::addColumn<QString>("Base");
        QTest::addColumn<QStringList>("Sizes");
        const QStringList All{"w92", "w154", "w185", "w342", "w500", "w780", "original"};
        QTest::newRow("secure") << ConfigurationBoth << true << "https://image.tmdb.org/t/p/" << All;
        QTest::newRow("plain") << ConfigurationBoth << false << "http://image.tmdb.org/t/p/" << All;
        QTest::newRow("secure missing") << ConfigurationPlainOnly << true
                                        << "http://i/t/p/" << QStringList();
        QTest::newRow("secure null") << ConfigurationSecureNull
                                     << true << "http://i/t/p/" << QStringList();
        QTest::newRow("no base") << QByteArray(R"({"images":{"poster_sizes":["w92"]}})") << true << "" << QStringList();
        QTest::newRow("relative base") << QByteArray(R"({"images":{"base_url":"/t/p/"}})") << false << ""
                                       << QStringList();
    }

    void configuration()
    {
        QFETCH(QByteArray, Body);
        QFETCH(bool, Secure);
        QFETCH(QString, Base);
        QFETCH(QStringList, Sizes);
        QUrl ImageBase;
        QStringList PosterSizes;
        QString Why;
        // The expected return value comes from the row: success exactly when a base is expected.
        QCOMPARE(ParseConfiguration(Body, Secure, ImageBase, PosterSizes, Why), !Base.isEmpty());
        QCOMPARE(ImageBase.toString(), Base);
        QCOMPARE(PosterSizes, Sizes);
    }

    void genres()
    {
        TGenres Genres;
        QString Why;
        // Elements without an id or without a name are skipped, and ids are stored as text.
        QVERIFY(ParseGenres(R"({"genres":[{"id":28,"name":"Action"},{"id":10765,"name":"Sci-Fi & Fantasy"},)"
            R"({"id":5},{"name":"No id"},{"id":878,"name":"Science Fiction"}]})", Genres, Why));
        // A second call adds to the same table instead of replacing it, so Drama ends up fourth.
        QVERIFY(ParseGenres(R"({"genres":[{"id":18,"name":"Drama"}]})", Genres, Why));
        QCOMPARE(Genres, (TGenres{{"28", "Action"}, {"10765", "Sci-Fi & Fantasy"}, {"878", "Science Fiction"}, {"18", "Drama"}}));
        // Failing calls, an error object or text that is not JSON, leave the four entries in
        // place.
        QVERIFY(!ParseGenres(R"({"status_code":7})", Genres, Why));
        QVERIFY(!ParseGenres("garbage", Genres, Why));
        QCOMPARE(Genres.size(), 4);
    }

    // Known names are joined with ", ", and unknown ids are dropped without leaving a stray
    // separator; when no id is known the result is empty.
    void decodeGenres_data()
    {
        QTest::addColumn<QStringList>("Ids");
        QTest::addColumn<QString>("Names");
        QTest::newRow("two known") << QStringList{"28", "12"} << "Action, Adventure";
        QTest::newRow("unknown first") << QStringList{"1", "12"} << "Adventure";
        QTest::newRow("unknown last, no trailing separator") << QStringList{"28", "1"} << "Action";
        QTest::newRow("unknown only") << QStringList{"1"} << "";
        QTest::newRow("none") << QStringList() << "";
        QTest::newRow("tv genre from the merged list") << QStringList{"10759", "10765"} << "Action & Adventure, Sci-Fi & Fantasy";
    }

    void decodeGenres()
    {
        QFETCH(QStringList, Ids);
        QFETCH(QString, Names);
        QCOMPARE(DecodeGenres(Ids, MergedGenres), Names);
    }

    void movieDetailsAndCredits()
    {
        TMovieData R;
        // Title is preset to show that the title in the details reply does not overwrite it; a
        // null imdb_id becomes an empty string.
        R.Title = QStringLiteral("kept");
        QString Why;
        QVERIFY(ParseMovieDetails(R"({"id":550,"imdb_id":null,"overview":"Ein Überblick.","homepage":"","tagline":"T",)"
            R"("title":"other","release_date":"1999-10-15","genres":[{"id":18,"name":"Drama"}]})", R, Why));
        QCOMPARE((QStringList{R.imdb_id, R.overview, R.homepage, R.tagline, R.Title}),
                 (QStringList{"", "Ein Überblick.", "", "T", "kept"}));
        // Cast is written as character=name and crew as job=name; entries with an empty name,
        // character or job are left out here.
        QVERIFY(ParseMovieCredits(R"({"id":550,"cast":[{"id":1,"name":"A","character":"B","order":0},)"
            R"({"name":"No Role","character":""},{"name":"","character":"Nobody"}],)"
            R"("crew":[{"id":2,"name":"D","job":"Director","department":"Directing"},)"
            R"({"name":"E","job":""}]})", R, Why));
        QCOMPARE(R.Cast, QStringList{"B=A"});
        QCOMPARE(R.Crew, QStringList{"Director=D"});
    }

    void episode()
    {
        TMovieData R;
        // The show's date is preset; the episode air date replaces it, and the second parse with a
        // null air date clears it rather than keeping the earlier value.
        R.ReleaseDate = QStringLiteral("2011-04-17");
        QString Why;
        QVERIFY(ParseEpisodeDetails(R"({"id":63056,"name":"Pilot","overview":"O","air_date":"2011-04-18",)"
            R"("episode_number":1,"season_number":1,"still_path":null})", R, Why));
        QCOMPARE((QStringList{R.Title, R.overview, R.ReleaseDate}), (QStringList{"Pilot", "O", "2011-04-18"}));
        // An episode without an air date does not carry the show's first air date.
        QVERIFY(ParseEpisodeDetails(R"({"id":1,"name":"Later","overview":"","air_date":null})", R, Why));
        QCOMPARE(R.ReleaseDate, QString());
    }

    // Episode credits also fill GuestStars. The character falls back to character_name only when
    // character is missing. A missing name drops a cast element, but a missing character keeps it
    // with an empty part. Elements that are not objects, and arrays of the wrong type, are skipped
    // while the parse still succeeds.
    void episodeCredits_data()
    {
        QTest::addColumn<QByteArray>("Body");
        QTest::addColumn<QStringList>("Cast");
        QTest::addColumn<QStringList>("Crew");
        QTest::addColumn<QStringList>("Guests");
        QTest::newRow("all three") << QByteArray(R"({"id":1,"cast":[{"name":"A","character":"B"}],)"
            R"("crew":[{"name":"D","job":"Director"}],"guest_stars":[{"name":"G","character":"H"}]})")
                                   << QStringList{"B=A"} << QStringList{"Director=D"} << QStringList{"H=G"};
        QTest::newRow("character_name fallback, character wins when both")
            << QByteArray(R"({"cast":[{"name":"A","character_name":"C"},{"name":"X","character":"Y","character_name":"Z"}],)"
            R"("guest_stars":[{"name":"G","character_name":"K"}]})")
            << QStringList{"C=A", "Y=X"} << QStringList() << QStringList{"K=G"};
        QTest::newRow("elements without name or job skipped, one empty part kept")
            << QByteArray(R"({"cast":[{"character":"Lonely"},{"name":"N"},5],"crew":[{"name":"D"},{"job":"Grip","name":""}]})")
            << QStringList{"=N"} << QStringList{"Grip="} << QStringList();
        QTest::newRow("empty arrays") << QByteArray(R"({"cast":[],"crew":[],"guest_stars":[]})") << QStringList()
                                      << QStringList() << QStringList();
        QTest::newRow("arrays missing or wrong") << QByteArray(R"({"cast":{},"crew":"x"})") << QStringList()
                                                 << QStringList() << QStringList();
    }

    void episodeCredits()
    {
        QFETCH(QByteArray, Body);
        QFETCH(QStringList, Cast);
        QFETCH(QStringList, Crew);
        QFETCH(QStringList, Guests);
        TMovieData R;
        QString Why;
        QVERIFY(ParseEpisodeCredits(Body, R, Why));
        QCOMPARE(R.Cast, Cast);
        QCOMPARE(R.Crew, Crew);
        QCOMPARE(R.GuestStars, Guests);
    }

    // A JSON object carrying status_message is read even without status_code, which stays 0. Text
    // that is not JSON, or JSON without these fields, returns false and leaves the outputs at 0
    // and empty.
    void serviceError_data()
    {
        QTest::addColumn<QByteArray>("Body");
        QTest::addColumn<bool>("Read");
        QTest::addColumn<int>("Code");
        QTest::addColumn<QString>("Message");
        QTest::newRow("401") << QByteArray(R"({"success":false,"status_code":7,"status_message":"Invalid API key: You must be granted a valid key."})")
                             << true << 7 << "Invalid API key: You must be granted a valid key.";
        QTest::newRow("message only") << QByteArray(R"({"status_message":"Down"})") << true << 0 << "Down";
        QTest::newRow("html") << QByteArray("<html>502 Bad Gateway</html>") << false << 0 << "";
        QTest::newRow("other json") << QByteArray(R"({"errors":["page must be less than or equal to 500"]})") << false << 0 << "";
    }

    void serviceError()
    {
        QFETCH(QByteArray, Body);
        QFETCH(bool, Read);
        QFETCH(int, Code);
        QFETCH(QString, Message);
        int StatusCode = 0;
        QString StatusMessage;
        QCOMPARE(ParseServiceError(Body, StatusCode, StatusMessage), Read);
        QCOMPARE(StatusCode, Code);
        QCOMPARE(StatusMessage, Message);
    }
};

// The test needs no GUI, so main is built around a QCoreApplication.
QTEST_GUILESS_MAIN(TestTmdbParse)
#include "tst_tmdbparse.moc"
