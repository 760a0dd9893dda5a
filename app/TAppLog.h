#pragma once

#include "ILog.h"
#include "TLogFile.h"

#include <functional>

namespace velmora {

// The application's log: every line goes to the per-run log file, then to the main window
// (status label, log window) when one has attached itself.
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
    TLogFile FFile;
    TShowLine FShowLine;
    ILog *FPrevious = nullptr;
};

} // namespace velmora
