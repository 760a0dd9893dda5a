/*
 * Drives TTmdbClient against a local FakeTmdbServer and checks the exact request paths and queries
 * it sends, the records it builds from the answers, and the error it reports for each kind of
 * fault. Every test gets a fresh server and a shared configuration read from it in init; NewClient
 * and Found build on those. RunClient, from the test utilities, starts one operation through the
 * given lambda and returns a TClientAnswer holding the page, record or configured flag, the error,
 * the number of signals and the elapsed milliseconds. The client runs one operation at a time: a
 * new Start replaces the running one, and Abort ends it without an answer.
 */
#include "FakeTmdbServer.h"
#include "PosterBytes.h"
#include "TTmdbClient.h"
#include "TmdbTestUtil.h"

#include <QImage>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velmora;

using TKind = TTmdbError::TKind;
using TFault = FakeTmdbServer::TFault;
using TFaultKind = FakeTmdbServer::TFaultKind;

Q_DECLARE_METATYPE(velmora::TSearchKind)
Q_DECLARE_METATYPE(velmora::TTmdbError::TKind)
Q_DECLARE_METATYPE(velmora::FakeTmdbServer::TFaultKind)

namespace {

// Searches page 1 and returns its first result, or an empty item when the search fails or finds
// nothing, so later loads start from what a real search returns.
TSearchResultItem Found(TTmdbClient &Client, TSearchKind Kind, const QString &Text)
{
    const TClientAnswer Answer = RunClient(Client, [&] { Client.StartSearch(Kind, Text, 1, {}); });
    if (!Answer.Page || Answer.Page->Results.isEmpty())
        return {};
    return Answer.Page->Results.first();
}

// Empty or undecodable bytes give a null QImage, whose size is 0 x 0.
QSize PictureSize(const QByteArray &Bytes)
{
    return QImage::fromData(Bytes).size();
}

} // namespace

class TestTmdbClient : public QObject {
    Q_OBJECT

    FakeTmdbServer *Server = nullptr;
    std::shared_ptr<TTmdbConfiguration> Configuration;

    // Tests of stalls and faults pass 1500 so that a hung request ends quickly.
    std::unique_ptr<TTmdbClient> NewClient(int TimeoutMs = 5000)
    {
        return std::make_unique<TTmdbClient>(FakeEndpoint(*Server, TimeoutMs), Configuration);
    }

private slots:
    void init()
    {
        Server = new FakeTmdbServer(this);
        QVERIFY(Server->Listen());
        Configuration = ConfigureAgainst(*Server);
        QVERIFY(Configuration->IsSet());
        // Counting starts after ConfigureAgainst, so each test sees only the requests it makes
        // itself.
        Server->ResetCounters();
    }

    void cleanup()
    {
        delete Server;
        Server = nullptr;
    }

    void configurationIsReadOnceAndMergesBothGenreLists()
    {
        // A fresh, unset configuration, so this client must fetch it instead of using the one read
        // in init.
        auto Fresh = std::make_shared<TTmdbConfiguration>();
        TTmdbClient First(FakeEndpoint(*Server), Fresh);
        const TClientAnswer Answer = RunClient(First, [&] { First.StartConfiguration(); });
        QVERIFY(Answer.Configured);
        // The three requests of the round produce a single finished signal.
        QCOMPARE(Answer.Signals, 1);
        QCOMPARE(Fresh->ImageBase, QUrl(Server->BaseUrl().toString() + QStringLiteral("/t/p/")));
        QCOMPARE(Fresh->PosterSizes.last(), QStringLiteral("original"));
        // Both genre lists are merged in request order: the movie list first (28 Action), the TV
        // list last (10765).
        QCOMPARE(Fresh->Genres.first(), (QPair<QString, QString>(QStringLiteral("28"), QStringLiteral("Action"))));
        QCOMPARE(Fresh->Genres.last(),
                 (QPair<QString, QString>(QStringLiteral("10765"), QStringLiteral("Sci-Fi & Fantasy"))));
        // Exactly three requests in this order, with both genre lists asked for in en-US.
        QCOMPARE(Server->Requests(),
                 QStringList({QStringLiteral("/3/configuration?") + Server->KeyQuery(),
                              QStringLiteral("/3/genre/movie/list?") + Server->KeyQuery() + QStringLiteral("&language=en-US"),
                              QStringLiteral("/3/genre/tv/list?") + Server->KeyQuery() + QStringLiteral("&language=en-US")}));

        // A second client of the same dialog kind answers at once, without a request.
        TTmdbClient Second(FakeEndpoint(*Server), Fresh);
        QVERIFY(RunClient(Second, [&] { Second.StartConfiguration(); }).Configured);
        QCOMPARE(Server->TotalHits(), 3);
    }

    void failedConfigurationIsTriedAgainWhole()
    {
        auto Fresh = std::make_shared<TTmdbConfiguration>();
        TFault Fault;
        Fault.HttpStatus = 503;
        Fault.StatusCode = 46;
        Fault.StatusMessage = QStringLiteral("Service offline: This service is temporarily offline, try again later.");
        // Times = 1 fails only the first request to the TV genre list, so the retry below gets
        // through.
        Fault.Times = 1;
        Server->SetFault(QStringLiteral("/3/genre/tv/list"), Fault);
        TTmdbClient Client(FakeEndpoint(*Server), Fresh);
        const TClientAnswer Failed = RunClient(Client, [&] { Client.StartConfiguration(); });
        // The TV genre list is the last of the three requests, and its status code 46 reaches the
        // error.
        QCOMPARE(Failed.Error.Kind, TKind::Http);
        QCOMPARE(Failed.Error.StatusCode, 46);
        // Nothing of the failed round is kept, even though the configuration and the movie genres
        // had already arrived.
        QVERIFY(!Fresh->IsSet());
        QVERIFY(Fresh->Genres.isEmpty());
        QVERIFY(RunClient(Client, [&] { Client.StartConfiguration(); }).Configured);
        QCOMPARE(Fresh->Genres.size(), 13); // ten movie genres and three TV genres, once
        // The retry asks for the configuration again instead of reusing the first round's answer;
        // because nothing was kept, the genres are not doubled.
        QCOMPARE(Server->Hits(QStringLiteral("/3/configuration")), 2);
    }

