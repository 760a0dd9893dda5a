/*
 * Tests the poster pipeline against a local FakeTmdbServer. TPosterLoader takes a list of
 * requests, each tagged with an index, and answers every one through PosterReady: either a picture
 * scaled into Box, or a null picture as a placeholder. Each test gets a fresh server and a
 * configuration read from it in init, and PageRequests turns one search page into loader requests
 * through a real TTmdbClient. TArrivals collects the signals so tests can count them by listing
 * id. The last three tests call PosterBytes directly: its acceptance checks, its scaled decoding
 * and its fitting arithmetic.
 */
#include "FakeTmdbServer.h"
#include "PosterBytes.h"
#include "TPosterLoader.h"
#include "TTmdbClient.h"
#include "TmdbTestUtil.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include <tuple>

using namespace velmora;

using TFault = FakeTmdbServer::TFault;
using TFaultKind = FakeTmdbServer::TFaultKind;

Q_DECLARE_METATYPE(velmora::FakeTmdbServer::TFaultKind)

namespace {

// Thumbnail box used by every scaled size below. A 342 x 513 poster fitted by width gives 154 x
// 231; fitting by height (238 / 513) would make it about 159 wide, wider than the box.
const QSize Box(154, 238);

// One PosterReady emission, kept together with the listing id it was sent for.
struct TArrival {
    quint64 Listing;
    int Index;
    QImage Picture;
};

// Everything a loader answers, in order.
struct TArrivals : QObject {
    QList<TArrival> List;
    // Arrivals are recorded only from this point on. Because Qt calls slots in connection order, a
    // TArrivals connected before another handler sees each answer first.
    explicit TArrivals(TPosterLoader &Loader)
    {
        connect(&Loader, &TPosterLoader::PosterReady, this,
                [this](quint64 Listing, int Index, const QImage &Picture) { List.append({Listing, Index, Picture}); });
    }
    // Counts the arrivals of one listing, so answers of a replaced or cancelled listing can be
    // told apart from those of the current one.
    int Count(quint64 Listing) const
    {
        return int(std::count_if(List.cbegin(), List.cend(), [Listing](const TArrival &A) { return A.Listing == Listing; }));
    }
};

} // namespace

class TestPosterLoader : public QObject {
    Q_OBJECT

    FakeTmdbServer *Server = nullptr;
    std::shared_ptr<TTmdbConfiguration> Configuration;

    // The thumbnails of one page of the "Paging" listing, and an entry without a poster.
    QList<TPosterLoader::TRequest> PageRequests(int Page)
    {
        // A client made just for this search. PosterUrl joins the w342 size to each result's
        // poster path, as the first test's expected "/t/p/w342/paging-0.jpg" shows.
        TTmdbClient Client(FakeEndpoint(*Server), Configuration);
        const TClientAnswer Answer =
            RunClient(Client, [&] { Client.StartSearch(TSearchKind::Movie, QStringLiteral("Paging"), Page, {}); });
        QList<TPosterLoader::TRequest> Requests;
        // A failed search yields an empty list, which the first test's size check then catches.
        if (!Answer.Page)
            return Requests;
        for (const TSearchResultItem &Item : Answer.Page->Results)
            Requests.append({int(Requests.size()), Client.PosterUrl(QStringLiteral("w342"), Item.PosterURL)});
        // The trailing empty URL is the entry without a poster; after 20 results it takes index
        // 20.
        Requests.append({int(Requests.size()), QUrl()});
        return Requests;
    }

private slots:
    void init()
    {
        // A new server for every test, deleted in cleanup, so faults and hit counters never carry
        // over from one test to the next.
        Server = new FakeTmdbServer(this);
        QVERIFY(Server->Listen());
        Configuration = ConfigureAgainst(*Server);
        QVERIFY(Configuration->IsSet());
    }

    void cleanup()
    {
        delete Server;
        Server = nullptr;
    }

