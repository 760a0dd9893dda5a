#pragma once

#include "IStreamListHost.h"
#include "TLongRun.h"
#include "TStreamListModel.h"

#include <functional>

namespace velmora {

// A host for tool windows without a main window: direct mode (a window opened on files named on
// the command line) and tests. It keeps its own stream list, loads entries the way the main
// window does, and sends log lines to the program's log (or to a function set for it).
class TPlainStreamListHost final : public IStreamListHost
{
public:
    TPlainStreamListHost() = default;

    void Log(const QString &Text, bool Debug = false) override;
    // Every entry: there is no selection without a list on screen.
    QStringList StreamNames(bool SelectedOnly) const override;
    TStreamList &Streams() override { return FModel.StreamList(); }
    bool AddFileToList(const QString &FileName) override;
    void UpdateAllStreamListItems() override { FModel.SetAllItemData(); }
    // No list is on screen, so no entry picture is made.
    bool GetCoverArtForStream(TStreamItem *StreamItem) override;
    bool RenameEntry(const QString &OldName, const QString &NewName) override;
    TLongRuns &LongRuns() override { return FLongRuns; }

    TStreamListModel &Model() { return FModel; }
    // Lines go here instead of the program's log when set.
    std::function<void(const QString &Text)> OnLog;

private:
    TStreamListModel FModel;
    TLongRuns FLongRuns;
};

} // namespace velmora
