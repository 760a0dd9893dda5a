#pragma once

#include "TWorkerReports.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QThread;

namespace velmora {

// The quick search: walks the search folders on a thread of its own and reports every Matroska
// file whose name, artist or main titles contain the search text, case aside. It only reads the
// file system and runs the tag tools through a document of its own; everything it finds or says
// reaches the window through Reports(), queued to the window's thread. Its owner connects the
// reports before Start(), and frees it only after it ended: the destructor asks it to stop and
// waits for it, so a running search never outlives the object it reports through.
class TQuickSearchThread
{
public:
    // The text and the folders are copied; nothing runs until Start().
    TQuickSearchThread(const QString &SearchString, bool CountFiles, const QStringList &Folders);
    ~TQuickSearchThread();
    TQuickSearchThread(const TQuickSearchThread &) = delete;
    TQuickSearchThread &operator=(const TQuickSearchThread &) = delete;

    TWorkerReports &Reports() { return FReports; }
    const QString &SearchString() const { return FSearchString; }

    void Start();
    // Asks the walk to end at the next folder or file; the run still reports its count and that
    // it finished.
    void Terminate() { FTerminated.store(true); }
    bool Terminated() const { return FTerminated.load(); }
    // Waits until the thread has ended (at once when it never started).
    void WaitFor();
    // True from just before the finished report is sent: the window can tell its own worker's
    // end from a late report of one it stopped before.
    bool Finished() const { return FFinished.load(); }
    qint64 Progress() const { return FProgress.load(); }

    // The whole run on the calling thread (the thread started by Start() runs this).
    void Execute();

    // ".mkv", ".mka", ".mks" and ".mk3d" in any letter case.
    static bool AcceptedExtension(const QString &FileName);

private:
    bool Examine(const QString &FileName) const;

    QString FSearchString;
    bool FCountFiles = true;
    QStringList FFolders;
    std::atomic<qint64> FProgress{0};
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    TWorkerReports FReports;
    std::unique_ptr<QThread> FThread;
};

} // namespace velmora
