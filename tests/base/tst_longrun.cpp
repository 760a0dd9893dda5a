/*
 * Tests TLongRuns and its TLongRun guard. Only one run starts at a time, and a guard made with
 * JoinRunning shares the run already going. When the guard that started the run goes away, by
 * return or by exception, the run ends and the Stop flag is cleared. The host then hears progress
 * reset to 0/0, followed by off. The recording host turns each call into one line, so the whole
 * order of calls is compared at once.
 */
#include "TLongRun.h"

#include <QtTest>

#include <stdexcept>

using namespace velmora;

namespace {

// Records what the guard asks of its window.
class TRecordingHost final : public ILongRunHost
{
public:
    // One entry per call, in order: on or off, or position/maximum.
    QStringList Calls;
    void LongRunChanged(bool Running) override { Calls << (Running ? QStringLiteral("on") : QStringLiteral("off")); }
    void LongRunProgress(qint64 Position, qint64 Maximum) override
    {
        Calls << QStringLiteral("%1/%2").arg(Position).arg(Maximum);
    }
};

} // namespace

class TestLongRun : public QObject
{
    Q_OBJECT

private slots:
    // One run at a time; a part of a run may join it; the last holder restores everything.
    void OneRunAtATime()
    {
        TRecordingHost Host;
        TLongRuns Runs(&Host);
        {
            TLongRun Outer(Runs);
            QVERIFY(Outer.Started());
            QVERIFY(Runs.Running());
            // Recorded as 3/10, since this guard started the run.
            Outer.SetProgress(3, 10);
            // Stop is raised while the run holds, to check that neither the refused guard nor the
            // joined one clears it.
            Runs.CancelProcessing = true;
            {
                TLongRun Second(Runs);
                QVERIFY(!Second.Started());
                Second.SetProgress(9, 9); // a refused run changes nothing
            }
            QVERIFY(Runs.Running());
            QVERIFY(Runs.CancelProcessing); // the refused run did not clear the first one's Stop
            {
                TLongRun Part(Runs, TLongRun::JoinRunning);
                QVERIFY(Part.Started());
                // A joined part sees the Stop of the run it joined.
                QVERIFY(Part.Cancelled());
            }
            QVERIFY(Runs.Running());
        }
        QVERIFY(!Runs.Running());
        QVERIFY(!Runs.CancelProcessing);
        // The refused guard's 9/9 left no line, and the 0/0 reset comes before off.
        QCOMPARE(Host.Calls, QStringList({"on", "3/10", "0/0", "off"}));
    }

    void RestoredWhenAnExceptionPasses()
    {
        TRecordingHost Host;
        TLongRuns Runs(&Host);
        try {
            TLongRun Run(Runs);
            Runs.CancelProcessing = true;
            throw std::runtime_error("failed in the middle");
        } catch (const std::runtime_error &) {
        }
        QVERIFY(!Runs.Running());
        QVERIFY(!Runs.CancelProcessing);
        QCOMPARE(Host.Calls, QStringList({"on", "0/0", "off"}));
        // After the exception has passed, a new run can start.
        TLongRun Next(Runs);
        QVERIFY(Next.Started());
    }

    void AStartClearsAStopLeftOver()
    {
        // No host here; only the flag matters.
        TLongRuns Runs;
        Runs.CancelProcessing = true;
        TLongRun Run(Runs);
        // A Stop set before the run began does not count as cancelling it.
        QVERIFY(!Run.Cancelled());
    }
};

QTEST_GUILESS_MAIN(TestLongRun)
#include "tst_longrun.moc"
