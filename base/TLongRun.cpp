#include "TLongRun.h"

namespace velmora {

TLongRun::TLongRun(TLongRuns &Runs, TMode Mode) : FRuns(Runs)
{
    if (FRuns.FDepth > 0 && Mode != JoinRunning)
        return;
    FStarted = true;
    if (FRuns.FDepth++ > 0)
        return;
    FRuns.CancelProcessing = false;
    if (FRuns.FHost)
        FRuns.FHost->LongRunChanged(true);
}

TLongRun::~TLongRun()
{
    if (!FStarted || --FRuns.FDepth > 0)
        return;
    FRuns.CancelProcessing = false;
    if (!FRuns.FHost)
        return;
    // A destructor must not throw; a host that fails here leaves its commands as they are.
    try {
        FRuns.FHost->LongRunProgress(0, 0);
        FRuns.FHost->LongRunChanged(false);
    } catch (...) {
    }
}

void TLongRun::SetProgress(qint64 Position, qint64 Maximum)
{
    if (FStarted && FRuns.FHost)
        FRuns.FHost->LongRunProgress(Position, Maximum);
}

} // namespace velmora