    void searchSendsTheTextIntact_data()
    {
        QTest::addColumn<TSearchKind>("Kind");
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("Language");
        QTest::addColumn<int>("Page");
        QTest::addColumn<QString>("Query");
        QTest::addColumn<QString>("FirstTitle");
        const auto Movie = TSearchKind::Movie;
        // Expected query order: language only when given, then page, include_adult for movie
        // searches, and the query last. Spaces become %20 and reserved characters are
        // percent-encoded, so + goes as %2B and is not read back as a space.
        QTest::newRow("plus") << Movie << "Romeo + Juliet" << "" << 1
                              << "&page=1&include_adult=false&query=Romeo%20%2B%20Juliet" << "Romeo + Juliet";
        QTest::newRow("ampersand") << Movie << "Tom & Jerry" << "de" << 1
                                   << "&language=de&page=1&include_adult=false&query=Tom%20%26%20Jerry" << "Tom & Jerry";
        QTest::newRow("hash") << Movie << "#Alive" << "" << 1 << "&page=1&include_adult=false&query=%23Alive"
                              << "#Alive";
        QTest::newRow("percent") << Movie << "100% Wolf" << "" << 1
                                 << "&page=1&include_adult=false&query=100%25%20Wolf" << "100% Wolf";
        QTest::newRow("accent") << Movie << "Amélie" << "fr" << 1
                                << "&language=fr&page=1&include_adult=false&query=Am%C3%A9lie" << "Amélie";
        // Non-ASCII text goes as percent-encoded UTF-8.
        QTest::newRow("japanese") << Movie << "千と千尋" << "" << 1
                                  << "&page=1&include_adult=false&query=%E5%8D%83%E3%81%A8%E5%8D%83%E5%B0%8B"
                                  << "千と千尋の神隠し";
        // TV searches send no include_adult argument.
        QTest::newRow("tv, no adult argument") << TSearchKind::TV << "Throne" << "" << 1 << "&page=1&query=Throne"
                                               << "Throne Game";
        // 500 is the last page the server allows, as pagingReachesTheServiceLimit shows.
        QTest::newRow("last page") << Movie << "Paging" << "" << 500
                                   << "&page=500&include_adult=false&query=Paging" << "Paging Movie 9980";
    }

    void searchSendsTheTextIntact()
    {
        QFETCH(TSearchKind, Kind);
        QFETCH(QString, Text);
        QFETCH(QString, Language);
        QFETCH(int, Page);
        QFETCH(QString, Query);
        QFETCH(QString, FirstTitle);
        auto Client = NewClient();
        const TClientAnswer Answer = RunClient(*Client, [&] { Client->StartSearch(Kind, Text, Page, Language); });
        QVERIFY2(Answer.Page, qPrintable(Answer.Error.Text()));
        QCOMPARE(Answer.Signals, 1);
        // A single request, the search itself; the configuration was read in init before the
        // counters were reset.
        const QString Path = Kind == TSearchKind::TV ? QStringLiteral("/3/search/tv") : QStringLiteral("/3/search/movie");
        QCOMPARE(Server->Requests(), QStringList(Path + QLatin1Char('?') + Server->KeyQuery() + Query));
        // The server decodes the query back to exactly the text that was typed.
        QCOMPARE(Server->SearchTexts(), QStringList(Text));
        QCOMPARE(Answer.Page->Kind, Kind);
        QCOMPARE(Answer.Page->CurrentPage, Page);
        QVERIFY(!Answer.Page->Results.isEmpty());
        QCOMPARE(Answer.Page->Results.first().Title, FirstTitle);
        // Busy ends once the answer has been given.
        QVERIFY(!Client->Busy());
    }

