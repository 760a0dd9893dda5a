#pragma once

#include "TLoadedEntry.h"
#include "TOrderedJobs.h"

#include <QElapsedTimer>
#include <QString>

#include <deque>
#include <functional>

namespace velmora {

class TFormMain;

// Adds many files to the main window's list with their tool runs (tags, info report, MediaInfo,
// entry picture) on a few worker threads, a bounded number of files ahead of the one whose turn
// it is. The window thread only checks names, applies the finished loads in the order the files
// were given, and lets events run at least every 50 ms while it waits, so the list, the log lines,
// the progress and Stop come out exactly as if the files were added one at a time.
class TIntakePipeline
{
public:
    // Whether the window's Stop ends the run. Only the folder walk and the last-list load look at
    // it; the other ways in add all the files they were given.
    enum TStopMode { StopsOnRequest, IgnoresStop };

    TIntakePipeline(TFormMain &Main, TStopMode Mode);
    // Drops what has not had its turn, stops the tools of the running loads and waits for them.
    ~TIntakePipeline();
    TIntakePipeline(const TIntakePipeline &) = delete;
    TIntakePipeline &operator=(const TIntakePipeline &) = delete;

    // Queues a file. Before runs just before its turn (the progress), After with whether it
    // entered the list. Applies earlier files while the look-ahead is full, so this may let events
    // run. False once the run has stopped (the file was not queued).
    bool Add(const QString &FileName, std::function<void()> Before = {},
             std::function<void(bool Added)> After = {});
    // Queues something the window does in its turn between files (a log line, a message box).
    bool AddStep(std::function<void()> Step);
    // Applies everything queued. False when the run stopped first (or at its last file).
    bool Drain();
    bool Stopped() const { return FStopped; }

    // How many loads run at once: Wanted when set, else one per core, at most 8.
    static int WorkerCount(int Wanted);
    // How many files may be queued ahead of the one whose turn it is. One worker looks no further
    // than the current file: files are then loaded strictly one at a time.
    static int LookAhead(int Workers);
    // The name the workers' threads carry while they load files.
    static const char *const WorkerThreadName;

private:
    struct TTicket
    {
        bool IsFile = false;
        QString FileName;
        std::function<void()> Before;
        std::function<void(bool Added)> After;
    };

    // Waits for the next result, with events every 50 ms, and applies it. False when the run stopped.
    bool ApplyNext();
    bool StopRequested() const;
    void Stop();
    void LetEventsRun();

    TFormMain &FMain;
    TStopMode FMode;
    int FAhead;
    bool FStopped = false;
    std::deque<TTicket> FTickets;
    QElapsedTimer FSinceEvents;
    // Last: destroyed first, so no worker outlives what its jobs reach.
    TOrderedJobs<TLoadedEntry> FJobs;
};

} // namespace velmora
