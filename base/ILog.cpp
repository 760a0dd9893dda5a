/*
 * Keeps the installed log in a plain pointer; Current falls back to a static log that discards
 * every line while none is set.
 */
#include "ILog.h"

namespace velmora {

namespace {

class TSilentLog final : public ILog
{
public:
    void Log(const QString &, bool) override {}
};

TSilentLog SilentLog;
ILog *CurrentLog = nullptr;

} // namespace

ILog &ILog::Current()
{
    return CurrentLog ? *CurrentLog : SilentLog;
}

ILog *ILog::SetCurrent(ILog *Log)
{
    ILog *Previous = CurrentLog;
    CurrentLog = Log;
    return Previous;
}

} // namespace velmora
