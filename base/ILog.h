#pragma once

#include <QString>

namespace velmora {

// The program's one log, reachable from every layer. The application installs the real log
// (file, status label, log window); until then lines go nowhere.
class ILog
{
public:
    virtual ~ILog() = default;
    virtual void Log(const QString &Text, bool Debug) = 0;

    static ILog &Current();
    // Installs Log (not owned; nullptr restores the silent default); answers the previous one.
    static ILog *SetCurrent(ILog *Log);
};

} // namespace velmora