    void pageOfThumbnailsIsScaledIntoTheBox()
    {
        // 20 page results plus the entry without a poster make the 21 requests.
        const auto Requests = PageRequests(1);
        QCOMPARE(Requests.size(), 21);
        QCOMPARE(Requests.first().Url.path(), QStringLiteral("/t/p/w342/paging-0.jpg"));
        // Clears the hits of the search made by PageRequests, so only picture requests are counted
        // at the end.
        Server->ResetCounters();
        TPosterLoader Loader(5000);
        TArrivals Arrivals(Loader);
        Loader.Start(7, Requests, Box);
        QTRY_COMPARE_WITH_TIMEOUT(Arrivals.List.size(), 21, 10000);
        // The short wait followed by a second count shows that no request is answered twice.
        QTest::qWait(50);
        QCOMPARE(Arrivals.List.size(), 21);
        QSet<int> Indexes;
        for (const TArrival &A : Arrivals.List) {
            QCOMPARE(A.Listing, quint64(7));
            Indexes.insert(A.Index);
            // Index 20 has no URL, so it alone may be null; every other answer must be the fitted
            // 154 x 231.
            if (A.Index == 20)
                QVERIFY(A.Picture.isNull());
            else
                QCOMPARE(A.Picture.size(), QSize(154, 231)); // 342 x 513 fitted by width
        }
        QCOMPARE(Indexes.size(), 21);
        // The entry without a URL sends nothing, so the 21 arrivals come from only 20 hits on the
        // picture paths.
        QCOMPARE(Server->Hits(QStringLiteral("/t/p/*")), 20);
    }

    void onlyJpegAndPngWithinTheCapsBecomePictures_data()
    {
        QTest::addColumn<int>("Status");
        QTest::addColumn<QByteArray>("Body");
        QTest::addColumn<QSize>("Picture");
        // The scale 154 / 77 = 2 gives 154 x 200, which fits under the height of 238, so small
        // pictures are enlarged as well.
        QTest::newRow("png, small picture enlarged")
            << 200 << FakeTmdbServer::PngPicture(QSize(77, 100)) << QSize(154, 200);
        // The scale 154 / 600 turns 600 x 300 into 154 x 77.
        QTest::newRow("wide jpeg fitted by width")
            << 200 << FakeTmdbServer::JpegPicture(QSize(600, 300)) << QSize(154, 77);
        // This and the rows below expect an empty size, meaning a null picture: wrong content, an
        // error status despite image bytes, a header claiming too many pixels, and cut-off data.
        QTest::newRow("html page") << 200 << QByteArray("<html><body>Please log in</body></html>") << QSize();
        QTest::newRow("image with an error status") << 404 << FakeTmdbServer::JpegPicture(QSize(20, 30)) << QSize();
        QTest::newRow("decompression bomb") << 200 << FakeTmdbServer::PngHeaderOnly(QSize(50000, 50000)) << QSize();
        QTest::newRow("truncated jpeg") << 200 << FakeTmdbServer::JpegPicture(QSize(200, 300)).left(40) << QSize();
    }

    void onlyJpegAndPngWithinTheCapsBecomePictures()
    {
        QFETCH(int, Status);
        QFETCH(QByteArray, Body);
        QFETCH(QSize, Picture);
        Server->SetAnswer(QStringLiteral("/t/p/w342/test.jpg"), Status, Body, "image/jpeg");
        TPosterLoader Loader(5000);
        TArrivals Arrivals(Loader);
        // A single request with index 0 under listing 1, pointing at the path answered above.
        Loader.Start(1, {{0, QUrl(Server->BaseUrl().toString() + QStringLiteral("/t/p/w342/test.jpg"))}}, Box);
        QTRY_COMPARE(Arrivals.List.size(), 1);
        // An empty expected size stands for the placeholder, so the picture must be null exactly
        // in those rows.
        QCOMPARE(Arrivals.List.first().Picture.isNull(), Picture.isEmpty());
        if (!Picture.isEmpty())
            QCOMPARE(Arrivals.List.first().Picture.size(), Picture);
    }

    void faultsGiveThePlaceholder_data()
    {
        QTest::addColumn<TFaultKind>("Kind");
        QTest::newRow("html for an image") << TFaultKind::Html;
        QTest::newRow("oversized") << TFaultKind::Oversized;
        QTest::newRow("stall ends with the time-out") << TFaultKind::Stall;
        QTest::newRow("truncated") << TFaultKind::Truncated;
    }

    void faultsGiveThePlaceholder()
    {
        QFETCH(TFaultKind, Kind);
        // Only the first three requests, all of which have poster URLs, so each one meets the
        // fault.
        auto Requests = PageRequests(1).mid(0, 3);
        TFault Fault;
        Fault.Kind = Kind;
        // The wildcard path puts the fault on every picture request.
        Server->SetFault(QStringLiteral("/t/p/*"), Fault);
        TPosterLoader Loader(1000);
        TArrivals Arrivals(Loader);
        QElapsedTimer Clock;
        Clock.start();
        Loader.Start(1, Requests, Box);
        QTRY_COMPARE_WITH_TIMEOUT(Arrivals.List.size(), 3, 5000);
        // All three placeholders arrive well before the 5 s wait runs out; the stall row shows the
        // loader's own time-out ends the request.
        QVERIFY(Clock.elapsed() < 4000);
        for (const TArrival &A : Arrivals.List)
            QVERIFY(A.Picture.isNull());
    }

