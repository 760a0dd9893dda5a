// Where a stored window place comes back: on the screens, whole, and where it was if it fits.
#include "ClampToScreens.h"

#include <QtTest>

#include <limits>

using namespace velmora;

Q_DECLARE_METATYPE(QList<QRect>)

class TestClampToScreens : public QObject
{
    Q_OBJECT

private slots:
    void Places_data()
    {
        QTest::addColumn<QList<QRect>>("Screens");
        QTest::addColumn<QRect>("Wanted");
        QTest::addColumn<QRect>("Placed");
        const QList<QRect> Laptop{QRect(0, 0, 1600, 1000)};
        const QList<QRect> Paneled{QRect(0, 32, 1920, 1048)}; // a panel along the top
        // Side by side, the right one smaller and lower at its bottom.
        const QList<QRect> Two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
        QTest::newRow("fits: stays") << Laptop << QRect(100, 120, 800, 600) << QRect(100, 120, 800, 600);
        QTest::newRow("touching every edge: stays") << Laptop << QRect(0, 0, 1600, 1000) << QRect(0, 0, 1600, 1000);
        QTest::newRow("title bar above the top") << Laptop << QRect(100, -25, 800, 600) << QRect(100, 0, 800, 600);
        QTest::newRow("under the panel") << Paneled << QRect(300, 0, 800, 600) << QRect(300, 32, 800, 600);
        QTest::newRow("log window's designed place: buttons below the edge")
            << Laptop << QRect(64, 512, 800, 600) << QRect(64, 400, 800, 600);
        QTest::newRow("far right of a screen that is gone")
            << Laptop << QRect(2500, 300, 800, 600) << QRect(800, 300, 800, 600);
        QTest::newRow("far up and left") << Laptop << QRect(-5000, -5000, 800, 600) << QRect(0, 0, 800, 600);
        QTest::newRow("larger than the screen: shrunk")
            << Laptop << QRect(200, 100, 2000, 1200) << QRect(0, 0, 1600, 1000);
        QTest::newRow("across two screens: stays") << Two << QRect(1500, 100, 800, 600) << QRect(1500, 100, 800, 600);
        QTest::newRow("below the smaller screen: onto it")
            << Two << QRect(2000, 900, 800, 300) << QRect(2000, 724, 800, 300);
        QTest::newRow("title bar on the left screen, foot in the gap: onto the left one")
            << Two << QRect(1500, 1000, 800, 300) << QRect(1120, 780, 800, 300);
        QTest::newRow("beyond the right screen: the nearest")
            << Two << QRect(4000, 200, 600, 400) << QRect(2600, 200, 600, 400);
        QTest::newRow("no screens: as wanted") << QList<QRect>{} << QRect(-5000, 0, 10, 10) << QRect(-5000, 0, 10, 10);
        QTest::newRow("empty window: as wanted") << Laptop << QRect(-50, -50, 0, 0) << QRect(-50, -50, 0, 0);
    }
    void Places()
    {
        QFETCH(QList<QRect>, Screens);
        QFETCH(QRect, Wanted);
        QFETCH(QRect, Placed);
        QCOMPARE(ClampToScreens(Wanted, Screens), Placed);
        // A place that came back is kept as it is the next time.
        QCOMPARE(ClampToScreens(Placed, Screens), Placed);
    }

    // Numbers edited by hand into the settings file near the integer limit still give a window
    // on the screen (the sanitizer fails the run on an overflow inside QRect).
    void HandEditedNumbersComeBackOnScreen()
    {
        const QList<QRect> Laptop{QRect(0, 0, 1366, 740)};
        const int Max = std::numeric_limits<int>::max();
        const int Min = std::numeric_limits<int>::min();
        for (const QRect &Stored : {StoredWindowRect(Max, Max, Max, Max), StoredWindowRect(Min, Min, Min, Min),
                                    StoredWindowRect(-40, Max, 800, -3)}) {
            const QRect Placed = ClampToScreens(Stored, Laptop);
            QVERIFY2(Laptop.first().contains(Placed), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(Placed.x())
                                                                   .arg(Placed.y()).arg(Placed.width()).arg(Placed.height())));
        }
    }
};

QTEST_GUILESS_MAIN(TestClampToScreens)
#include "tst_clamptoscreens.moc"
