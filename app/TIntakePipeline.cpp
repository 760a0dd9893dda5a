#include "TIntakePipeline.h"

#include "MKVToolCommands.h"
#include "TFileIntake.h"
#include "TFormMain.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <exception>

#include <sys/prctl.h>

namespace velmora {

namespace {

// The longest the window thread waits for a load without letting events run.
constexpr qint64 EventIntervalMs = 50;
// Loads queued per worker: enough that a worker never waits for the window thread, few enough
// that a folder of any size holds only a handful of loaded entries at a time.
constexpr int FilesPerWorker = 4;

} // namespace

const char *const TIntakePipeline::WorkerThreadName = "intake worker";

int TIntakePipeline::WorkerCount(int Wanted)
{
    if (Wanted > 0)
        return Wanted;
    return TOrderedJobs<TLoadedEntry>::DefaultWorkers();
}

int TIntakePipeline::LookAhead(int Workers)
{
    return Workers <= 1 ? 1 : Workers * FilesPerWorker;
}

TIntakePipeline::TIntakePipeline(TFormMain &Main, TStopMode Mode)
    : FMain(Main), FMode(Mode), FAhead(LookAhead(WorkerCount(Main.IntakeWorkers))),
      FJobs(WorkerCount(Main.IntakeWorkers))
{
    FSinceEvents.start();
}

TIntakePipeline::~TIntakePipeline()
{
    FJobs.Cancel();
}

bool TIntakePipeline::Add(const QString &FileName, std::function<void()> Before, std::function<void(bool)> After)
{
    if (FStopped || !FMain.StreamList)
        return false;
    const QString Name = FileIntake::EntryName(FileName);
    // A name that would be refused now costs no tool runs; it is checked again in its turn,
    // when it is refused with its log line (or, having appeared meanwhile, loaded then).
    const bool Load = TLoadedEntry::Refusal(*FMain.StreamList, Name).isEmpty();
    FJobs.Add([Name, Load, MakePicture = FMain.EntryPictureMaker()](const std::atomic<bool> &Cancel) {
        // The pool's threads only ever run these jobs; named, they show as what they are in the
        // system's thread lists.
        ::prctl(PR_SET_NAME, WorkerThreadName, 0, 0, 0);
        if (!Load || Cancel.load()) {
            TLoadedEntry Skipped;
            Skipped.FileName = Name;
            return Skipped;
        }
        // Stop ends the tool this worker waits on, not only the files after it.
        const TReadingCancelScope Scope(&Cancel);
        TLoadedEntry Loaded = TLoadedEntry::Load(Name);
        if (Loaded.Item && MakePicture) {
            try {
                Loaded.Picture = MakePicture(*Loaded.Item, Cancel);
            } catch (...) {
                // The entry keeps the default picture.
            }
        }
        return Loaded;
    });
    FTickets.push_back(TTicket{true, Name, std::move(Before), std::move(After)});
    while (FJobs.Pending() >= FAhead)
        if (!ApplyNext())
            return false;
    return true;
}

bool TIntakePipeline::AddStep(std::function<void()> Step)
{
    if (FStopped)
        return false;
    if (FTickets.empty()) { // nothing before it: its turn is now
        Step();
        return !FStopped;
    }
    FJobs.Add([](const std::atomic<bool> &) { return TLoadedEntry(); });
    FTickets.push_back(TTicket{false, QString(), std::move(Step), {}});
    return true;
}

bool TIntakePipeline::Drain()
{
    while (!FStopped && !FTickets.empty())
        if (!ApplyNext())
            return false;
    return !FStopped;
}

bool TIntakePipeline::StopRequested() const
{
    return FMode == StopsOnRequest && FMain.CancelProcessing.load();
}

void TIntakePipeline::Stop()
{
    FStopped = true;
    FTickets.clear();
    FJobs.Cancel();
}

void TIntakePipeline::LetEventsRun()
{
    QCoreApplication::processEvents();
    FSinceEvents.restart();
}

bool TIntakePipeline::ApplyNext()
{
    for (;;) {
        if (FSinceEvents.elapsed() >= EventIntervalMs)
            LetEventsRun();
        if (StopRequested()) {
            Stop();
            return false;
        }
        std::optional<TLoadedEntry> Next;
        try {
            Next = FJobs.TakeNext(int(std::max<qint64>(1, EventIntervalMs - FSinceEvents.elapsed())));
        } catch (...) {
            // The jobs catch what their loads throw; should anything else escape, the file
            // goes the way of a failed load.
            Next.emplace();
            Next->FileName = FTickets.front().FileName;
            Next->Error = QStringLiteral("unknown error");
        }
        if (!Next)
            continue;
        TTicket Ticket = std::move(FTickets.front());
        FTickets.pop_front();
        if (Ticket.Before)
            Ticket.Before();
        if (Ticket.IsFile) {
            const bool Added = FMain.ApplyLoadedEntry(std::move(*Next));
            if (Ticket.After)
                Ticket.After(Added);
        }
        // Stop pressed while this file's events ran: nothing after it enters the list.
        if (StopRequested()) {
            Stop();
            return false;
        }
        return true;
    }
}

} // namespace velmora