    void cancelOfAStalledListingIsQuickAndSilent()
    {
        const auto Requests = PageRequests(1);
        TFault Stall;
        Stall.Kind = TFaultKind::Stall;
        Server->SetFault(QStringLiteral("/t/p/*"), Stall);
        // A much larger loader argument than the 1000 of the fault test, so no stalled request
        // ends by itself before the cancel.
        TPosterLoader Loader(60000);
        TArrivals Arrivals(Loader);
        Loader.Start(1, Requests, Box);
        // Waits until six picture requests have reached the server.
        QTRY_VERIFY(Server->Hits(QStringLiteral("/t/p/*")) >= 6);
        QTest::qWait(50);
        // At most this many requests run at once; the rest wait in the loader.
        QVERIFY2(Server->Hits(QStringLiteral("/t/p/*")) <= 6, qPrintable(QString::number(Server->Hits("/t/p/*"))));
        QElapsedTimer Clock;
        Clock.start();
        Loader.Cancel();
        QVERIFY(Clock.elapsed() < 1000); // never a wait for the stalled requests; the figure is the benchmark's
        // Gives any late answer from the cancelled requests time to arrive before the check.
        QTest::qWait(300);
        // Only the placeholder of the entry without a poster may have come before the cancel.
        for (const TArrival &A : Arrivals.List)
            QCOMPARE(A.Index, 20);
        // Whatever has arrived so far is fixed; a second wait must add nothing.
        const qsizetype Before = Arrivals.List.size();
        QTest::qWait(300);
        QCOMPARE(Arrivals.List.size(), Before);
        // Still six hits: of the 20 requests with URLs, the 14 waiting in the loader are dropped
        // by the cancel and never sent.
        QCOMPARE(Server->Hits(QStringLiteral("/t/p/*")), 6);
    }

    void answersOfAReplacedListingNeverArrive()
    {
        const auto First = PageRequests(1);
        const auto Second = PageRequests(2);
        TPosterLoader Loader(5000);
        TArrivals Arrivals(Loader);
        // The second listing starts from the first picture's answer, while the rest of the first
        // listing is being downloaded or decoded.
        bool Replaced = false;
        // Connected after TArrivals, so the first answer of listing 1 is recorded before Start(2)
        // replaces the listing from inside this handler.
        connect(&Loader, &TPosterLoader::PosterReady, this, [&](quint64 Listing, int, const QImage &) {
            if (Listing == 1 && !Replaced) {
                Replaced = true;
                // Start is called from within PosterReady itself, while listing 1 is still
                // emitting.
                Loader.Start(2, Second, Box);
            }
        });
        Loader.Start(1, First, Box);
        // Second also has 21 entries, all of which must arrive.
        QTRY_COMPARE_WITH_TIMEOUT(Arrivals.Count(2), Second.size(), 10000);
        QTest::qWait(300);
        // Exactly one answer of listing 1 means everything else of it was dropped once listing 2
        // started, including work already under way.
        QCOMPARE(Arrivals.Count(1), 1);
        QCOMPARE(Arrivals.Count(2), Second.size());
        // The same listing id again after a cancel is still a new round: nothing of the old one.
        Loader.Start(3, First, Box);
        Loader.Cancel();
        Loader.Start(3, First.mid(0, 2), Box);
        QTRY_COMPARE(Arrivals.Count(3), 2);
        QTest::qWait(300);
        QCOMPARE(Arrivals.Count(3), 2);
    }

    void destructionDoesNotWaitForWorkers()
    {
        // Full-size posters into large boxes keep the decoders busy for seconds; a loader that
        // waited for them would take that long to go. (The exact figure is the benchmark's.)
        Server->OriginalPosterSize = QSize(2000, 3000);
        QList<TPosterLoader::TRequest> Requests;
        // Drops the entry without a URL and swaps the w342 size segment for original, so the 20
        // requests fetch full-size pictures.
        for (const auto &Request : PageRequests(1))
            if (!Request.Url.isEmpty())
                Requests.append({Request.Index, QUrl(Request.Url.toString().replace(QStringLiteral("/w342/"),
                                                                                   QStringLiteral("/original/")))});
        auto *Loader = new TPosterLoader(30000);
        int Arrived = 0;
        connect(Loader, &TPosterLoader::PosterReady, this, [&] { ++Arrived; });
        // A 1000 x 1500 box instead of Box, so each decode scales a large picture.
        Loader->Start(1, Requests, QSize(1000, 1500));
        // The first answer shows that the workers are running.
        QTRY_VERIFY_WITH_TIMEOUT(Arrived > 0, 60000);
        // Not everything has arrived yet, so the deletion below happens while work remains.
        QVERIFY(Arrived < Requests.size());
        QElapsedTimer Clock;
        Clock.start();
        delete Loader;
        QVERIFY2(Clock.elapsed() < 1000, qPrintable(QString::number(Clock.elapsed())));
        QTest::qWait(500); // workers still running finish without anyone to answer
    }

