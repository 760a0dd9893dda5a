#pragma once

#include <QtGlobal>

#include <atomic>

namespace velmora {

// What a long run drives in the window that hosts it.
class ILongRunHost
{
public:
    virtual ~ILongRunHost() = default;
    // Running: the commands that change the list (adding, removing, clearing) are disabled, Stop
    // is enabled. Called with false on every way out of the run.
    virtual void LongRunChanged(bool Running) = 0;
    // Position of Maximum; (0, 0) puts the bar back to rest.
    virtual void LongRunProgress(qint64 Position, qint64 Maximum) = 0;
};

// The state of the one long run a window may have at a time: whether one runs, and the Stop
// flag. Every run that lets events happen between files (adding files, batch operations,
// templates, rename, series tagging, searches, multi-file saves) holds a TLongRun while it works.
class TLongRuns
{
public:
    explicit TLongRuns(ILongRunHost *Host = nullptr) : FHost(Host) {}
    TLongRuns(const TLongRuns &) = delete;
    TLongRuns &operator=(const TLongRuns &) = delete;

    void SetHost(ILongRunHost *Host) { FHost = Host; }
    bool Running() const { return FDepth > 0; }

    // Set by Stop (and by closing the window); looked at by the run between files. Atomic, as
    // workers may look at it too. Cleared when a run starts and when it ends.
    std::atomic<bool> CancelProcessing{false};

private:
    friend class TLongRun;
    ILongRunHost *FHost = nullptr;
    int FDepth = 0;
};

// Holds the window's long run for as long as it lives. A run started while another one is going
// is refused (Started() is false and nothing changes), unless it asks to join it: a folder add
// inside an add of a selection is part of that run. Whichever way the scope is left, the last
// holder restores the commands, the progress bar and the Stop flag.
class TLongRun
{
public:
    enum TMode { StartNew, JoinRunning };

    explicit TLongRun(TLongRuns &Runs, TMode Mode = StartNew);
    ~TLongRun();
    TLongRun(const TLongRun &) = delete;
    TLongRun &operator=(const TLongRun &) = delete;

    bool Started() const { return FStarted; }
    bool Cancelled() const { return FRuns.CancelProcessing.load(); }
    void SetProgress(qint64 Position, qint64 Maximum);

private:
    TLongRuns &FRuns;
    bool FStarted = false;
};

} // namespace velmora
