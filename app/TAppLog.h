#pragma once

#include "ILog.h"
#include "TLogFile.h"

#include <QObject>

#include <functional>

namespace velmora {

// The application's log: every line goes to the per-run log file, then to the main window
// (status label, log window) when one has attached itself. Any thread may log: a line from a
// worker is written and shown by the thread that made the log, in the order lines arrive there.
class TAppLog final : public ILog
{
public:
    using TShowLine = std::function<void(const QString &Text, const QString &Line)>;

    explicit TAppLog(const QString &FileName);
    ~TAppLog() override;

    void Log(const QString &Text, bool Debug) override;
    // Starts the file of a new run.
    void DeleteFile() const { FFile.Delete(); }
    const TLogFile &File() const { return FFile; }

    void SetShowLine(TShowLine ShowLine) { FShowLine = std::move(ShowLine); }

private:
    void Deliver(const QString &Text, const QString &Line);

    // Lives on the log's thread; lines from other threads are queued to it, and dropped with it.
    QObject FHome;
    TLogFile FFile;
    TShowLine FShowLine;
    ILog *FPrevious = nullptr;
};

} // namespace velmora