    void posterChecks_data()
    {
        QTest::addColumn<QByteArray>("Bytes");
        QTest::addColumn<bool>("Acceptable");
        QTest::addColumn<QString>("Why");
        // An empty Why is contained in any Reason, so accepted rows only check the result.
        QTest::newRow("jpeg") << FakeTmdbServer::JpegPicture(QSize(30, 45)) << true << "";
        QTest::newRow("png") << FakeTmdbServer::PngPicture(QSize(30, 45)) << true << "";
        QTest::newRow("html") << QByteArray("<!DOCTYPE html>") << false << "not a JPEG or PNG";
        QTest::newRow("empty") << QByteArray() << false << "not a JPEG or PNG";
        // The row's bytes are too few to carry a picture size, so the reason names the missing
        // size.
        QTest::newRow("jpeg signature, no header") << QByteArray("\xFF\xD8\xFF\xE0\xFF\xD9", 6) << false << "no picture size";
        QTest::newRow("jpeg cut short") << FakeTmdbServer::JpegPicture(QSize(30, 45)).chopped(10) << false << "cut short";
        QTest::newRow("png cut short") << FakeTmdbServer::PngPicture(QSize(30, 45)).chopped(1) << false << "cut short";
        // 20000 x 20000 is 400 million pixels and is rejected from the header alone; 8000 x 5000
        // (40 million) below is accepted, so the pixel cap lies between the two.
        QTest::newRow("bomb") << FakeTmdbServer::PngHeaderOnly(QSize(20000, 20000)) << false << "pixels";
        QTest::newRow("just within the pixel cap") << FakeTmdbServer::PngHeaderOnly(QSize(8000, 5000)) << true << "";
        // Zero bytes added to a tiny PNG push the total past ByteCap by the size of the PNG
        // itself.
        QTest::newRow("too many bytes") << FakeTmdbServer::PngPicture(QSize(2, 2)) + QByteArray(PosterBytes::ByteCap, '\0')
                                        << false << "larger than";
    }

    void posterChecks()
    {
        QFETCH(QByteArray, Bytes);
        QFETCH(bool, Acceptable);
        QFETCH(QString, Why);
        QString Reason;
        QCOMPARE(PosterBytes::Acceptable(Bytes, &Reason), Acceptable);
        QVERIFY2(Reason.contains(Why), qPrintable(Reason));
        // Anything rejected must also fail to decode, so DecodeScaled applies the same checks.
        if (!Acceptable)
            QVERIFY(PosterBytes::DecodeScaled(Bytes, Box).isNull());
    }

    void fittedSize_data()
    {
        QTest::addColumn<QSize>("Size");
        QTest::addColumn<QSize>("Fitted");
        // Limited by width: 513 × 154 / 342 is about 231.
        QTest::newRow("tall") << QSize(342, 513) << QSize(154, 231);
        // Limited by height: 238 / 300 scales the width of 100 to about 79.
        QTest::newRow("taller than the box") << QSize(100, 300) << QSize(79, 238);
        // 77 x 119 doubles to exactly the size of the box.
        QTest::newRow("small is enlarged") << QSize(77, 119) << QSize(154, 238);
        // 1 × 154 / 10000 would round to 0, yet the expected height is 1, so a fitted side never
        // drops to zero.
        QTest::newRow("one pixel high stays visible") << QSize(10000, 1) << QSize(154, 1);
        // A zero side gives an empty QSize rather than a scaled one.
        QTest::newRow("empty") << QSize(0, 10) << QSize();
    }

    void fittedSize()
    {
        QFETCH(QSize, Size);
        QFETCH(QSize, Fitted);
        QCOMPARE(PosterBytes::FittedSize(Size, Box), Fitted);
    }
};

QTEST_MAIN(TestPosterLoader)
#include "tst_posterloader.moc"
