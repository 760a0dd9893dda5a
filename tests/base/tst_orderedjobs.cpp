// Jobs on worker threads whose results come back in the order the jobs were added: the order
// holds when later jobs end first, no more jobs run at once than there are workers, a wait that
// runs out answers nothing, a job's exception reaches the taking thread, and Cancel reaches the
// running jobs and drops the rest.
#include "TOrderedJobs.h"

#include <QtTest>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace velmora;

namespace {

// Blocks a job until the test opens it; every wait is bounded, so a fault fails instead of hanging.
class TGate
{
public:
    void Open() { FOpen.store(true); }
    bool WaitOpen(const std::atomic<bool> *Cancel = nullptr) const
    {
        const QDeadlineTimer Limit(10000);
        while (!FOpen.load() && !(Cancel && Cancel->load()) && !Limit.hasExpired())
            std::this_thread::yield();
        return FOpen.load();
    }

private:
    std::atomic<bool> FOpen{false};
};

// Takes the next result, waiting as long as a slow machine may need.
template <typename T> std::optional<T> Take(TOrderedJobs<T> &Jobs)
{
    const QDeadlineTimer Limit(10000);
    while (!Limit.hasExpired()) {
        if (std::optional<T> Result = Jobs.TakeNext(50))
            return Result;
    }
    return std::nullopt;
}

} // namespace

class TestOrderedJobs : public QObject
{
    Q_OBJECT

private slots:
    void resultsInTheOrderAdded_data()
    {
        QTest::addColumn<int>("Workers");
        QTest::addColumn<int>("Count");
        QTest::newRow("one worker") << 1 << 5;
        QTest::newRow("two workers") << 2 << 9;
        QTest::newRow("more workers than jobs") << 8 << 3;
    }
    // The first jobs, one per worker, all run at once and end in the reverse of the order they
    // were added in: each waits until the one after it has ended.
    void resultsInTheOrderAdded()
    {
        QFETCH(int, Workers);
        QFETCH(int, Count);
        TOrderedJobs<int> Jobs(Workers);
        QCOMPARE(Jobs.Workers(), Workers);
        std::vector<TGate> Ended(size_t(Count) + 1);
        Ended[size_t(Count)].Open();
        std::atomic<int> Running{0};
        std::atomic<int> MostRunning{0};
        const int Chain = std::min(Workers, Count);
        for (int i = 0; i < Count; ++i) {
            Jobs.Add([&, i](const std::atomic<bool> &) {
                const int Now = ++Running;
                int Most = MostRunning.load();
                while (Now > Most && !MostRunning.compare_exchange_weak(Most, Now)) {
                }
                if (i + 1 < Chain) {
                    Ended[size_t(i) + 1].WaitOpen();
                } else if (i + 1 == Chain) {
                    // The last of the chain ends first, once every worker holds a job.
                    const QDeadlineTimer Limit(10000);
                    while (Running.load() < Chain && !Limit.hasExpired())
                        std::this_thread::yield();
                }
                --Running;
                Ended[size_t(i)].Open();
                return i * 10;
            });
        }
        QCOMPARE(Jobs.Pending(), qsizetype(Count));
        for (int i = 0; i < Count; ++i) {
            const std::optional<int> Result = Take(Jobs);
            QVERIFY(Result);
            QCOMPARE(*Result, i * 10);
        }
        QCOMPARE(Jobs.Pending(), qsizetype(0));
        QVERIFY(MostRunning.load() <= Workers);
        QCOMPARE(MostRunning.load(), Chain);
        QVERIFY(!Jobs.TakeNext(0));
    }

    void aWaitThatRunsOutAnswersNothing()
    {
        TOrderedJobs<int> Jobs(2);
        TGate Gate;
        Jobs.Add([&](const std::atomic<bool> &) { return Gate.WaitOpen() ? 1 : -1; });
        Jobs.Add([](const std::atomic<bool> &) { return 2; });
        // The second job may have ended, but the first one's turn comes first.
        QVERIFY(!Jobs.TakeNext(20));
        QCOMPARE(Jobs.Pending(), qsizetype(2));
        Gate.Open();
        QCOMPARE(Take(Jobs).value_or(-1), 1);
        QCOMPARE(Take(Jobs).value_or(-1), 2);
    }

    void anExceptionReachesTheTakingThread()
    {
        TOrderedJobs<int> Jobs(2);
        Jobs.Add([](const std::atomic<bool> &) -> int { throw std::runtime_error("broken file"); });
        Jobs.Add([](const std::atomic<bool> &) { return 7; });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Take(Jobs));
        QCOMPARE(Take(Jobs).value_or(-1), 7);
    }

    // Cancel reaches the job that runs, drops the ones waiting for a worker, and ends the taking;
    // the destructor returns only once the running job has ended.
    void cancelStopsTheRunningAndDropsTheRest()
    {
        std::atomic<int> Started{0};
        std::atomic<bool> SawCancel{false};
        std::atomic<bool> Ended{false};
        TGate Running;
        {
            TOrderedJobs<int> Jobs(1);
            Jobs.Add([&](const std::atomic<bool> &Cancel) {
                ++Started;
                Running.Open();
                const QDeadlineTimer Limit(10000);
                while (!Cancel.load() && !Limit.hasExpired())
                    std::this_thread::yield();
                SawCancel.store(Cancel.load());
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                Ended.store(true);
                return 1;
            });
            for (int i = 0; i < 3; ++i)
                Jobs.Add([&](const std::atomic<bool> &) { return ++Started; });
            QVERIFY(Running.WaitOpen());
            Jobs.Cancel();
            QVERIFY(Jobs.Cancelled());
            QVERIFY(!Jobs.TakeNext(0));
            Jobs.Add([&](const std::atomic<bool> &) { return ++Started; });
        }
        QVERIFY(Ended.load());
        QVERIFY(SawCancel.load());
        QCOMPARE(Started.load(), 1);
    }
};

QTEST_GUILESS_MAIN(TestOrderedJobs)
#include "tst_orderedjobs.moc"
