#pragma once

#include "TMKVTagBase.h"

#include <QString>

#include <functional>

namespace velmora {

class IStreamListHost;

enum class TBatchTagOperation { RemoveAllTags, RemoveDuplicateTags, UnifySameTargets, SortRootTags };

// How a run ended. Total counts only changes that reached the file.
struct TBatchTagSummary
{
    int Done = 0;
    int Failed = 0;
    int Total = 0;
    // The run went through its files (false when it was refused or declined before the first).
    bool Ran = false;
    bool Aborted = false;
};

// The four tag commands that work through the selected entries one file at a time: remove all
// tags, remove duplicate tags, unify root tags of the same targets, sort root tags by target.
// Widget-free: it talks to the user only through IDialogs and the duplicate-options callback, and
// to the list only through the host, so the same run serves the main window and tests.
//
// A run holds the host's long run for as long as it works on files: the list cannot lose entries
// under it and a second run is refused. Events are processed between files, and each entry is
// looked up again by name afterwards: one that left the list meanwhile is skipped. Every file is
// changed through a document of its own; the entry's document is only reloaded from the file
// after a successful write, so unsaved edits elsewhere never reach the file.
class TBatchTagOperations
{
public:
    explicit TBatchTagOperations(IStreamListHost &Host) : FHost(Host) {}

    // Shows the duplicate options; answers false when the user did not confirm with OK, else
    // fills IgnoreTypes. Without it the duplicate operation never runs.
    std::function<bool(TMKVDuplicateIgnoreTypes &IgnoreTypes)> AskDuplicateOptions;
    // Called when the user agreed to work on every entry because none was selected, so the
    // window can show them selected. Optional.
    std::function<void()> OnSelectAll;

    TBatchTagSummary Run(TBatchTagOperation Operation);

private:
    struct TFileOutcome;

    TFileOutcome RunFileStep(TBatchTagOperation Operation, const QString &FileName,
                             TMKVDuplicateIgnoreTypes IgnoreTypes) const;

    IStreamListHost &FHost;
};

} // namespace velmora