    void searchResultsKeepTheServiceValues_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QStringList>("Fields"); // ID, ReleaseDate, Genre, Rating, Language, PosterURL
        // The rating keeps the service's three decimals as text, without rounding.
        QTest::newRow("exact rating, one genre") << "Fight Night"
            << QStringList{"550", "1999-10-15", "Drama", "8.433", "en", "/pB8BM7pdSp6B6Ih7QZ4DrQ3PmJK.jpg"};
        // IDs above a million stay intact, and two genre names are joined by ", ".
        QTest::newRow("id above a million, two genres") << "Romeo"
            << QStringList{"1234567", "1996-11-01", "Romance, Drama", "6.9", "en", "/romeo.jpg"};
        // A null poster path becomes an empty string.
        QTest::newRow("null poster") << "Alive"
            << QStringList{"614696", "2020-06-24", "Horror, Action, Drama", "7.3", "ko", ""};
        // A rating of 0 is kept as "0", while the missing date and genres become empty.
        QTest::newRow("empty date, no genres, rating 0") << "Wolf"
            << QStringList{"1000002", "", "", "0", "en", "/wolf.jpg"};
        // A genre ID not found in the configuration is left out instead of failing the result.
        QTest::newRow("unknown genre id skipped") << "Unknown Genre"
            << QStringList{"4000004", "2010-01-01", "Action", "5", "en", "/unknown.jpg"};
        // Missing members become empty fields; only the ID remains.
        QTest::newRow("members missing") << "Bare Minimum" << QStringList{"5000005", "", "", "", "", ""};
    }

    void searchResultsKeepTheServiceValues()
    {
        QFETCH(QString, Text);
        QFETCH(QStringList, Fields);
        auto Client = NewClient();
        const TSearchResultItem Item = Found(*Client, TSearchKind::Movie, Text);
        QCOMPARE((QStringList{Item.ID, Item.ReleaseDate, Item.Genre, Item.Rating, Item.Language, Item.PosterURL}), Fields);
    }

    void pagingReachesTheServiceLimit()
    {
        auto Client = NewClient();
        TClientAnswer Answer = RunClient(*Client, [&] { Client->StartSearch(TSearchKind::Movie, QStringLiteral("Paging"), 1, {}); });
        QVERIFY(Answer.Page);
        // 500 pages of 20 results each; result 19 is the last one on the page.
        QCOMPARE(Answer.Page->TotalPages, 500);
        QCOMPARE(Answer.Page->Results.size(), 20);
        QCOMPARE(Answer.Page->Results.at(19).ID, QStringLiteral("7000019"));
        // One page past the limit is still sent; the server rejects it with HTTP 400 and status
        // code 22, reported as an Http error.
        Answer = RunClient(*Client, [&] { Client->StartSearch(TSearchKind::Movie, QStringLiteral("Paging"), 501, {}); });
        QCOMPARE(Answer.Error.Kind, TKind::Http);
        QCOMPARE(Answer.Error.HttpStatus, 400);
        QCOMPARE(Answer.Error.StatusCode, 22);
        // A search without matches gives an empty page, not an error.
        Answer = RunClient(*Client, [&] { Client->StartSearch(TSearchKind::Movie, QStringLiteral("zzz no such"), 1, {}); });
        QVERIFY(Answer.Page);
        QVERIFY(Answer.Page->Results.isEmpty());
    }

    void movieRecordIsComplete()
    {
        auto Client = NewClient();
        const TSearchResultItem Item = Found(*Client, TSearchKind::Movie, QStringLiteral("Fight Night"));
        // Counts only the load's requests, not the search before it.
        Server->ResetCounters();
        const TClientAnswer Answer = RunClient(*Client, [&] { Client->StartLoadMovie(Item, QStringLiteral("de")); });
        QVERIFY2(Answer.Record, qPrintable(Answer.Error.Text()));
        QCOMPARE(Answer.Signals, 1);
        const TMovieData &R = *Answer.Record;
        QCOMPARE(R.ID, QStringLiteral("550"));
        QCOMPARE(R.Title, QStringLiteral("Fight Night Club"));
        QCOMPARE(R.Show, QString());
        QCOMPARE(R.ReleaseDate, QStringLiteral("1999-10-15"));
        QCOMPARE(R.Genre, QStringLiteral("Drama"));
        QCOMPARE(R.Rating, QStringLiteral("8.433"));
        QCOMPARE(R.imdb_id, QStringLiteral("tt0137523"));
        // Non-ASCII text arrives unchanged.
        QCOMPARE(R.overview, QStringLiteral("The story of Fight Night Club, told with care — «et voilà»."));
        QCOMPARE(R.homepage, QString());
        QCOMPARE(R.tagline, QStringLiteral("Tagline of Fight Night Club"));
        // Cast entries read "character=name" and crew entries "job=name", in the order the answer
        // lists them.
        QCOMPARE(R.Cast, (QStringList{"The Narrator=Édouard Nørgaard", "Tyler=Brad Quill", "Himself=渡辺 健"}));
        QCOMPARE(R.Crew, (QStringList{"Director=Dana Finch", "Screenplay=Jim Uhls", "Producer=Art Linson"}));
        QVERIFY(R.GuestStars.isEmpty());
        QVERIFY(!R.IsTVShowEpisode);
        // The poster is kept as the raw JPEG bytes fetched at the original size, here 500 x 750.
        QCOMPARE(PosterBytes::FormatBySignature(R.Poster), PosterBytes::TFormat::Jpeg);
        QCOMPARE(PictureSize(R.Poster), QSize(500, 750));
        // Three requests in this order: details and credits, both with language "de", then the
        // poster by its path at original.
        QCOMPARE(Server->Requests(),
                 QStringList({"/3/movie/550?" + Server->KeyQuery() + "&language=de",
                              "/3/movie/550/credits?" + Server->KeyQuery() + "&language=de",
                              "/t/p/original/pB8BM7pdSp6B6Ih7QZ4DrQ3PmJK.jpg"}));
    }

    void moviePosterVariants_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QStringList>("Sizes");
        QTest::addColumn<QSize>("Poster"); // empty: no poster in the record
        QTest::addColumn<int>("ImageHits");
        QTest::newRow("png") << "Tom & Jerry" << QStringList{"w92", "w342", "original"} << QSize(500, 750) << 1;
        // Without a poster path no image request is made, and the empty poster measures 0 x 0.
        QTest::newRow("no poster path, no request") << "#Alive" << QStringList{"w92", "original"} << QSize(0, 0) << 0;
        // With no "original" in the list, the largest listed size, w780, is used even though w342
        // comes last.
        QTest::newRow("largest listed size without original")
            << "Romeo" << QStringList{"w92", "w780", "w342"} << QSize(780, 1170) << 1;
    }

    void moviePosterVariants()
    {
        QFETCH(QString, Text);
        QFETCH(QStringList, Sizes);
        QFETCH(QSize, Poster);
        QFETCH(int, ImageHits);
        Server->PosterSizes = Sizes;
        // Read again so that the client sees this row's size list; the configuration from init
        // holds the server's default list.
        Configuration = ConfigureAgainst(*Server);
        auto Client = NewClient();
        const TSearchResultItem Item = Found(*Client, TSearchKind::Movie, Text);
        Server->ResetCounters();
        const TClientAnswer Answer = RunClient(*Client, [&] { Client->StartLoadMovie(Item, {}); });
        QVERIFY(Answer.Record);
        QCOMPARE(PictureSize(Answer.Record->Poster), Poster);
        QCOMPARE(Server->Hits(QStringLiteral("/t/p/*")), ImageHits);
    }

    void badPosterBytesNeverBecomeTheCover_data()
    {
        QTest::addColumn<int>("Status");
        QTest::addColumn<QByteArray>("Body");
        // Each row answers on the poster's own path, so the cover request gets this status and
        // body.
        QTest::newRow("captive portal page") << 200 << QByteArray("<html><body>Log in</body></html>");
        QTest::newRow("not found") << 404 << FakeTmdbServer::JpegPicture(QSize(20, 30));
        QTest::newRow("server error with picture bytes") << 500 << FakeTmdbServer::PngPicture(QSize(20, 30));
        QTest::newRow("decompression bomb header") << 200 << FakeTmdbServer::PngHeaderOnly(QSize(60000, 60000));
        QTest::newRow("empty") << 200 << QByteArray();
        // A GIF is neither JPEG nor PNG, so it is rejected like the rest.
        QTest::newRow("gif") << 200 << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
    }

    void badPosterBytesNeverBecomeTheCover()
    {
        QFETCH(int, Status);
        QFETCH(QByteArray, Body);
        auto Client = NewClient();
        const TSearchResultItem Item = Found(*Client, TSearchKind::Movie, QStringLiteral("Fight Night"));
        // The cover is asked for at original plus the result's poster path, as in
        // movieRecordIsComplete.
        Server->SetAnswer(QStringLiteral("/t/p/original") + Item.PosterURL, Status, Body, "image/jpeg");
        const TClientAnswer Answer = RunClient(*Client, [&] { Client->StartLoadMovie(Item, {}); });
        QVERIFY(Answer.Record);
        // Rejected bytes leave the poster empty while the rest of the record stands.
        QVERIFY(Answer.Record->Poster.isEmpty());
        QCOMPARE(Answer.Record->imdb_id, QStringLiteral("tt0137523"));
    }

    void oversizedOrStalledPosterLeavesTheRecordWithoutIt_data()
    {
        QTest::addColumn<TFaultKind>("Fault");
        QTest::newRow("oversized") << TFaultKind::Oversized;
        QTest::newRow("stall") << TFaultKind::Stall;
        QTest::newRow("html") << TFaultKind::Html;
    }

    void oversizedOrStalledPosterLeavesTheRecordWithoutIt()
    {
        QFETCH(TFaultKind, Fault);
        auto Client = NewClient(1500);
        const TSearchResultItem Item = Found(*Client, TSearchKind::Movie, QStringLiteral("Fight Night"));
        TFault F;
        F.Kind = Fault;
        // Only the picture paths get the fault; details and credits are answered normally.
        Server->SetFault(QStringLiteral("/t/p/*"), F);
        const TClientAnswer Answer = RunClient(*Client, [&] { Client->StartLoadMovie(Item, {}); });
        QVERIFY(Answer.Record);
        QVERIFY(Answer.Record->Poster.isEmpty());
        // A non-empty cast shows the credits came through even though the poster failed.
        QVERIFY(!Answer.Record->Cast.isEmpty());
        // With the 1500 ms client, even the stalled poster ends well within 4 s.
        QVERIFY2(Answer.Ms < 4000, qPrintable(QString::number(Answer.Ms)));
    }

    void episodeRecord_data()
    {
        QTest::addColumn<int>("Season");
        QTest::addColumn<int>("Episode");
        QTest::addColumn<QString>("Title");
        QTest::addColumn<QString>("ReleaseDate");
        QTest::addColumn<QStringList>("Cast");
        QTest::addColumn<QStringList>("Crew");
        QTest::addColumn<QStringList>("GuestStars");
        // Guest stars are kept apart from the cast, and the row's name marks a cast credit taken
        // from character_name.
        QTest::newRow("full credits, character_name fallback")
            << 1 << 1 << "Winter Arrives, Chapter 1" << "2011-04-17"
            << QStringList{"Lord Ned=Sean Bean-Stalk", "Queen Cersa=Lena Heady", "The Raven=Voice Actor"}
            << QStringList{"Director=Tim Van Patten", "Writer=Dávid Benioff"} << QStringList{"Ser Waymar=Jamie Guest"};
        // Credits that are not found still give a record, with empty lists.
        QTest::newRow("credits not found") << 1 << 2 << "Winter Arrives, Chapter 2" << "2011-04-18" << QStringList()
                                           << QStringList() << QStringList();
        QTest::newRow("no air date, empty credits") << 1 << 3 << "Winter Arrives, Chapter 3" << "" << QStringList()
                                                    << QStringList() << QStringList();
    }

    void episodeRecord()
    {
        QFETCH(int, Season);
        QFETCH(int, Episode);
        QFETCH(QString, Title);
        QFETCH(QString, ReleaseDate);
        QFETCH(QStringList, Cast);
        QFETCH(QStringList, Crew);
        QFETCH(QStringList, GuestStars);
        auto Client = NewClient();
        const TSearchResultItem Show = Found(*Client, TSearchKind::TV, QStringLiteral("Throne"));
        Server->ResetCounters();
        const TClientAnswer Answer =
            RunClient(*Client, [&] { Client->StartLoadEpisode(Show, Season, Episode, QStringLiteral("en")); });
        QVERIFY2(Answer.Record, qPrintable(Answer.Error.Text()));
        const TMovieData &R = *Answer.Record;
        QVERIFY(R.IsTVShowEpisode);
        // The ID, show name and genres come from the show found by search; title and date come
        // from the episode.
        QCOMPARE(R.ID, QStringLiteral("1399"));
        QCOMPARE(R.Show, QStringLiteral("Throne Game"));
        QCOMPARE(R.Title, Title);
        QCOMPARE(R.ReleaseDate, ReleaseDate);
        QCOMPARE(R.Genre, QStringLiteral("Drama, Sci-Fi & Fantasy, Action & Adventure"));
        QCOMPARE(R.Cast, Cast);
        QCOMPARE(R.Crew, Crew);
        QCOMPARE(R.GuestStars, GuestStars);
        // The show's poster is still fetched for the episode, at 500 x 750.
        QCOMPARE(PictureSize(R.Poster), QSize(500, 750));
        const QString Episodes = QStringLiteral("/3/tv/1399/season/%1/episode/%2").arg(Season).arg(Episode);
        // Only the first two requests are compared, episode details and then its credits, both
        // with the language.
        QCOMPARE(Server->Requests().mid(0, 2),
                 QStringList({Episodes + "?" + Server->KeyQuery() + "&language=en",
                              Episodes + "/credits?" + Server->KeyQuery() + "&language=en"}));
    }

    void missingEpisodeIsAnError()
    {
        auto Client = NewClient();
        const TSearchResultItem Show = Found(*Client, TSearchKind::TV, QStringLiteral("Throne"));
        Server->ResetCounters();
        // Season 9, episode 9 does not exist on the server.
        const TClientAnswer Answer = RunClient(*Client, [&] { Client->StartLoadEpisode(Show, 9, 9, {}); });
        QVERIFY(!Answer.Record);
        QCOMPARE(Answer.Error.Kind, TKind::Http);
        QCOMPARE(Answer.Error.HttpStatus, 404);
        // HTTP 404 with status code 34, from the details request.
        QCOMPARE(Answer.Error.StatusCode, 34);
        // A missing episode asks for neither its credits nor the poster.
        QCOMPARE(Server->TotalHits(), 1);
    }

    void faultsGiveTheirErrors_data()
    {
        QTest::addColumn<QString>("Path");
        QTest::addColumn<TFault>("Fault");
        QTest::addColumn<TKind>("Kind");
        QTest::addColumn<int>("HttpStatus");
        QTest::addColumn<int>("StatusCode");
        QTest::addColumn<QString>("TextPart");
        const QString Search = QStringLiteral("/3/search/movie");
        // Builds a status fault. RetryAfter and Times stay at -1 unless given, and only the "429
        // twice" row sets a Retry-After.
        const auto Status = [](int Http, int Code, const QString &Message, int RetryAfter = -1, int Times = -1) {
            TFault F;
            F.HttpStatus = Http;
            F.StatusCode = Code;
            F.StatusMessage = Message;
            F.RetryAfterSeconds = RetryAfter;
            F.Times = Times;
            return F;
        };
        const auto Kind = [](TFaultKind K) {
            TFault F;
            F.Kind = K;
            return F;
        };
        // The expected texts differ by status: 401 points to the settings, 500 and 503 name the
        // outage, and 422 quotes the server's message after the status.
        QTest::newRow("401") << Search << Status(401, 7, "Invalid API key: You must be granted a valid key.")
                             << TKind::Http << 401 << 7 << "API key in the settings";
        QTest::newRow("404") << Search << Status(404, 34, "The resource you requested could not be found.")
                             << TKind::Http << 404 << 34 << "could not be found";
        QTest::newRow("422") << Search << Status(422, 5, "Invalid parameters: Your request parameters are incorrect.")
                             << TKind::Http << 422 << 5 << "HTTP 422: Invalid parameters";
        QTest::newRow("500") << Search << Status(500, 11, "Internal error: Something went wrong, contact TMDb.")
                             << TKind::Http << 500 << 11 << "not available at the moment (HTTP 500";
        QTest::newRow("503") << Search << Status(503, 9, "Service offline: This service is temporarily offline.")
                             << TKind::Http << 503 << 9 << "temporarily offline";
        QTest::newRow("504") << Search << Status(504, 24, "Your request to the backend server timed out. Try again.")
                             << TKind::Http << 504 << 24 << "HTTP 504";
        // The 429 comes back on the retry too; after one wait of 1 s the client gives up and
        // reports RateLimited with that status.
        QTest::newRow("429 twice") << Search << Status(429, 25, "Your request count is over the allowed limit.", 1)
                                   << TKind::RateLimited << 429 << 25 << "too many requests";
        // Bodies that cannot be read as the expected JSON all become BadAnswer with no status.
        QTest::newRow("html page") << Search << Kind(TFaultKind::Html) << TKind::BadAnswer << 0 << 0 << "could not be read";
        QTest::newRow("garbage") << Search << Kind(TFaultKind::Garbage) << TKind::BadAnswer << 0 << 0 << "could not be read";
        QTest::newRow("truncated") << Search << Kind(TFaultKind::Truncated) << TKind::BadAnswer << 0 << 0
                                   << "could not be read";
        // A body that is too large is also a BadAnswer, with its own text.
        QTest::newRow("oversized") << Search << Kind(TFaultKind::Oversized) << TKind::BadAnswer << 0 << 0 << "too large";
        // The stall ends with the 1500 ms time-out of this test's client.
        QTest::newRow("stall") << Search << Kind(TFaultKind::Stall) << TKind::Timeout << 0 << 0 << "did not answer in time";
        TFault Drip = Kind(TFaultKind::SlowDrip);
        // One byte every 200 ms keeps data arriving, yet the answer is incomplete at 1500 ms and
        // still ends as a Timeout.
        Drip.DripBytes = 1;
        Drip.DripIntervalMs = 200;
        QTest::newRow("slow drip") << Search << Drip << TKind::Timeout << 0 << 0 << "did not answer in time";
        TFault Loop = Kind(TFaultKind::Redirect);
        // A redirect back to the same path: the loop ends as a Connection error carrying the 301
        // status.
        Loop.RedirectTo = QStringLiteral("/3/search/movie?loop");
        QTest::newRow("redirect loop") << Search << Loop << TKind::Connection << 301 << 0 << "Could not connect";
    }

    void faultsGiveTheirErrors()
    {
        QFETCH(QString, Path);
        QFETCH(TFault, Fault);
        QFETCH(TKind, Kind);
        QFETCH(int, HttpStatus);
        QFETCH(int, StatusCode);
        QFETCH(QString, TextPart);
        Server->SetFault(Path, Fault);
        auto Client = NewClient(1500);
        const TClientAnswer Answer =
            RunClient(*Client, [&] { Client->StartSearch(TSearchKind::Movie, QStringLiteral("Fight"), 1, {}); });
        QVERIFY(Answer.Answered);
        QCOMPARE(Answer.Signals, 1);
        QVERIFY(!Answer.Page);
        QCOMPARE(Answer.Error.Kind, Kind);
        QCOMPARE(Answer.Error.HttpStatus, HttpStatus);
        QCOMPARE(Answer.Error.StatusCode, StatusCode);
        QVERIFY2(Answer.Error.Text().contains(TextPart), qPrintable(Answer.Error.Text()));
        // The key never appears in the error URL, yet the api_key parameter is still named there,
        // masked as wrongKeyIsNamedInTheText shows.
        QVERIFY2(!Answer.Error.Url.contains(Server->ApiKey), qPrintable(Answer.Error.Url));
        QVERIFY(Answer.Error.Url.contains(QStringLiteral("/3/search/movie?api_key=")));
        // With the 1500 ms client, every fault ends within 4 s.
        QVERIFY2(Answer.Ms < 4000, qPrintable(QString::number(Answer.Ms)));
        QVERIFY(!Client->Busy());
    }

    void rateLimitIsWaitedForOnce()
    {
        TFault Fault;
        Fault.HttpStatus = 429;
        Fault.StatusCode = 25;
        Fault.RetryAfterSeconds = 1;
        // Times = 1: only the first search gets the 429 with a Retry-After of 1 s, and the retry
        // gets the real page.
        Fault.Times = 1;
        Server->SetFault(QStringLiteral("/3/search/movie"), Fault);
        auto Client = NewClient();
        const TClientAnswer Answer =
            RunClient(*Client, [&] { Client->StartSearch(TSearchKind::Movie, QStringLiteral("Fight"), 1, {}); });
        QVERIFY(Answer.Page);
        QCOMPARE(Server->Hits(QStringLiteral("/3/search/movie")), 2);
        // At least 900 ms rather than 1000 leaves room for timer slack while still showing that
        // the wait took place.
        QVERIFY2(Answer.Ms >= 900, qPrintable(QString::number(Answer.Ms)));
    }

    void abortDuringTheRateLimitWaitSendsNothingMore()
    {
        TFault Fault;
        Fault.HttpStatus = 429;
        Fault.StatusCode = 25;
        Fault.RetryAfterSeconds = 1;
        // No Times is set, so every attempt would get the 429.
        Server->SetFault(QStringLiteral("/3/search/movie"), Fault);
        auto Client = NewClient();
        const TClientAnswer Answer = RunClient(
            *Client,
            [&] {
                Client->StartSearch(TSearchKind::Movie, QStringLiteral("Fight"), 1, {});
                // Aborts 200 ms in, while the client waits out the 1 s Retry-After.
                QTimer::singleShot(200, Client.get(), [&] { Client->Abort(); });
            },
            1500);
        QVERIFY(!Answer.Answered);
        // One hit: the retry due after 1 s is never sent.
        QCOMPARE(Server->Hits(QStringLiteral("/3/search/movie")), 1);
        QVERIFY(!Client->Busy());
    }

    void redirectIsFollowed()
    {
        TFault Fault;
        Fault.Kind = TFaultKind::Redirect;
        // The target carries the key and a query for Amélie, so a first title of Amélie proves the
        // redirect was followed.
        Fault.RedirectTo = QStringLiteral("/3/search/movie?") + Server->KeyQuery() +
                           QStringLiteral("&page=1&include_adult=false&query=Amélie");
        // Only once, so the redirected request is answered normally.
        Fault.Times = 1;
        Server->SetFault(QStringLiteral("/3/search/movie"), Fault);
        auto Client = NewClient();
        const TClientAnswer Answer =
            RunClient(*Client, [&] { Client->StartSearch(TSearchKind::Movie, QStringLiteral("Fight"), 1, {}); });
        QVERIFY2(Answer.Page, qPrintable(Answer.Error.Text()));
        QCOMPARE(Answer.Page->Results.first().Title, QStringLiteral("Amélie"));
    }

    void refusedConnection()
    {
        TTmdbEndpoint Endpoint = FakeEndpoint(*Server);
        // A port where nothing listens, so the connection is refused.
        Endpoint.ApiBase = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(FakeTmdbServer::ClosedPort()));
        TTmdbClient Client(Endpoint, std::make_shared<TTmdbConfiguration>());
        const TClientAnswer Answer = RunClient(Client, [&] { Client.StartConfiguration(); });
        QCOMPARE(Answer.Error.Kind, TKind::Connection);
        QVERIFY2(Answer.Error.Text().startsWith(QStringLiteral("Could not connect to The Movie DB")),
                 qPrintable(Answer.Error.Text()));
        // The key stays hidden even though the failure comes before any answer.
        QVERIFY(!Answer.Error.Url.contains(Server->ApiKey));
    }

    void certificateErrorsAreErrorsAndNothingGoesInClearText()
    {
        if (!QSslSocket::supportsSsl())
            QSKIP("this Qt has no TLS support");
        QTemporaryDir Dir;
        QVERIFY(Dir.isValid());
        const QString Key = Dir.filePath(QStringLiteral("key.pem"));
        const QString Certificate = Dir.filePath(QStringLiteral("cert.pem"));
        QProcess OpenSsl;
        OpenSsl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", Key, "-out", Certificate, "-days",
                       "1", "-subj", "/CN=127.0.0.1"});
        if (!OpenSsl.waitForFinished(60000) || OpenSsl.exitCode() != 0)
            QSKIP("openssl could not make a certificate");
        QFile KeyFile(Key), CertificateFile(Certificate);
        QVERIFY(KeyFile.open(QIODevice::ReadOnly) && CertificateFile.open(QIODevice::ReadOnly));
        QSslConfiguration Tls = QSslConfiguration::defaultConfiguration();
        Tls.setPrivateKey(QSslKey(KeyFile.readAll(), QSsl::Rsa));
        Tls.setLocalCertificate(QSslCertificate(CertificateFile.readAll()));
        // A TLS server with that certificate. Nothing here reads its connections; it only counts
        // handshakes.
        QSslServer Service;
        Service.setSslConfiguration(Tls);
        int Handshakes = 0;
        connect(&Service, &QSslServer::startedEncryptionHandshake, this, [&] { ++Handshakes; });
        QVERIFY(Service.listen(QHostAddress::LocalHost, 0));

        TTmdbEndpoint Endpoint = FakeEndpoint(*Server);
        // The API base is https on that server, while the key still comes from FakeEndpoint.
        Endpoint.ApiBase = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(Service.serverPort()));
        TTmdbClient Client(Endpoint, std::make_shared<TTmdbConfiguration>());
        const TClientAnswer Answer = RunClient(Client, [&] { Client.StartConfiguration(); });
        // The client refuses the self-signed certificate, so the error is Tls.
        QCOMPARE(Answer.Error.Kind, TKind::Tls);
        QVERIFY2(Answer.Error.Text().startsWith(QStringLiteral("The secure connection to The Movie DB failed")),
                 qPrintable(Answer.Error.Text()));
        // Leaves time for any second attempt to show up in the handshake count.
        QTest::qWait(300);
        // One attempt over TLS; no second one, and none in clear text.
        QCOMPARE(Handshakes, 1);
        QCOMPARE(Answer.Signals, 1);
    }

    void wrongKeyIsNamedInTheText()
    {
        TTmdbEndpoint Endpoint = FakeEndpoint(*Server);
        // A key the server does not accept.
        Endpoint.ApiKey = QStringLiteral("0123456789abcdef");
        TTmdbClient Client(Endpoint, std::make_shared<TTmdbConfiguration>());
        const TClientAnswer Answer = RunClient(Client, [&] { Client.StartConfiguration(); });
        QCOMPARE(Answer.Error.Kind, TKind::Http);
        QCOMPARE(Answer.Error.HttpStatus, 401);
        QCOMPARE(Answer.Error.StatusCode, 7);
        // The server's message appears in parentheses, followed by a pointer to the settings
        // entry.
        QCOMPARE(Answer.Error.Text(),
                 QStringLiteral("The Movie DB did not accept the API key (Invalid API key: You must be granted a "
                                "valid key.). Please enter your own API key in the settings (\"TMDB API key\")."));
        // The reported URL carries *** in place of the key.
        QCOMPARE(Answer.Error.Url, Server->BaseUrl().toString() + QStringLiteral("/3/configuration?api_key=***"));
    }

    void nothingIsSentWithoutKeyOrWithABadLanguage()
    {
        TTmdbEndpoint Endpoint = FakeEndpoint(*Server);
        // With an empty key, the client reports NoApiKey before anything is sent.
        Endpoint.ApiKey.clear();
        TTmdbClient NoKey(Endpoint, std::make_shared<TTmdbConfiguration>());
        TClientAnswer Answer = RunClient(NoKey, [&] { NoKey.StartConfiguration(); });
        QCOMPARE(Answer.Error.Kind, TKind::NoApiKey);
        QVERIFY(Answer.Error.Text().contains(QStringLiteral("Settings > API")));
        auto Client = NewClient();
        // The language "x" is rejected before sending.
        Answer = RunClient(*Client, [&] { Client->StartSearch(TSearchKind::Movie, QStringLiteral("Fight"), 1, QStringLiteral("x")); });
        QCOMPARE(Answer.Error.Kind, TKind::InvalidLanguage);
        QCOMPARE(Answer.Error.Text(), QStringLiteral("Specified language 'x' is not valid."));
        TSearchResultItem Item;
        // An ID with path segments would change the request path, so the client reports BadAnswer
        // instead of sending it.
        Item.ID = QStringLiteral("550/../../configuration");
        Answer = RunClient(*Client, [&] { Client->StartLoadMovie(Item, {}); });
        QCOMPARE(Answer.Error.Kind, TKind::BadAnswer);
        // None of the three operations reached the server.
        QCOMPARE(Server->TotalHits(), 0);
    }

    void wronglyShapedMovieCreditsAreABadAnswer_data()
    {
        QTest::addColumn<QByteArray>("Body");
        // Every body is valid JSON of the wrong shape: arrays missing, cast as an object, an
        // element without a name or not an object, and an array at the top level.
        QTest::newRow("no arrays") << QByteArray(R"({"id":550})");
        QTest::newRow("cast is an object") << QByteArray(R"({"id":550,"cast":{},"crew":[]})");
        QTest::newRow("element without name") << QByteArray(R"({"id":550,"cast":[{"character":"A"}],"crew":[]})");
        QTest::newRow("element is a number") << QByteArray(R"({"id":550,"cast":[5],"crew":[]})");
        QTest::newRow("top level array") << QByteArray(R"([{"cast":[],"crew":[]}])");
    }

    void wronglyShapedMovieCreditsAreABadAnswer()
    {
        QFETCH(QByteArray, Body);
        auto Client = NewClient();
        const TSearchResultItem Item = Found(*Client, TSearchKind::Movie, QStringLiteral("Fight Night"));
        // Only the credits request gets this body; the details come from the server's normal
        // answer.
        Server->SetAnswer(QStringLiteral("/3/movie/550/credits?") + Server->KeyQuery(), 200, Body);
        const TClientAnswer Answer = RunClient(*Client, [&] { Client->StartLoadMovie(Item, {}); });
        // A wrongly shaped credits answer fails the whole record, whereas episode credits that are
        // not found only leave empty lists.
        QVERIFY(!Answer.Record);
        QCOMPARE(Answer.Error.Kind, TKind::BadAnswer);
        // The error points at the failing credits request, with the key masked.
        QVERIFY(Answer.Error.Url.endsWith(QStringLiteral("/3/movie/550/credits?api_key=***")));
    }

    void abortEndsAStalledRequestAtOnce()
    {
        TFault Stall;
        Stall.Kind = TFaultKind::Stall;
        Server->SetFault(QStringLiteral("/3/search/movie"), Stall);
        // A 60 s time-out, so only Abort can end the stall.
        auto Client = NewClient(60000);
        QElapsedTimer Clock;
        const TClientAnswer Answer = RunClient(
            *Client,
            [&] {
                Client->StartSearch(TSearchKind::Movie, QStringLiteral("Fight"), 1, {});
                QTimer::singleShot(300, Client.get(), [&] {
                    // The clock starts at the abort and is read after RunClient returns, so it
                    // covers the abort and whatever follows it.
                    Clock.start();
                    Client->Abort();
                });
            },
            1500);
        QVERIFY(!Answer.Answered);
        QVERIFY(Clock.elapsed() < 1500);
        QVERIFY(!Client->Busy());
        // The client is usable at once after the abort.
        Server->ClearFaults();
        QVERIFY(RunClient(*Client, [&] { Client->StartSearch(TSearchKind::Movie, QStringLiteral("Fight"), 1, {}); }).Page);
    }

    void aNewOperationReplacesTheRunningOne()
    {
        TFault Drip;
        Drip.Kind = TFaultKind::SlowDrip;
        // 200 bytes every 20 ms makes the movie page arrive slowly, so it is still running when
        // the TV search starts at 50 ms.
        Drip.DripBytes = 200;
        Drip.DripIntervalMs = 20;
        Server->SetFault(QStringLiteral("/3/search/movie"), Drip);
        auto Client = NewClient();
        const TClientAnswer Answer = RunClient(*Client, [&] {
            Client->StartSearch(TSearchKind::Movie, QStringLiteral("Paging"), 1, {});
            QTimer::singleShot(50, Client.get(),
                               [&] { Client->StartSearch(TSearchKind::TV, QStringLiteral("Throne"), 1, {}); });
        });
        QVERIFY(Answer.Page);
        // Both starts together produce one signal, and it carries the TV page.
        QCOMPARE(Answer.Signals, 1);
        QCOMPARE(Answer.Page->Kind, TSearchKind::TV);
        QTest::qWait(600); // the movie page would have dripped in by now
        // Still one signal: the replaced movie search never answers.
        QCOMPARE(Answer.Signals, 1);
    }

    void theClientMayBeDeletedByItsOwnAnswer()
    {
        // A raw pointer, because the slot below deletes the client itself.
        auto *Client = new TTmdbClient(FakeEndpoint(*Server), Configuration);
        bool Deleted = false;
        // The client is deleted inside its own SearchFinished emission.
        connect(Client, &TTmdbClient::SearchFinished, this, [&] {
            delete Client;
            Deleted = true;
        });
        Client->StartSearch(TSearchKind::Movie, QStringLiteral("Fight"), 1, {});
        QTRY_VERIFY(Deleted);
        // Deleted while a request runs: nothing arrives later.
        auto *Running = new TTmdbClient(FakeEndpoint(*Server), Configuration);
        // Page 3 of Paging is started and the client deleted at once, while the request runs.
        Running->StartSearch(TSearchKind::Movie, QStringLiteral("Paging"), 3, {});
        delete Running;
        // Leaves time for anything from the deleted request to surface before the test ends.
        QTest::qWait(200);
    }
};

QTEST_MAIN(TestTmdbClient)
#include "tst_tmdbclient.moc"
