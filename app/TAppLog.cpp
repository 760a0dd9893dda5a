#include "TAppLog.h"

namespace velmora {

TAppLog::TAppLog(const QString &FileName) : FFile(FileName)
{
    FPrevious = ILog::SetCurrent(this);
}

TAppLog::~TAppLog()
{
    ILog::SetCurrent(FPrevious);
}

void TAppLog::Log(const QString &Text, bool Debug)
{
    Q_UNUSED(Debug); // kept for callers; every line is written alike
    const QString Line = TLogFile::FormatLine(Text);
    FFile.Append(Line);
    if (FShowLine)
        FShowLine(Text, Line);
}

} // namespace velmora
