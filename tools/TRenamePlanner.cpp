/*
 * Decides what a rename does to each file without moving anything. PlanFile turns one loaded
 * document into a step: a refusal when the tags are unreadable or missing, the template's name
 * when that name is allowed, or an unchanged step when that name is the file's own.
 * ResolveCollision moves a rename step onto a free numbered name, asking only a Taken predicate.
 * Plan chains both over a batch and keeps its own record of names given and freed, so the preview
 * meets the same collisions the run will. The static line builders give the log text that
 * TRenameRun uses too.
 */
#include "TRenamePlanner.h"

#include "MKVResultCodes.h"
#include "RenameTemplate.h"
#include "TMKVTags.h"

#include <QFileInfo>

namespace velmora {

namespace {

// Wraps the one-line form of a name in single quotes for the log lines below.
QString Quoted(const QString &Name)
{
    return QLatin1Char('\'') + OneLineFileName(Name) + QLatin1Char('\'');
}

// A name counts as present also when it is a dangling symbolic link: the move would meet it.
bool NameOnDisk(const QString &Path)
{
    // exists() follows a link to its target, so a link whose target is gone reports false;
    // isSymLink() still sees the link itself.
    const QFileInfo Info(Path);
    return Info.exists() || Info.isSymLink();
}

} // namespace

TRenameStep TRenamePlanner::PlanFile(const QString &FileName, const TMKVTags &Tags, int LoadResult) const
{
    TRenameStep Step;
    Step.OldName = FileName;
    // Starts as a failure, so each early return below leaves the file's name as it is.
    Step.Kind = TRenameStep::rsFailed;
    // A document that could not be read holds no tags although the file may hold many: a name
    // made from it would throw the real name away for an empty one.
    if (Tags.LoadFailed || (LoadResult != mkvrcSuccess && LoadResult != mkvrcWarning)) {
        Step.LogLine = QStringLiteral("Error while renaming file: ") + Quoted(FileName) +
                       QStringLiteral(" - its tags could not be read (") + ResultCodeToText(LoadResult) +
                       QStringLiteral("), skipped.");
        return Step;
    }
    // With SkipFilesWithoutTags off, a file without tags goes on to the template like any other.
    if (FOptions.SkipFilesWithoutTags && Tags.Tags.empty()) {
        Step.LogLine = QStringLiteral("Error while renaming file: ") + Quoted(FileName) +
                       QStringLiteral(" - no MKV tags found in file, skipped.");
        return Step;
    }
    QString Folder;
    QString NamePart;
    QString Extension;
    SplitFileName(FileName, Folder, NamePart, Extension);
    const QString NewPart = ChangeFileName(FOptions, NamePart, Tags);
    Step.NewName = Folder + NewPart + Extension;
    // The check judges only the new name part and extension; NewName is set first so the log line
    // can show the refused name.
    const QString Reason = UnsafeFileNameReason(NewPart, Extension);
    if (!Reason.isEmpty()) {
        Step.LogLine = UnsafeLine(FileName, Step.NewName, Reason);
        return Step;
    }
    // An exact, case-sensitive comparison of full paths, so a name that differs only in letter
    // case still counts as a rename.
    if (Step.NewName == FileName) {
        Step.Kind = TRenameStep::rsUnchanged;
        Step.LogLine = UnchangedLine(FileName);
        return Step;
    }
    Step.Kind = TRenameStep::rsRename;
    return Step;
}

QString TRenamePlanner::NumberedName(const QString &NewName, int Number) const
{
    QString Folder;
    QString NamePart;
    QString Extension;
    SplitFileName(NewName, Folder, NamePart, Extension);
    // With Padding 2 and Number 3, "/m/A.mkv" becomes "/m/A (03).mkv", given the leading-zero
    // padding the options describe.
    return Folder + NamePart + QStringLiteral(" (") + PadRenameNumber(QString::number(Number), FOptions.Padding) +
           QLatin1Char(')') + Extension;
}

void TRenamePlanner::ResolveCollision(TRenameStep &Step, const std::function<bool(const QString &)> &Taken) const
{
    // Steps that are not renames, and targets that are free, pass through unchanged.
    if (Step.Kind != TRenameStep::rsRename || !Taken(Step.NewName))
        return;
    if (FOptions.SkipIfExists) {
        Step.Kind = TRenameStep::rsFailed;
        Step.LogLine = ExistsLine(Step.OldName, Step.NewName);
        return;
    }
    // Numbers count up from 1 and the first free candidate wins; after MaxNumber tries the step
    // fails.
    for (int Number = 1; Number <= MaxNumber; ++Number) {
        const QString Candidate = NumberedName(Step.NewName, Number);
        if (Candidate == Step.OldName) {
            // The file already carries the numbered form of its name: a second run changes nothing.
            Step.Kind = TRenameStep::rsUnchanged;
            Step.NewName = Candidate;
            Step.LogLine = UnchangedLine(Step.OldName);
            return;
        }
        // Adding the suffix can turn an allowed name into a refused one, so each candidate is
        // checked again and the first refusal ends the search.
        const QString Reason = PathUnsafeReason(Candidate);
        if (!Reason.isEmpty()) {
            Step.Kind = TRenameStep::rsFailed;
            Step.LogLine = UnsafeLine(Step.OldName, Candidate, Reason);
            Step.NewName = Candidate;
            return;
        }
        if (!Taken(Candidate)) {
            Step.NewName = Candidate;
            return;
        }
    }
    // Reached only when all MaxNumber candidates were taken; NewName keeps the template's name for
    // the log.
    Step.Kind = TRenameStep::rsFailed;
    Step.LogLine = FailedLine(Step.OldName, Step.NewName, QStringLiteral("no free numbered name"));
}

QList<TRenameStep> TRenamePlanner::Plan(const QStringList &FileNames, const TDocumentSource &Documents) const
{
    QList<TRenameStep> Steps;
    QSet<QString> Claimed;
    QSet<QString> Vacated;
    // Example: files b.mkv and a.mkv, planned as b to c and a to b. The first step vacates b.mkv,
    // so the second step gets b.mkv free although it is still on disk. Claimed is tested first, so
    // a name vacated and then given again stays taken.
    const auto Taken = [&](const QString &Name) {
        return Claimed.contains(Name) || (!Vacated.contains(Name) && NameOnDisk(Name));
    };
    for (const QString &FileName : FileNames) {
        int LoadResult = mkvrcNotReached;
        const TMKVTags &Tags = Documents(FileName, LoadResult);
        TRenameStep Step = PlanFile(FileName, Tags, LoadResult);
        ResolveCollision(Step, Taken);
        // Only a step that still renames after collision handling claims its new name and frees
        // its old one, and only such a step gets the success line.
        if (Step.Kind == TRenameStep::rsRename) {
            Claimed.insert(Step.NewName);
            Vacated.insert(Step.OldName);
            Step.LogLine = SuccessLine(Step.OldName, Step.NewName);
        }
        Steps << Step;
    }
    return Steps;
}

// Splits off folder and extension so a numbered name is judged the same way PlanFile judges the
// template's name.
QString TRenamePlanner::PathUnsafeReason(const QString &Path)
{
    QString Folder;
    QString NamePart;
    QString Extension;
    SplitFileName(Path, Folder, NamePart, Extension);
    return UnsafeFileNameReason(NamePart, Extension);
}

QString TRenamePlanner::ExistsLine(const QString &OldName, const QString &NewName)
{
    return QStringLiteral("Error while renaming file: ") + Quoted(OldName) + QStringLiteral(" to: ") + Quoted(NewName) +
           QStringLiteral(" - already exists, skipped.");
}

QString TRenamePlanner::UnsafeLine(const QString &OldName, const QString &NewName, const QString &Reason)
{
    return QStringLiteral("Error while renaming file: ") + Quoted(OldName) + QStringLiteral(" to: ") + Quoted(NewName) +
           QStringLiteral(" - ") + Reason + QStringLiteral(", skipped.");
}

QString TRenamePlanner::FailedLine(const QString &OldName, const QString &NewName, const QString &Reason)
{
    QString Line = QStringLiteral("Error while renaming file: ") + Quoted(OldName) + QStringLiteral(" to: ") +
                   Quoted(NewName) + QLatin1Char('.');
    // With an empty reason the line ends at the period.
    if (!Reason.isEmpty())
        Line += QLatin1Char(' ') + Reason;
    return Line;
}

QString TRenamePlanner::SuccessLine(const QString &OldName, const QString &NewName)
{
    return QStringLiteral("Successfully renamed file: ") + Quoted(OldName) + QStringLiteral(" to: ") + Quoted(NewName) +
           QLatin1Char('.');
}

QString TRenamePlanner::UnchangedLine(const QString &OldName)
{
    return QStringLiteral("File name already right: ") + Quoted(OldName) + QStringLiteral(", left as it is.");
}

QString TRenamePlanner::CountLine(int Renamed, int Failed)
{
    // For 5 renamed and 1 failed this gives "Renamed 5 files, failed: 1."; unchanged files are in
    // neither count.
    return QStringLiteral("Renamed %1 files, failed: %2.").arg(Renamed).arg(Failed);
}

} // namespace velmora
