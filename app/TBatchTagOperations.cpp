/*
 * Runs one of four tag commands over the chosen list entries, one file at a time, and reports a
 * summary. Run asks its questions first and only then takes the long-run guard. It loops over the
 * names, checks that each is still listed, and hands it to RunFileStep. RunFileStep returns a
 * TFileOutcome (unchanged, written or failed) that Run turns into log lines, error boxes, counters
 * and a reload of the entry.
 */
#include "TBatchTagOperations.h"

#include "IDialogs.h"
#include "IStreamListHost.h"
#include "LoadStreamItem.h"
#include "MKVResultCodes.h"
#include "MKVToolCommands.h"
#include "TFileTime.h"
#include "TLongRun.h"
#include "TMKVTags.h"
#include "TStreamList.h"
#include "ToolFailureText.h"

#include <QCoreApplication>

#include <exception>

namespace velmora {

namespace {

// What the user reads of one operation. Error texts are "Error while " + What + ": ".
struct TBatchTagTexts
{
    // The question asked when nothing is selected.
    QString NothingSelected;
    // Log prefix written before each file, followed by its name.
    QString Working;
    QString What;
    QString Aborted;
    // Start of the refusal logged when another long run is active.
    QString Busy;
};

// The four text sets are built once, on first use. SortRootTags, and any value outside the enum,
// get the sort texts.
const TBatchTagTexts &TextsOf(TBatchTagOperation Operation)
{
    static const TBatchTagTexts RemoveAll{
        QStringLiteral("No files are selected. Do you wish to remove all tags from all files on the list?"),
        QStringLiteral("Removing all MKV tags from file: "),
        QStringLiteral("removing all MKV tags from file"),
        QStringLiteral("Remove all tags from files aborted."),
        QStringLiteral("Removing all tags")};
    static const TBatchTagTexts Duplicates{
        QStringLiteral("No files are selected. Do you wish to remove duplicate tags in all files on the list?"),
        QStringLiteral("Removing duplicate tags in file: "),
        QStringLiteral("removing duplicate tags in file"),
        QStringLiteral("Remove duplicate tags in files aborted."),
        QStringLiteral("Removing duplicate tags")};
    static const TBatchTagTexts Unify{
        QStringLiteral("No files are selected. Do you wish to unify same tag targets for all tags in all files on the "
                       "list?"),
        QStringLiteral("Unifying same tag targets in file: "),
        QStringLiteral("unifying same tag targets in file"),
        QStringLiteral("Unify same tag targets in files aborted."),
        QStringLiteral("Unifying same tag targets")};
    static const TBatchTagTexts Sort{
        QStringLiteral("No files are selected. Do you wish to sort all root tags by target for all tags in all files on "
                       "the list?"),
        QStringLiteral("Sorting all root tags by target in file: "),
        QStringLiteral("sorting all root tags by target in file"),
        QStringLiteral("Sort all root tags by target in files aborted."),
        QStringLiteral("Sorting root tags")};
    switch (Operation) {
    case TBatchTagOperation::RemoveAllTags: return RemoveAll;
    case TBatchTagOperation::RemoveDuplicateTags: return Duplicates;
    case TBatchTagOperation::UnifySameTargets: return Unify;
    case TBatchTagOperation::SortRootTags: break;
    }
    return Sort;
}

QString SuccessLine(TBatchTagOperation Operation, int Count, const QString &FileName)
{
    switch (Operation) {
    case TBatchTagOperation::RemoveAllTags:
        return QStringLiteral("Successfully removed all MKV tags from file: ") + FileName;
    case TBatchTagOperation::RemoveDuplicateTags:
        // Only the duplicate and unify lines carry the count RunFileStep returned.
        return QStringLiteral("Successfully removed %1 duplicate tags in file: ").arg(Count) + FileName;
    case TBatchTagOperation::UnifySameTargets:
        return QStringLiteral("Successfully unified %1 same tag targets in file: ").arg(Count) + FileName;
    case TBatchTagOperation::SortRootTags: break;
    }
    return QStringLiteral("Successfully sorted all root tags by target in file: ") + FileName;
}

QString SummaryLine(TBatchTagOperation Operation, const TBatchTagSummary &S)
{
    // For example Done 3 with Failed 0 gives "3 file(s).", while Done 3 with Failed 1 gives "3
    // file(s), 1 failed.".
    const QString Files = S.Failed == 0 ? QStringLiteral("%1 file(s).").arg(S.Done)
                                        : QStringLiteral("%1 file(s), %2 failed.").arg(S.Done).arg(S.Failed);
    switch (Operation) {
    case TBatchTagOperation::RemoveAllTags: return QStringLiteral("Successfully removed all tags from ") + Files;
    case TBatchTagOperation::RemoveDuplicateTags:
        return QStringLiteral("Successfully removed duplicate tags in ") + Files +
               QStringLiteral(" Total tags deleted: %1").arg(S.Total);
    case TBatchTagOperation::UnifySameTargets:
        return QStringLiteral("Successfully unified same tag targets in ") + Files +
               QStringLiteral(" Total root tags unified: %1").arg(S.Total);
    case TBatchTagOperation::SortRootTags: break;
    }
    return QStringLiteral("Successfully sorted all root tags by target in ") + Files;
}

// A log line stays one line whatever a file name or an exception's text holds.
QString OneLine(QString Text)
{
    // For example "a\r\nb" becomes "a\\r\\nb", written as the visible characters backslash-r and
    // backslash-n.
    Text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    Text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return Text;
}

} // namespace

struct TBatchTagOperations::TFileOutcome
{
    // Unchanged means the file loaded but nothing needed writing, so no save ran and no counter
    // moves.
    enum TKind { Unchanged, Written, Failed };
    TKind Kind = Unchanged;
    int Count = 0;
    // Read only when Kind is Failed and Exception is null.
    int Code = mkvrcSuccess;
    // Tool name and output of the failing mkv tool run, used for the log line and the error box.
    TToolResult Run;
    QString Exception; // set when the step ended by an exception instead of a result code
};

TBatchTagSummary TBatchTagOperations::Run(TBatchTagOperation Operation)
{
    TBatchTagSummary Summary;
    const TBatchTagTexts &Texts = TextsOf(Operation);
    const QString Refused = Texts.Busy + QStringLiteral(" is not possible while files are being processed.");
    // Checked before any question, so a busy program refuses at once instead of after the user has
    // answered.
    if (FHost.LongRuns().Running()) {
        FHost.Log(Refused);
        return Summary;
    }
    IDialogs &Dialogs = IDialogs::Current();

    // The selected entries first. Cancel on the question below leaves Names empty.
    QStringList Names = FHost.StreamNames(true);
    if (Names.isEmpty() &&
        Dialogs.Confirmation(Texts.NothingSelected, IDialogs::dbYes | IDialogs::dbCancel) == IDialogs::dbYes) {
        Names = FHost.StreamNames(false);
        if (OnSelectAll)
            OnSelectAll();
    }

    // Stays 0 unless the duplicate options callback fills it. Only RemoveDuplicateTags reads it.
    TMKVDuplicateIgnoreTypes IgnoreTypes = 0;
    if (Operation == TBatchTagOperation::RemoveAllTags) {
        const QString Question = QStringLiteral("Are you sure you want to permanently remove all tags from %1 file(s)?")
                                     .arg(Names.size());
        // Anything but Yes ends the run with Ran still false.
        if (Dialogs.Confirmation(Question, IDialogs::dbYes | IDialogs::dbCancel) != IDialogs::dbYes)
            return Summary;
    } else if (Operation == TBatchTagOperation::RemoveDuplicateTags) {
        if (!AskDuplicateOptions || !AskDuplicateOptions(IgnoreTypes)) {
            // The list items are refreshed even when the options are declined.
            FHost.UpdateAllStreamListItems();
            return Summary;
        }
    }

    // Taken only now, so the questions above are not asked under a busy cursor. A modal question
    // lets timers run, so another run may have begun meanwhile.
    TLongRun Guard(FHost.LongRuns());
    // Guard is a local, so every return below leaves its scope with the summary built so far.
    if (!Guard.Started()) {
        FHost.Log(Refused);
        return Summary;
    }
    // Set before the loop, so a run with zero names still counts as run and logs its summary.
    Summary.Ran = true;
    const qint64 Count = Names.size();
    Guard.SetProgress(0, Count);

    for (qint64 i = 0; i < Count; ++i) {
        // Stop ends the run between two files, as Abort in an error box does: a user with hundreds
        // of files selected must not have to wait for a failure to get out.
        if (Guard.Cancelled()) {
            FHost.Log(Texts.Aborted);
            FHost.UpdateAllStreamListItems();
            Summary.Aborted = true;
            return Summary;
        }
        // Names is a local copy that the loop never changes, so this reference stays valid across
        // processEvents.
        const QString &FileName = Names.at(i);
        FHost.Log(Texts.Working + FileName);
        // Lets the log line appear before the file work starts.
        QCoreApplication::processEvents();
        // Events may have taken the entry out of the list (a window that renamed its file): such a
        // file is no longer the user's choice and is left alone.
        if (FHost.Streams().Find(FileName)) {
            const TFileOutcome Outcome = RunFileStep(Operation, FileName, IgnoreTypes);
            if (Outcome.Kind == TFileOutcome::Written) {
                // Done counts only written files; a file that needed no change adds nothing.
                ++Summary.Done;
                Summary.Total += Outcome.Count;
                FHost.Log(SuccessLine(Operation, Outcome.Count, FileName));
                // The window gets its turn between the write and the reload, so no stretch
                // without events is longer than the runs of one of the two.
                QCoreApplication::processEvents();
                // Reloads only after a write, so an entry whose file was left alone keeps its
                // document.
                ReloadEntryAfterWrite(FHost, FileName);
            } else if (Outcome.Kind == TFileOutcome::Failed) {
                ++Summary.Failed;
                // The exception text takes the place of the code's text when the step threw.
                const QString Reason =
                    Outcome.Exception.isNull() ? ResultCodeToText(Outcome.Code) : Outcome.Exception;
                QString Box = QStringLiteral("Error while ") + Texts.What + QStringLiteral(": ") + FileName +
                              QStringLiteral("\r\n") + Reason;
                if (Outcome.Exception.isNull()) {
                    // The tool's own output goes into the box only when a result code, not an
                    // exception, ended the step.
                    FHost.Log(ToolFailureText(Texts.What, FileName, Outcome.Code, Outcome.Run));
                    if (!Outcome.Run.Output.isEmpty())
                        Box += QStringLiteral("\r\n") + Outcome.Run.ToolName + QStringLiteral(" said: ") +
                               Outcome.Run.Output.trimmed();
                } else {
                    // Exception texts may hold line breaks, so OneLine keeps the log entry on one
                    // line.
                    FHost.Log(OneLine(QStringLiteral("Error while ") + Texts.What + QStringLiteral(": ") + FileName +
                                      QStringLiteral(", ") + Outcome.Exception));
                }
                // Cancel in the error box moves on to the next file; only Abort ends the run.
                if (Dialogs.Error(Box, IDialogs::dbCancel | IDialogs::dbAbort) == IDialogs::dbAbort) {
                    FHost.Log(Texts.Aborted);
                    FHost.UpdateAllStreamListItems();
                    Summary.Aborted = true;
                    return Summary;
                }
            }
        }
        // Skipped and failed files advance the progress too: after file i it reads i + 1 of Count.
        Guard.SetProgress(i + 1, Count);
        QCoreApplication::processEvents();
    }

    FHost.Log(SummaryLine(Operation, Summary));
    FHost.UpdateAllStreamListItems();
    return Summary;
}

TBatchTagOperations::TFileOutcome TBatchTagOperations::RunFileStep(TBatchTagOperation Operation,
                                                                   const QString &FileName,
                                                                   TMKVDuplicateIgnoreTypes IgnoreTypes) const
{
    TFileOutcome Outcome;
    // Captures Outcome by reference and returns a copy, so "return Fail(...)" ends the step with
    // the failure filled in.
    const auto Fail = [&Outcome](int Code, const TToolResult &Run) {
        Outcome.Kind = TFileOutcome::Failed;
        Outcome.Code = Code;
        Outcome.Run = Run;
        return Outcome;
    };
    try {
        if (Operation == TBatchTagOperation::RemoveAllTags) {
            TToolResult Run;
            // Removing all tags goes straight to the file through DeleteAllTagsFromFile, without
            // loading a document; the date flag is passed along.
            const int Code = DeleteAllTagsFromFile(FileName, PreserveFileDateTimeDefault.load(), Run);
            if (!ToolRunSucceeded(Code))
                return Fail(Code, Run);
            Outcome.Kind = TFileOutcome::Written;
            return Outcome;
        }

        // The file's time is read before anything touches the file, and put back only after a save
        // that went through.
        TFileTime Before;
        // Only the duplicate operation keeps the file time on this path. Unify and sort leave
        // Before invalid.
        if (Operation == TBatchTagOperation::RemoveDuplicateTags && PreserveFileDateTimeDefault.load())
            Before = TFileTime::Of(FileName);

        TMKVTags Document;
        const int Loaded = Document.LoadFromFile(FileName, false);
        // A load error fails the step with the document's last tool run.
        if (Loaded != mkvrcSuccess)
            return Fail(Loaded, Document.LastToolRun);

        switch (Operation) {
        case TBatchTagOperation::RemoveDuplicateTags:
            Outcome.Count = Document.DeleteAllDuplicateTags(IgnoreTypes);
            break;
        case TBatchTagOperation::UnifySameTargets: Outcome.Count = Document.UnifySameTargets(); break;
        case TBatchTagOperation::SortRootTags: Document.SortByTarget(); break;
        case TBatchTagOperation::RemoveAllTags: break;
        }
        // A count of 0 or less means nothing to save, so Kind stays Unchanged. Sorting returns no
        // count and always saves.
        if (Operation != TBatchTagOperation::SortRootTags && Outcome.Count <= 0)
            return Outcome;

        const int Saved = Document.SaveToFile(FileName);
        if (!ToolRunSucceeded(Saved))
            return Fail(Saved, Document.LastToolRun);
        // Before is valid only when it was read above, so the time is put back only after a save
        // that went through.
        if (Before.IsValid())
            Before.ApplyTo(FileName);
        Outcome.Kind = TFileOutcome::Written;
        return Outcome;
    } catch (const std::exception &Error) {
        // Converted with the local 8-bit encoding.
        Outcome.Exception = QString::fromLocal8Bit(Error.what());
    } catch (...) {
        Outcome.Exception = QStringLiteral("unknown error");
    }
    // Both catch branches end here. Code keeps its default, and the non-null Exception tells Run
    // to use the text.
    Outcome.Kind = TFileOutcome::Failed;
    return Outcome;
}


} // namespace velmora
