/*
 * Checks the video frame tools: time captions, ffmpeg argument lists, display sizes, frame
 * positions and centring, then grabbing single frames and running many through TVideoFrameLoader,
 * against both a real ffmpeg and a scripted fake. initTestCase builds every media fixture once and
 * points TMPDIR at a private folder, so each test can end by asserting that no temporary file is
 * left. cleanup runs after every test and every data row; it clears the fake's log and restores
 * the real ffmpeg path, so a test that switches to the fake or to a missing program affects only
 * itself. Loader tests first call StartListing for a GUID, then Request one frame at a time, and
 * count ThumbnailLoaded signals.
 */
#include "FakeFFmpeg.h"
#include "FixtureBuilder.h"
#include "FrameSampling.h"
#include "MKVToolPaths.h"
#include "MillisecondsToTimeText.h"
#include "TMediaInfoVideo.h"
#include "TVideoFrameLoader.h"
#include "TVideoFrameThumbnailPanel.h"
#include "VideoFrameGrab.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// Stops at the first pixel whose alpha is not 255; an image with no pixels counts as opaque
// because the loops never run.
bool AllOpaque(const QImage &Image)
{
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (qAlpha(Image.pixel(x, y)) != 255)
                return false;
    return true;
}

} // namespace

class TestVideoFrames : public QObject
{
    Q_OBJECT

    FixtureBuilder FFixtures;
    QTemporaryDir FTemp;      // the temporary folder the grabber sees
    QTemporaryDir FProgram;   // a program folder with the fake in Tools/
    QString FVideo;           // 64 x 48, 4 seconds
    QString FAnamorphic;      // 64 x 48 shown as 16:9
    QString FAudio;
    QString FPicture;
    QString FFakePath;
    QString FRealFFmpeg;

    // Hidden files are included so a dot-file left behind still fails the check; folders are not
    // listed.
    QStringList TempFiles() const { return QDir(FTemp.path()).entryList(QDir::Files | QDir::Hidden); }

    // After this, FFmpegPath is the fake's path, which FramesThatCannotBeMadeLeaveNothing asserts.
    void UseFake() { SetToolPathsFromProgramFolder(FProgram.path()); }
    void UseReal() { FFmpegPath = FRealFFmpeg; }

