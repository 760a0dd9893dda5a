/*
 * Drives the main window's video frame thumbnail panel. The show command opens and closes it,
 * pressing a list entry fills it with captioned frames, and later presses reuse the entry's frame
 * cache. Clearing the list or destroying the window stops the frame runs still going. Two
 * generated videos of 6 and 3 seconds and a fake ffmpeg in a temporary program folder are made
 * once. Before each test, init gives a fresh settings file, a 96 dpi scale, 240 by 180 thumbnails,
 * an empty tool folder and a new log. Every window comes from MakeMain, which sets frames at
 * one-second steps so the captions can be predicted.
 */
#include "FakeFFmpeg.h"
#include "FixtureBuilder.h"
#include "FrameSampling.h"
#include "MKVToolPaths.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TDisplayScale.h"
#include "TFormMain.h"
#include "TMediaInfoVideo.h"
#include "TSettingsValues.h"
#include "TVideoFrameLoader.h"
#include "TVideoFrameThumbnailPanel.h"

#include <QAction>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

class TestFramePanel : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    // Holds the fake ffmpeg. Only the tests that call SetToolPathsFromProgramFolder with this path
    // use it, because init resets the tool folder to empty before each test.
    QTemporaryDir FProgram;
    FixtureBuilder FFixtures;
    // Recreated in init and dropped in cleanup. The window takes it by reference, and each test's
    // window is destroyed when the test function returns, before cleanup runs.
    std::unique_ptr<TAppLog> FLog;
    QString FFirst;  // 6 seconds
    QString FSecond; // 3 seconds

    std::unique_ptr<TFormMain> MakeMain()
    {
        auto Main = std::make_unique<TFormMain>(*FLog, TMainStartup{false, false, {}});
        // A fixed size, a shown window and processed events give the stream list a real width,
        // which ExpectedCaptions reads.
        Main->resize(1600, 900);
        Main->show();
        QCoreApplication::processEvents();
        // Frames every second, so the positions and their captions are known in advance.
        CurrentSettings().FramesAutomatic = false;
        CurrentSettings().FramesSeconds = true;
        CurrentSettings().FramesSecondsValue = 1;
        return Main;
    }
    static QStringList Captions(const TFormMain &Main)
    {
        QStringList Texts;
        for (int i = 0; i < Main.ListViewVideoFrameThumbnails->count(); ++i)
            Texts << Main.ListViewVideoFrameThumbnails->item(i)->text();
        return Texts;
    }
    // Frames at 0, 1, ... seconds for as many as fit, those inside a video of Seconds.
    static QStringList ExpectedCaptions(const TFormMain &Main, int Seconds)
    {
        QStringList Texts;
        // Count is how many thumbnails fit in the list's width. With room for 5 and Seconds 3 the
        // list is 00:00:00.00, 00:00:01.00 and 00:00:02.00, because positions at or past the end
        // of the video give no frame.
        const int Count = FramesInPanel(Main.VirtualStringTreeStreamList->width(), DisplayScale().FrameThumbnailWidth);
        for (int i = 0; i < qMin(Count, Seconds); ++i)
            Texts << QStringLiteral("00:00:%1.00").arg(i, 2, 10, QLatin1Char('0'));
        return Texts;
    }
    // Emits EntryPressed with the row FindNode returns, as a press on that entry would, without
    // touching the selection.
    static void Press(TFormMain &Main, const QString &FileName)
    {
        emit Main.VirtualStringTreeStreamList->EntryPressed(Main.FindNode(FileName));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid() && FProgram.isValid());
        QVERIFY(LoadMediaInfoLibrary());
        FixtureRecipe Recipe;
        Recipe.Seconds = 6;
        FFirst = FFixtures.Make(Recipe);
        Recipe.Seconds = 3;
        FSecond = FFixtures.Make(Recipe);
        QVERIFY2(!FFirst.isEmpty() && !FSecond.isEmpty(), qPrintable(FFixtures.LastError()));
        QVERIFY(!FakeFFmpeg::Install(FProgram.path()).isEmpty());
    }
    void init()
    {
        TAppPaths::SetDataFolder(FDir.path());
        QFile::remove(TAppPaths::SettingsFileName());
        DisplayScale().SetScale(96);
        DisplayScale().SetFrameThumbnailSize(240, 180);
        SetToolPathsFromProgramFolder(QString());
        FLog = std::make_unique<TAppLog>(TAppPaths::LogFileName());
    }
    void cleanup() { FLog.reset(); }

    void CommandShowsAndHidesThePanel()
    {
        auto Main = MakeMain();
        QAction *Show = Main->Command(QStringLiteral("Show Video Frame Thumbnails"));
        QVERIFY(Show && Show->isEnabled() && Show->isCheckable() && !Show->isChecked());
        QCOMPARE(Show->statusTip(),
                 QStringLiteral("Display video frames for selected video file in a panel. Options in settings."));
        QCOMPARE(Main->PanelVideoFrameThumbnails->height(), 0);
        Show->trigger();
        QVERIFY(Show->isChecked());
        // The shown height is 26 plus the 180-pixel thumbnail height set in init; triggering again
        // returns it to 0.
        QCOMPARE(Main->PanelVideoFrameThumbnails->height(), 26 + 180);
        QVERIFY(Main->PanelVideoFrameThumbnails->isVisible());
        Show->trigger();
        QCOMPARE(Main->PanelVideoFrameThumbnails->height(), 0);
    }

    // Real files, real ffmpeg: captions in time order, positions past the end give nothing, the
    // second click on a file lists its cached frames at once, and a hidden panel keeps them.
    void FramesOfRealFilesAndTheCache()
    {
        DisplayScale().SetFrameThumbnailSize(80, 60);
        auto Main = MakeMain();
        QVERIFY(Main->AddFileToList(FFirst));
        QVERIFY(Main->AddFileToList(FSecond));
        Main->Command(QStringLiteral("Show Video Frame Thumbnails"))->trigger();
        const QStringList First = ExpectedCaptions(*Main, 6);
        const QStringList Second = ExpectedCaptions(*Main, 3);
        // With fewer than two expected frames the ordering and cache checks would say little, so
        // the failure reports the list width.
        QVERIFY2(Second.size() >= 2, qPrintable(QStringLiteral("the list is only %1 pixels wide")
                                                    .arg(Main->VirtualStringTreeStreamList->width())));

        Press(*Main, FFirst);
        QTRY_COMPARE_WITH_TIMEOUT(Captions(*Main), First, 60000);
        Press(*Main, FSecond);
        // Checked before any event runs: pressing another file empties the panel at once rather
        // than leaving the first file's frames up.
        QVERIFY(Captions(*Main).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(Captions(*Main), Second, 60000);
        QCOMPARE(int(Main->StreamList->Find(FSecond)->VideoFrameThumbnailCache.size()), Second.size());
        const QImage Frame = Main->FramePanel()->Frames().front().Picture;
        QCOMPARE(Frame.size(), QSize(80, 60));

        // No event runs between the press and the look: the frames can only come from the cache.
        Press(*Main, FFirst);
        QCOMPARE(Captions(*Main), First);
        // The first file's cache still holds one frame per caption after the second file was
        // shown.
        QCOMPARE(int(Main->StreamList->Find(FFirst)->VideoFrameThumbnailCache.size()), First.size());
        // Pressing the shown file again changes nothing.
        Press(*Main, FFirst);
        QCOMPARE(Captions(*Main), First);

        QAction *Show = Main->Command(QStringLiteral("Show Video Frame Thumbnails"));
        // Hiding the panel leaves its frames in place.
        Show->trigger();
        QCOMPARE(Captions(*Main), First);
        // Shown again with nothing selected: the content stays.
        Show->trigger();
        QCOMPARE(Captions(*Main), First);
    }

    void ClearingTheListDropsFramesOnTheirWay()
    {
        // The fake gets a picture and a sleep of 0.5, so frame runs are still under way when the
        // list is cleared.
        SetToolPathsFromProgramFolder(FProgram.path());
        const FakeFFmpeg Fake(FFmpegPath);
        Fake.ClearLog();
        Fake.Set(QStringLiteral("mode"), QStringLiteral("copy"));
        Fake.Set(QStringLiteral("picture"), FFixtures.MakePicture(QStringLiteral("p.png"), 64, 48));
        Fake.Set(QStringLiteral("sleep"), QStringLiteral("0.5"));
        auto Main = MakeMain();
        QVERIFY(Main->AddFileToList(FFirst));
        Main->Command(QStringLiteral("Show Video Frame Thumbnails"))->trigger();
        Press(*Main, FFirst);
        // Waiting until the fake reports a start at position 0 makes sure a run is in progress
        // before the clear.
        QTRY_VERIFY_WITH_TIMEOUT(Fake.StartedPositions().contains(QStringLiteral("0")), 10000);
        Main->RemoveAllStreams();
        QTRY_COMPARE_WITH_TIMEOUT(Fake.Alive(), 0, 10000);
        // Once every fake process has ended, a short wait lets any late result arrive; none of
        // them may reach the panel.
        QTest::qWait(200);
        QVERIFY(Captions(*Main).isEmpty());
    }

    void ClosingTheWindowMidListing()
    {
        SetToolPathsFromProgramFolder(FProgram.path());
        const FakeFFmpeg Fake(FFmpegPath);
        Fake.ClearLog();
        Fake.Set(QStringLiteral("mode"), QStringLiteral("copy"));
        // A sleep of 20 outlasts the 10-second limit below, so destroying the window must stop the
        // running fake rather than wait for it. Alive is then checked at once, with no retry.
        Fake.Set(QStringLiteral("sleep"), QStringLiteral("20"));
        auto Main = MakeMain();
        QVERIFY(Main->AddFileToList(FFirst));
        Main->Command(QStringLiteral("Show Video Frame Thumbnails"))->trigger();
        Press(*Main, FFirst);
        QTRY_VERIFY_WITH_TIMEOUT(Fake.StartedPositions().contains(QStringLiteral("0")), 10000);
        QElapsedTimer Clock;
        Clock.start();
        Main.reset();
        QVERIFY(Clock.elapsed() < 10000);
        QCOMPARE(Fake.Alive(), 0);
    }
};

QTEST_MAIN(TestFramePanel)
#include "tst_framepanel.moc"
