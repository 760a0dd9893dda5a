/*
 * Carries out a rename on disk, one file at a time. Run loads each file's tags, lets the planner
 * decide the step and hands it to Perform, then counts, logs and reports the outcome through the
 * callbacks. Perform asks the disk through RenameNoReplace rather than relying on an earlier plan,
 * and moves on to numbered names while the target exists.
 */
#include "TRenameRun.h"

#include "MKVResultCodes.h"
#include "TMKVTags.h"

namespace velmora {

void TRenameRun::Log(const QString &Line)
{
    if (OnLog)
        OnLog(Line);
}

void TRenameRun::Perform(TRenameStep &Step)
{
    if (Step.Kind != TRenameStep::rsRename)
        return;
    const QString Wanted = Step.NewName;
    const bool SkipIfExists = FPlanner.Options().SkipIfExists;
    // Number 0 tries the template's name itself; 1 to MaxNumber try its numbered forms.
    for (int Number = 0; Number <= TRenamePlanner::MaxNumber; ++Number) {
        const QString Candidate = Number == 0 ? Wanted : FPlanner.NumberedName(Wanted, Number);
        if (Candidate == Step.OldName) {
            Step.Kind = TRenameStep::rsUnchanged;
            Step.NewName = Candidate;
            Step.LogLine = TRenamePlanner::UnchangedLine(Step.OldName);
            return;
        }
        // PlanFile already checked the plain name, so only the numbered forms need the check.
        if (Number > 0) {
            const QString Reason = TRenamePlanner::PathUnsafeReason(Candidate);
            if (!Reason.isEmpty()) {
                Step.Kind = TRenameStep::rsFailed;
                Step.NewName = Candidate;
                Step.LogLine = TRenamePlanner::UnsafeLine(Step.OldName, Candidate, Reason);
                return;
            }
        }
        if (BeforeRename)
            BeforeRename(Step.OldName, Candidate);
        QString ErrorText;
        switch (RenameNoReplace(Step.OldName, Candidate, &ErrorText, Method)) {
        case TRenameOutcome::Renamed:
            Step.NewName = Candidate;
            Step.LogLine = TRenamePlanner::SuccessLine(Step.OldName, Candidate);
            return;
        case TRenameOutcome::Exists:
            if (SkipIfExists) {
                Step.Kind = TRenameStep::rsFailed;
                Step.NewName = Candidate;
                Step.LogLine = TRenamePlanner::ExistsLine(Step.OldName, Candidate);
                return;
            }
            // Leaves the switch so that the loop tries the next number.
            break;
        case TRenameOutcome::Failed:
            Step.Kind = TRenameStep::rsFailed;
            Step.NewName = Candidate;
            Step.LogLine = TRenamePlanner::FailedLine(Step.OldName, Candidate, ErrorText);
            return;
        }
    }
    // Every candidate existed; the log names the template's name, not the last number tried.
    Step.Kind = TRenameStep::rsFailed;
    Step.LogLine = TRenamePlanner::FailedLine(Step.OldName, Wanted, QStringLiteral("no free numbered name"));
}

void TRenameRun::Run(const QStringList &FileNames)
{
    const int Maximum = int(FileNames.size());
    for (int Index = 0; Index < Maximum; ++Index) {
        // Checked only between files, so a file already begun is finished; after a stop the count
        // line below is still logged.
        if (Cancelled && Cancelled()) {
            Stopped = true;
            Log(QStringLiteral("Renaming stopped by the user."));
            break;
        }
        const QString &FileName = FileNames.at(Index);
        TRenameStep Step;
        {
            TMKVTags Tags;
            const int LoadResult = Tags.LoadFromFile(FileName, false);
            Step = FPlanner.PlanFile(FileName, Tags, LoadResult);
        }
        Perform(Step);
        switch (Step.Kind) {
        case TRenameStep::rsRename: ++Renamed; break;
        case TRenameStep::rsUnchanged: ++Unchanged; break;
        case TRenameStep::rsFailed: ++Failed; break;
        }
        Log(Step.LogLine);
        if (Step.Kind == TRenameStep::rsRename && OnRenamed)
            OnRenamed(Step.OldName, Step.NewName);
        Steps << Step;
        // Reports the files done so far, for example 3 and 10 after the third of ten files.
        if (OnProgress)
            OnProgress(Index + 1, Maximum);
    }
    Log(TRenamePlanner::CountLine(Renamed, Failed));
}

} // namespace velmora
