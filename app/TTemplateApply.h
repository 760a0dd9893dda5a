#pragma once

#include "TMKVTagBase.h"
#include "TSettingsValues.h"

#include <QString>

#include <functional>
#include <optional>

namespace velmora {

class IStreamListHost;
class TMKVTags;
struct TToolResult;

// How a run ended.
struct TTemplateApplySummary
{
    int Done = 0;
    int Failed = 0;
    // The run reached the files (false when it was refused, declined, or its template unreadable).
    bool Ran = false;
};

// Merges the tags of a template file (any Matroska file; only its tags count) into every selected
// entry's file. Widget-free: it asks the user through IDialogs and the merge question callback,
// and reaches the list only through the host, so the main window and tests run the same code.
//
// The template is read once, before any file is touched; when it cannot be read the run stops
// with an error box and no file changes. Each file is merged in a document of its own, loaded
// from the file just before: a file whose load fails is counted as failed and never written, and
// the entry's own document is reloaded only after its file was written, so a failure leaves the
// entry as it was. The run holds the host's long run and lets events happen between files; the
// entries are looked up again by name afterwards, and one that left the list is skipped.
class TTemplateApply
{
public:
    explicit TTemplateApply(IStreamListHost &Host) : FHost(Host) {}

    // Shows the merge question with the remembered choice of Settings. Answers false when it was
    // not confirmed with OK; otherwise it has written the answer into Settings. Without it a run
    // goes on only with a remembered choice.
    std::function<bool(TSettingsValues &Settings)> AskMergeMode;

    TTemplateApplySummary Run();

    static QString DialogTitle() { return QStringLiteral("Apply MKV template file..."); }

private:
    struct TFileOutcome
    {
        int Code = 0;
        QString Exception; // set when the file's step ended by an exception
        bool Written = false;
    };

    std::optional<TMKVMergeMode> ChooseMergeMode();
    TFileOutcome ApplyToFile(const QString &FileName, bool IsVideo, const TMKVTags &Template,
                             TMKVMergeMode MergeMode, TToolResult &Run) const;

    IStreamListHost &FHost;
};

} // namespace velmora
