#pragma once

#include "RenameNoReplace.h"
#include "TRenamePlanner.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace velmora {

// The rename of a list of files: each file's tags are loaded once (no media facts), its step is
// planned and then performed on disk, where RENAME_NOREPLACE has the last word on collisions.
// Every per-file failure is logged and counted and the run goes on; the count line closes it.
// Widget-free: the dialog and direct mode hand in the log, progress, Stop and list updates.
class TRenameRun
{
public:
    explicit TRenameRun(TRenameOptions Options) : FPlanner(std::move(Options)) {}

    std::function<void(const QString &Line)> OnLog;
    // After each file: files done, files in all.
    std::function<void(int Position, int Maximum)> OnProgress;
    // Looked at before each file; true ends the run there.
    std::function<bool()> Cancelled;
    // A file was renamed: the list entry, its document and the last list follow it.
    std::function<void(const QString &OldName, const QString &NewName)> OnRenamed;
    // Called right before each move is tried, with the name it will take. Tests create that
    // name here to stand for another program doing so between plan and move.
    std::function<void(const QString &OldName, const QString &Target)> BeforeRename;
    TRenameMethod Method = TRenameMethod::Auto;

    void Run(const QStringList &FileNames);
    // Performs a rsRename step: the move to its NewName, on to the next number where that name
    // turns out taken ("Append number") or a failure ("Skip file"). The step tells the outcome.
    void Perform(TRenameStep &Step);

    const TRenamePlanner &Planner() const { return FPlanner; }

    int Renamed = 0;
    int Failed = 0;
    int Unchanged = 0;
    bool Stopped = false;
    QList<TRenameStep> Steps;

private:
    void Log(const QString &Line);

    TRenamePlanner FPlanner;
};

} // namespace velmora
