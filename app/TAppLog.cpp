#include "TAppLog.h"

#include <QThread>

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
    // The time is the moment of the event, also when the line is written a little later.
    const QString Line = TLogFile::FormatLine(Text);
    if (QThread::currentThread() != FHome.thread()) {
        QMetaObject::invokeMethod(&FHome, [this, Text, Line] { Deliver(Text, Line); }, Qt::QueuedConnection);
        return;
    }
    Deliver(Text, Line);
}

void TAppLog::Deliver(const QString &Text, const QString &Line)
{
    FFile.Append(Line);
    if (FShowLine)
        FShowLine(Text, Line);
}

} // namespace velmora
