#pragma once

#include <QObject>
#include <QString>

namespace velmora {

// The numbers by which workers' reports are known in logs and in the documentation of the
// windows that take them.
constexpr int WM_QUICKSEARCH_PROGRESS = 1246;
constexpr int WM_QUICKSEARCH_MATCH = 1247;
constexpr int WM_STATUS_MESSAGE = 1248;
constexpr int WM_QUICKSEARCH_FINISHED = 1249;
constexpr int WM_LOG_MESSAGE = 1250;
constexpr int WM_VIDEO_THUMBNAIL_LOADED = 4318;

// What a worker tells the window it works for. The worker owns this object and emits from its
// own thread; the window connects its handlers, and Qt queues each report to the window's thread.
// Reports carry values, so nothing is left to free; a report still queued when the window goes is
// dropped with the window's connections, never delivered to freed memory. The worker must outlive
// its last emit (its owner stops and waits for it before freeing it).
class TWorkerReports : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void QuickSearchProgress(qint64 Progress, qint64 Total); // WM_QUICKSEARCH_PROGRESS
    void QuickSearchMatch(const QString &FileName);         // WM_QUICKSEARCH_MATCH
    void StatusMessage(const QString &Status);              // WM_STATUS_MESSAGE
    void QuickSearchFinished();                             // WM_QUICKSEARCH_FINISHED
    void LogMessage(const QString &Event, bool Debug);      // WM_LOG_MESSAGE
};

} // namespace velmora
