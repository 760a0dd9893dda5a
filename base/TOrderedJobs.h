#pragma once

#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <optional>

namespace velmora {

// Runs jobs on a few worker threads and hands their results back in the order the jobs were
// added, to the one thread that adds and takes them (the window's thread). Meant for work that
// waits on child processes: while one job's tool runs, the next job's runs beside it, and the
// taking thread never waits longer than it asks, so it can let events run and see Stop between
// waits. The caller bounds how far it adds ahead (Pending()), so memory stays small however many
// files a run goes over.
template <typename TResult>
class TOrderedJobs
{
public:
    // A job is given the flag Cancel sets; one that runs long looks at it, or hands it to its
    // tool runs so that they are stopped.
    using TJob = std::function<TResult(const std::atomic<bool> &Cancel)>;

    // Workers: how many jobs run at once; 0 means one per core.
    explicit TOrderedJobs(int Workers = 0)
    {
        FPool.setMaxThreadCount(Workers > 0 ? Workers : std::max(1, QThread::idealThreadCount()));
    }
    // Cancels, and waits for the jobs that already started; their results are dropped.
    ~TOrderedJobs()
    {
        Cancel();
        FPool.waitForDone();
    }
    TOrderedJobs(const TOrderedJobs &) = delete;
    TOrderedJobs &operator=(const TOrderedJobs &) = delete;

    int Workers() const { return FPool.maxThreadCount(); }

    // One worker per core, at most eight: the jobs mostly wait on tools that read the same disk.
    static int DefaultWorkers() { return std::clamp(QThread::idealThreadCount(), 1, MaxDefaultWorkers); }
    static constexpr int MaxDefaultWorkers = 8;

    // Queues a job; jobs start in the order they were added. Ignored once cancelled.
    void Add(TJob Job)
    {
        if (FCancel.load())
            return;
        qint64 Number = 0;
        {
            const QMutexLocker Lock(&FMutex);
            Number = FFirst + qint64(FSlots.size());
            FSlots.emplace_back();
        }
        FPool.start([this, Number, Job = std::move(Job)] { RunJob(Number, Job); });
    }

    // Jobs added whose results were not taken yet.
    qsizetype Pending() const
    {
        const QMutexLocker Lock(&FMutex);
        return qsizetype(FSlots.size());
    }

    // The result of the oldest job not taken yet, waiting at most TimeoutMs for it to end;
    // nullopt when it has not ended by then, when nothing is pending, or once cancelled. An
    // exception the job threw comes out here, on the taking thread.
    std::optional<TResult> TakeNext(int TimeoutMs)
    {
        const QDeadlineTimer Deadline(std::max(0, TimeoutMs));
        QMutexLocker Lock(&FMutex);
        while (!FSlots.empty() && !FSlots.front().Done && !FCancel.load()) {
            if (!FDone.wait(&FMutex, Deadline))
                break;
        }
        if (FSlots.empty() || !FSlots.front().Done || FCancel.load())
            return std::nullopt;
        TSlot Slot = std::move(FSlots.front());
        FSlots.pop_front();
        ++FFirst;
        Lock.unlock();
        if (Slot.Error)
            std::rethrow_exception(Slot.Error);
        return std::move(Slot.Value);
    }

    // Sets the flag the jobs are given and drops the jobs that have not started.
    void Cancel()
    {
        FCancel.store(true);
        FPool.clear();
        const QMutexLocker Lock(&FMutex);
        FDone.wakeAll();
    }
    bool Cancelled() const { return FCancel.load(); }

private:
    struct TSlot
    {
        bool Done = false;
        std::optional<TResult> Value;
        std::exception_ptr Error;
    };

    void RunJob(qint64 Number, const TJob &Job)
    {
        std::optional<TResult> Value;
        std::exception_ptr Error;
        if (!FCancel.load()) {
            // Nothing may leave a worker thread: the pool would end the program.
            try {
                Value.emplace(Job(FCancel));
            } catch (...) {
                Error = std::current_exception();
            }
        }
        const QMutexLocker Lock(&FMutex);
        const qint64 Index = Number - FFirst;
        if (Index >= 0 && Index < qint64(FSlots.size())) {
            TSlot &Slot = FSlots[size_t(Index)];
            Slot.Done = true;
            Slot.Value = std::move(Value);
            Slot.Error = Error;
        }
        FDone.wakeAll();
    }

    mutable QMutex FMutex;
    QWaitCondition FDone;
    std::deque<TSlot> FSlots;
    // The number of the job at the front of FSlots.
    qint64 FFirst = 0;
    std::atomic<bool> FCancel{false};
    QThreadPool FPool;
};

} // namespace velmora