    // The box is always 240 x 180, the width FramesInPanel is given and the box the real grabs are
    // fitted into, which gives 240 x 180 for square pixels and 240 x 135 for 16:9.
    TLoadThreadParameters Frame(const TVideoFrameLoader &, const QString &FileName, const QString &Guid, double Position,
                                int Number = 0) const
    {
        TLoadThreadParameters P;
        P.FileName = FileName;
        P.ListingGUID = Guid;
        P.FramePosition = Position;
        P.ThreadNumber = Number;
        P.VideoFrameWidth = 240;
        P.VideoFrameHeight = 180;
        return P;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FTemp.isValid() && FProgram.isValid());
        // The suite stops here if the media info library cannot be loaded, before any fixture is
        // built.
        QVERIFY(LoadMediaInfoLibrary());
        FixtureRecipe Video;
        Video.Seconds = 4;
        FVideo = FFixtures.Make(Video);
        FixtureRecipe Audio;
        Audio.Kind = FixtureKind::AudioOnly;
        FAudio = FFixtures.Make(Audio);
        QVERIFY2(!FVideo.isEmpty() && !FAudio.isEmpty(), qPrintable(FFixtures.LastError()));
        FAnamorphic = FFixtures.Path(QStringLiteral("anamorphic.mkv"));
        // The remux needs FVideo to exist, so it runs after the fixtures are made; it only marks
        // track 0 as 16:9, leaving the stored pixels at 64 x 48.
        QCOMPARE(FixtureBuilder::Run(FixtureBuilder::Tool(QStringLiteral("mkvmerge")),
                                     {QStringLiteral("-q"), QStringLiteral("-o"), FAnamorphic,
                                      QStringLiteral("--aspect-ratio"), QStringLiteral("0:16/9"), FVideo})
                     .ExitCode,
                 0);
        FPicture = FFixtures.MakePicture(QStringLiteral("frame.png"), 64, 48);
        QVERIFY(!FPicture.isEmpty());
        FRealFFmpeg = FixtureBuilder::Tool(QStringLiteral("ffmpeg"));
        FFakePath = FakeFFmpeg::Install(FProgram.path());
        QVERIFY(!FFakePath.isEmpty());
        // Set once here, the picture holds for every later test that uses the fake.
        FakeFFmpeg(FFakePath).Set(QStringLiteral("picture"), FPicture);
        // Every temporary file the grabber makes lands here, so a test sees what is left over.
        qputenv("TMPDIR", QFile::encodeName(FTemp.path()));
        // Canonical paths are compared so a symlinked temporary folder does not fail the check.
        QCOMPARE(QDir::tempPath(), QDir(FTemp.path()).canonicalPath());
    }

    void cleanup()
    {
        // The log is cleared so StartedPositions in the next test sees only that test's runs.
        FakeFFmpeg(FFakePath).ClearLog();
        UseReal();
    }

    void TimeText_data()
    {
        QTest::addColumn<qint64>("Milliseconds");
        QTest::addColumn<QString>("Text");
        QTest::newRow("zero") << qint64(0) << "00:00:00.00";
        // 65429 ms is 1 min 5 s plus 429 ms; 429 ms is cut to 42 hundredths, not rounded to 43.
        QTest::newRow("hundredths truncated") << qint64(65429) << "00:01:05.42";
        QTest::newRow("below a hundredth") << qint64(9) << "00:00:00.00";
        // 3 h, 25 min, 7 s and 990 ms, so every field is non-zero.
        QTest::newRow("every field") << qint64(3 * 3600000 + 25 * 60000 + 7 * 1000 + 990) << "03:25:07.99";
        // The hours field is not capped at two digits.
        QTest::newRow("hundred hours") << qint64(100LL * 3600000) << "100:00:00.00";
        QTest::newRow("unknown (-1)") << qint64(-1) << "00:00:00.00";
    }
    void TimeText()
    {
        QFETCH(qint64, Milliseconds);
        QFETCH(QString, Text);
        QCOMPARE(MillisecondsToTimeText(Milliseconds), Text);
    }

    void CommandLine_data()
    {
        QTest::addColumn<double>("Seconds");
        QTest::addColumn<QString>("Text");
        QTest::newRow("whole") << 120.0 << "120";
        QTest::newRow("fraction") << 65.42 << "65.42";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("long") << 7200.125 << "7200.125";
    }
    void CommandLine()
    {
        QFETCH(double, Seconds);
        QFETCH(QString, Text);
        // A comma locale must not reach the command line.
        const QLocale Before;
        // Under a German locale 65.42 would print as 65,42.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The input name starts with a dash and holds a colon and quotes; the "file:" prefix
        // checked below keeps ffmpeg from reading it as an option or a protocol.
        const QStringList Arguments = VideoFrameArguments(QStringLiteral("-a b:\"c\".mkv"), Seconds, QStringLiteral("/t/o.bmp"));
        // The locale is restored before any QCOMPARE, since a failing compare returns at once and
        // would leave German set for later tests.
        QLocale::setDefault(Before);
        const qsizetype Ss = Arguments.indexOf(QStringLiteral("-ss"));
        const qsizetype In = Arguments.indexOf(QStringLiteral("-i"));
        // -ss must come before -i, so the seek applies to the input.
        QVERIFY(Ss >= 0 && Ss < In);
        QCOMPARE(Arguments.value(Ss + 1), Text);
        QCOMPARE(Arguments.value(In + 1), QStringLiteral("file:-a b:\"c\".mkv"));
        QCOMPARE(Arguments.value(Arguments.indexOf(QStringLiteral("-frames:v")) + 1), QStringLiteral("1"));
        QCOMPARE(Arguments.last(), QStringLiteral("file:/t/o.bmp"));
    }

    void DisplaySize_data()
    {
        QTest::addColumn<QString>("Width");
        QTest::addColumn<QString>("Height");
        QTest::addColumn<double>("Ratio");
        QTest::addColumn<QSize>("Box");
        QTest::addColumn<QSize>("Size");
        // 720 x 1.422 = 1023.84 wide by 576 is about 1.78:1; at a width of 240 that is 240 /
        // 1.7775 = 135.02 high, so 240 x 135.
        QTest::newRow("PAL anamorphic") << "720" << "576" << 1.422 << QSize(240, 180) << QSize(240, 135);
        // 64 x 48 is 4:3 like the box, so it grows to fill 240 x 180 exactly.
        QTest::newRow("small is enlarged") << "64" << "48" << 1.0 << QSize(240, 180) << QSize(240, 180);
        // 720 x 0.9 = 648 by 576 is 1.125:1, narrower than the box's 1.333, so height limits it:
        // 180 x 1.125 = 202.5, rounded half to even gives 202.
        QTest::newRow("narrow pixels shorten the width, half to even") << "720" << "576" << 0.9 << QSize(240, 180)
                                                                         << QSize(202, 180);
        // 1920:1080 fitted to a width of 100 gives 56.25, so 56.
        QTest::newRow("tall box") << "1920" << "1080" << 1.0 << QSize(100, 400) << QSize(100, 56);
        // Each invalid input row expects a null QSize.
        QTest::newRow("ratio 0") << "720" << "576" << 0.0 << QSize(240, 180) << QSize();
        QTest::newRow("ratio not a number") << "720" << "576" << qQNaN() << QSize(240, 180) << QSize();
        QTest::newRow("width not a number") << "720 pixels" << "576" << 1.0 << QSize(240, 180) << QSize();
        QTest::newRow("no video facts") << "" << "" << 1.0 << QSize(240, 180) << QSize();
        QTest::newRow("zero height") << "720" << "0" << 1.0 << QSize(240, 180) << QSize();
        QTest::newRow("empty box") << "720" << "576" << 1.0 << QSize(0, 180) << QSize();
    }
    void DisplaySize()
    {
        QFETCH(QString, Width);
        QFETCH(QString, Height);
        QFETCH(double, Ratio);
        QFETCH(QSize, Box);
        QFETCH(QSize, Size);
        QCOMPARE(VideoFrameDisplaySize(Width, Height, Ratio, Box), Size);
    }

    void Sampling_data()
    {
        QTest::addColumn<int>("PanelWidth");
        QTest::addColumn<bool>("Automatic");
        QTest::addColumn<int>("Seconds"); // 0: the "Seconds" choice is off
        QTest::addColumn<bool>("Listed");
        QTest::addColumn<double>("PlayTime");
        QTest::addColumn<QList<double>>("Positions");
        // The rows show a 240-wide frame needs 284 pixels of panel; a remainder of 283 adds no
        // frame. 600 s over four frames steps 150 s.
        QTest::newRow("600 s over four") << 4 * 284 << true << 0 << true << 600.0 << QList<double>{0, 150, 300, 450};
        // 100 / 3 is 33.33, so the step is cut to 33 whole seconds.
        QTest::newRow("steps are whole seconds") << 3 * 284 + 283 << true << 0 << true << 100.0
                                                 << QList<double>{0, 33, 66};
        // With no play time every position is 0.
        QTest::newRow("unknown play time") << 2 * 284 << true << 0 << true << 0.0 << QList<double>{0, 0};
        // An unlisted file in automatic mode steps 60 s rather than dividing the play time.
        QTest::newRow("not listed") << 3 * 284 << true << 0 << false << 600.0 << QList<double>{0, 60, 120};
        // A fixed step keeps going past the play time: 180 is beyond 90.
        QTest::newRow("every 60 s") << 4 * 284 << false << 60 << true << 90.0 << QList<double>{0, 60, 120, 180};
        QTest::newRow("every 5 s") << 2 * 284 << false << 5 << false << 0.0 << QList<double>{0, 5};
        QTest::newRow("narrower than one") << 283 << true << 0 << true << 600.0 << QList<double>{};
    }
    void Sampling()
    {
        QFETCH(int, PanelWidth);
        QFETCH(bool, Automatic);
        QFETCH(int, Seconds);
        QFETCH(bool, Listed);
        QFETCH(double, PlayTime);
        QFETCH(QList<double>, Positions);
        const int Count = FramesInPanel(PanelWidth, 240);
        // The Seconds choice counts as on whenever the row gives a step above 0.
        QCOMPARE(FramePositions(Count, Automatic, Seconds > 0, Seconds, Listed, PlayTime), Positions);
    }

    void FrameIsCentredWithTransparentBands()
    {
        // A 240 x 135 frame in a 240 x 180 box leaves 45 rows: 22 above (rows 0 to 21), the frame
        // in rows 22 to 156, and 23 below (157 to 179).
        QImage Frame(240, 135, QImage::Format_ARGB32);
        Frame.fill(Qt::red);
        const QImage Picture = TVideoFrameThumbnailPanel::CentredFrame(Frame, QSize(240, 180));
        QCOMPARE(Picture.size(), QSize(240, 180));
        for (const auto &[Row, Alpha] : {std::pair{0, 0}, {21, 0}, {22, 255}, {156, 255}, {157, 0}, {179, 0}})
            QVERIFY2(qAlpha(Picture.pixel(120, Row)) == Alpha, qPrintable(QString::number(Row)));
        // A null frame gives a null picture.
        QVERIFY(TVideoFrameThumbnailPanel::CentredFrame(QImage(), QSize(240, 180)).isNull());
    }

    // Real ffmpeg on real files: the size the pixel aspect ratio gives, fully opaque, captioned
    // with the position, nothing left behind.
    void GrabsRealFrames_data()
    {
        QTest::addColumn<bool>("Anamorphic");
        QTest::addColumn<double>("Position");
        QTest::addColumn<QSize>("Size");
        QTest::addColumn<QString>("Caption");
        QTest::newRow("square pixels") << false << 0.0 << QSize(240, 180) << "00:00:00.00";
        QTest::newRow("inside") << false << 2.5 << QSize(240, 180) << "00:00:02.50";
        QTest::newRow("16:9 of 4:3 pixels") << true << 1.0 << QSize(240, 135) << "00:00:01.00";
    }
    void GrabsRealFrames()
    {
        QFETCH(bool, Anamorphic);
        QFETCH(double, Position);
        QFETCH(QSize, Size);
        QFETCH(QString, Caption);
        TVideoFrameLoader Loader;
        const QString File = Anamorphic ? FAnamorphic : FVideo;
        // Thread number 7 and the chapter name set below must come back unchanged in the packet.
        TLoadThreadParameters P = Frame(Loader, File, QStringLiteral("{G}"), Position, 7);
        P.ChapterName = QStringLiteral("Opening");
        const auto Packet = GrabVideoFrame(P);
        QVERIFY(Packet);
        QCOMPARE(Packet->Bitmap.size(), Size);
        QVERIFY(AllOpaque(Packet->Bitmap));
        // The caption is the position as time text: 2.5 s gives 00:00:02.50.
        QCOMPARE(Packet->FrameName, Caption);
        QCOMPARE(Packet->FileName, File);
        QCOMPARE(Packet->ListingGUID, QStringLiteral("{G}"));
        QCOMPARE(Packet->ChapterName, QStringLiteral("Opening"));
        QCOMPARE(Packet->ThreadNumber, 7);
        // The grabber must delete its output file once the bitmap is loaded.
        QCOMPARE(TempFiles(), QStringList());
    }

    void FramesThatCannotBeMadeLeaveNothing_data()
    {
        QTest::addColumn<QString>("Program"); // real, fake or missing
        QTest::addColumn<QString>("Mode");
        QTest::addColumn<bool>("Video");
        QTest::addColumn<double>("Position");
        QTest::addColumn<bool>("Answer");
        QTest::newRow("fake writes a picture") << "fake" << "copy" << true << 1.0 << true;
        // The fixture lasts 4 s, so a frame at 50 s cannot be made.
        QTest::newRow("position past the end") << "real" << "" << true << 50.0 << false;
        QTest::newRow("ffmpeg missing") << "missing" << "" << true << 1.0 << false;
        QTest::newRow("empty output") << "fake" << "empty" << true << 1.0 << false;
        QTest::newRow("no output at all") << "fake" << "none" << true << 1.0 << false;
        // An audio-only file has no frame to grab.
        QTest::newRow("audio file") << "real" << "" << false << 0.0 << false;
    }
    void FramesThatCannotBeMadeLeaveNothing()
    {
        QFETCH(QString, Program);
        QFETCH(QString, Mode);
        QFETCH(bool, Video);
        QFETCH(double, Position);
        QFETCH(bool, Answer);
        if (Program == QLatin1String("fake")) {
            UseFake();
            QCOMPARE(FFmpegPath, FFakePath);
            FakeFFmpeg(FFakePath).Set(QStringLiteral("mode"), Mode);
            // No delay, so these rows do not wait on the fake.
            FakeFFmpeg(FFakePath).Set(QStringLiteral("sleep"), QStringLiteral("0"));
        } else if (Program == QLatin1String("missing")) {
            FFmpegPath = QDir(FProgram.path()).filePath(QStringLiteral("no-such-ffmpeg"));
        }
        TVideoFrameLoader Loader;
        const auto Packet = GrabVideoFrame(Frame(Loader, Video ? FVideo : FAudio, QStringLiteral("{G}"), Position));
        QCOMPARE(bool(Packet), Answer);
        // In every fake mode but "none" the log must show exactly one run, at position 1, printed
        // as "1" as CommandLine expects.
        if (Program == QLatin1String("fake") && Mode != QLatin1String("none"))
            QCOMPARE(FakeFFmpeg(FFakePath).StartedPositions(), QStringList{QStringLiteral("1")});
        // Failures, too, must leave no temporary file.
        QCOMPARE(TempFiles(), QStringList());
    }

    void RunsAtMostTheLimitAtOnce()
    {
        UseFake();
        const FakeFFmpeg Fake(FFakePath);
        Fake.Set(QStringLiteral("mode"), QStringLiteral("copy"));
        Fake.Set(QStringLiteral("sleep"), QStringLiteral("0.3"));
        TVideoFrameLoader Loader;
        QSignalSpy Answers(&Loader, &TVideoFrameLoader::ThumbnailLoaded);
        const QString Guid = Loader.StartListing(FVideo);
        // Three full rounds plus one more, so requests must queue behind the limit.
        const int Count = 3 * TVideoFrameLoader::MaxRunning() + 1;
        for (int i = 0; i < Count; ++i)
            QVERIFY(Loader.Request(Frame(Loader, FVideo, Guid, i, i)));
        // Every request must be answered within 30 s.
        QTRY_COMPARE_WITH_TIMEOUT(Answers.count(), Count, 30000);
        QVERIFY(Fake.MostAtOnce() <= TVideoFrameLoader::MaxRunning());
        // At least two at once (when the limit allows) shows runs really overlap rather than going
        // one by one.
        QVERIFY(Fake.MostAtOnce() >= qMin(2, TVideoFrameLoader::MaxRunning()));
        QSet<int> Numbers;
        for (const QList<QVariant> &Answer : Answers)
            Numbers << Answer.at(0).value<TLoadThreadThumbnailPacket>().ThreadNumber;
        // Each request used its own thread number, so this many distinct numbers means each was
        // answered exactly once.
        QCOMPARE(Numbers.size(), Count);
        QCOMPARE(TempFiles(), QStringList());
    }

    void LeftListingsNeverStartAndNeverAnswer()
    {
        UseFake();
        const FakeFFmpeg Fake(FFakePath);
        Fake.Set(QStringLiteral("mode"), QStringLiteral("copy"));
        Fake.Set(QStringLiteral("sleep"), QStringLiteral("0.4"));
        TVideoFrameLoader Loader;
        QSignalSpy Answers(&Loader, &TVideoFrameLoader::ThumbnailLoaded);
        const QString First = Loader.StartListing(FVideo);
        for (int i = 0; i < 8; ++i)
            Loader.Request(Frame(Loader, FVideo, First, i));
        // A new listing leaves the first; its queued requests must not start.
        const QString Second = Loader.StartListing(FVideo);
        QVERIFY(Second != First);
        // Requests for a listing that was left are refused.
        QVERIFY(!Loader.Request(Frame(Loader, FVideo, First, 9)));
        QVERIFY(Loader.Request(Frame(Loader, FVideo, Second, 100)));
        QVERIFY(Loader.Request(Frame(Loader, FVideo, Second, 101)));
        QTRY_COMPARE_WITH_TIMEOUT(Answers.count(), 2, 30000);
        // After the two answers, wait until no fake run is alive, then a little longer to catch
        // any late answer for the first listing.
        QTRY_COMPARE_WITH_TIMEOUT(Fake.Alive(), 0, 10000);
        QTest::qWait(300);
        QCOMPARE(Answers.count(), 2);
        for (const QList<QVariant> &Answer : Answers)
            QCOMPARE(Answer.at(0).value<TLoadThreadThumbnailPacket>().ListingGUID, Second);
        // Only what was already running when the listing was left ever started.
        const QStringList Started = Fake.StartedPositions();
        // At most the runs already going for the first listing plus the two new ones may have
        // started.
        QVERIFY2(Started.size() <= 2 + TVideoFrameLoader::MaxRunning(), qPrintable(Started.join(QLatin1Char(' '))));
        QVERIFY(Started.contains(QStringLiteral("100")) && Started.contains(QStringLiteral("101")));
        QCOMPARE(TempFiles(), QStringList());
    }

    void ClosingMidListingStopsItsProcesses()
    {
        UseFake();
        const FakeFFmpeg Fake(FFakePath);
        Fake.Set(QStringLiteral("mode"), QStringLiteral("copy"));
        Fake.Set(QStringLiteral("sleep"), QStringLiteral("20"));
        QObject Window;
        int Delivered = 0;
        auto Loader = std::make_unique<TVideoFrameLoader>();
        // The lambda is tied to Window, so an answer after the loader is gone would still be
        // counted.
        connect(Loader.get(), &TVideoFrameLoader::ThumbnailLoaded, &Window, [&] { ++Delivered; });
        const QString Guid = Loader->StartListing(FVideo);
        for (int i = 0; i < 6; ++i)
            Loader->Request(Frame(*Loader, FVideo, Guid, i));
        // Six requests fill the limit, so exactly MaxRunning runs are going when the loader is
        // destroyed.
        QTRY_COMPARE_WITH_TIMEOUT(Fake.StartedPositions().size(), TVideoFrameLoader::MaxRunning(), 10000);
        QElapsedTimer Clock;
        Clock.start();
        // Destroying the loader must stop its running processes instead of waiting out the 20 s
        // sleeps.
        Loader.reset();
        QVERIFY(Clock.elapsed() < 10000); // far below the fake's 20 s: its runs were stopped
        QCOMPARE(Fake.Alive(), 0);
        QTest::qWait(500);
        // No queued request starts after destruction, and none is answered.
        QCOMPARE(Fake.StartedPositions().size(), TVideoFrameLoader::MaxRunning());
        QCOMPARE(Delivered, 0);
        QCOMPARE(TempFiles(), QStringList());
    }
};

// Runs under a QCoreApplication with no GUI; the tests use QImage without any windows.
QTEST_GUILESS_MAIN(TestVideoFrames)
#include "tst_videoframes.moc"
