/*
 * Keeps the four kinds of cover for the cover-art editor, with the picture each panel shows
 * (FShown) and the change pending for each kind (FPending), and writes those changes to the listed
 * files. OpenFiles reads only the first file's covers. Replace and Delete set a pending change and
 * reload that panel from it. ShownFile resolves a panel's file from the pending change first, then
 * from the first file's extracted copy. ApplyChanges passes the same four pending values to a
 * fresh TMKVCoverArts for each file in turn, logging every outcome and refreshing the list entry
 * of each saved file.
 */
#include "TCoverArtEditorModel.h"

#include "IDialogs.h"
#include "IStreamListHost.h"
#include "MKVResultCodes.h"
#include "MKVToolCommands.h"
#include "TFileIntake.h"
#include "TLongRun.h"
#include "TStreamItem.h"
#include "TStreamList.h"
#include "ToolFailureText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <exception>

namespace velmora {

namespace {

const QString ExtractTitle = QStringLiteral("Save album cover art picture as...");
// FileIntake::ToQtFilter turns these pipe-separated pairs into a Qt filter; ExtractClicked relies
// on the JPEG entry coming first and the PNG entry second.
const QString ExtractFilter = QStringLiteral("JPEG Pictures (*.jpg, *.jpeg)|*.jpg;*.jpeg|PNG Pictures (*.png)|*.png");
const QString ReplaceTitle = QStringLiteral("Add album cover art pictures...");
const QString ReplaceFilter = QStringLiteral("Suggested picture formats (*.jpg,*.jpeg,*.png)|*.jpg;*.jpeg;*.png|"
                                             "JPEG Pictures (*.jpg, *.jpeg)|*.jpg;*.jpeg|PNG Pictures (*.png)|*.png");

// Gives the stem of the proposed extract name; Landscape120 falls through to the final return, so
// any value outside the four cases also yields "Landscape120".
QString KindName(TMKVCoverArtType Kind)
{
    switch (Kind) {
    case mkvcatPortraitSquare600: return QStringLiteral("PortraitSquare600");
    case mkvcatPortraitSquare120: return QStringLiteral("PortraitSquare120");
    case mkvcatLandscape600: return QStringLiteral("Landscape600");
    case mkvcatLandscape120: break;
    }
    return QStringLiteral("Landscape120");
}

} // namespace

TCoverArtEditorModel::TCoverArtEditorModel(IStreamListHost &Host) : FHost(Host) {}

void TCoverArtEditorModel::OpenFiles(const QStringList &FileList)
{
    FileNames = FileList;
    // Clearing all four pending changes keeps a change made for the previous files from being
    // written into the new ones.
    FPending = {};
    MKVCoverArts.Clear();
    // With an empty list nothing is read, but the panels are still reloaded from the cleared
    // MKVCoverArts.
    if (!FileNames.isEmpty())
        MKVCoverArts.LoadFromFile(FileNames.first(), true);
    LoadCoverArts();
}

QString TCoverArtEditorModel::Caption() const
{
    const QString Start = QStringLiteral("Edit cover arts for ");
    // One file "movie.mkv" gives "Edit cover arts for movie.mkv"; three files give "Edit cover
    // arts for 3 files", and an empty list gives "0 files".
    if (FileNames.size() == 1)
        return Start + QFileInfo(FileNames.first()).fileName();
    return Start + QString::number(FileNames.size()) + QStringLiteral(" files");
}

void TCoverArtEditorModel::LoadCoverArts()
{
    for (const TMKVCoverArtType Kind : AllCoverArtTypes)
        LoadCoverArt(Kind, MKVCoverArts.ExtractedFile(Kind));
}

void TCoverArtEditorModel::LoadCoverArt(TMKVCoverArtType Kind, const QString &FileName)
{
    // at() throws std::out_of_range for a Kind outside the four array slots, here and in every
    // FShown or FPending lookup.
    FShown.at(Kind) = ReadCoverArtPicture(FileName);
}

QString TCoverArtEditorModel::WidthText(TMKVCoverArtType Kind) const
{
    const QImage &Picture = FShown.at(Kind).Picture;
    return Picture.isNull() ? QStringLiteral("Unknown") : QString::number(Picture.width());
}

QString TCoverArtEditorModel::HeightText(TMKVCoverArtType Kind) const
{
    const QImage &Picture = FShown.at(Kind).Picture;
    return Picture.isNull() ? QStringLiteral("Unknown") : QString::number(Picture.height());
}

bool TCoverArtEditorModel::HasChanges() const
{
    // A delete marker counts as a change just like a replacement path.
    for (const QString &Change : FPending) {
        if (!Change.isEmpty())
            return true;
    }
    return false;
}

QString TCoverArtEditorModel::ShownFile(TMKVCoverArtType Kind) const
{
    // The delete marker is checked first so a deleted kind reads as empty. Extract then refuses it
    // rather than writing the file's old cover.
    const QString &Change = FPending.at(Kind);
    if (Change == CoverArtDeleteMarker)
        return {};
    if (!Change.isEmpty())
        return Change;
    return MKVCoverArts.ExtractedFile(Kind);
}

QString TCoverArtEditorModel::ProposedExtractName(TMKVCoverArtType Kind) const
{
    // The extension follows the format of the picture shown, so a pending PNG replacement proposes
    // a PNG name even when the file's own cover is JPEG.
    return KindName(Kind) + CoverArtFormatExtension(FileFormat(Kind));
}

bool TCoverArtEditorModel::ExtractClicked(TMKVCoverArtType Kind, const QString &Folder)
{
    // With nothing shown there is nothing to write; the old cover must not come out instead.
    if (ShownFile(Kind).isEmpty())
        return false;
    const QString Filter = FileIntake::ToQtFilter(ExtractFilter);
    // Preselects the PNG entry for a PNG picture and the JPEG entry otherwise. QStringList::value
    // gives an empty string instead of failing if the split yields fewer entries.
    QString Selected = Filter.split(QStringLiteral(";;")).value(FileFormat(Kind) == CoverArtFormatPNG ? 1 : 0);
    const QString Target =
        IDialogs::Current().SaveFileWithFilter(ExtractTitle, Filter, Folder, ProposedExtractName(Kind), Selected);
    if (Target.isEmpty())
        return false;
    // Extract resolves ShownFile again, so the file written is whatever the panel shows at this
    // moment.
    return Extract(Kind, Target);
}

bool TCoverArtEditorModel::Extract(TMKVCoverArtType Kind, const QString &Target)
{
    const QString Source = ShownFile(Kind);
    if (Source.isEmpty() || Target.isEmpty())
        return false;
    QFile In(Source);
    // QSaveFile writes to a temporary file and replaces Target only on commit, so a failed copy
    // leaves an existing Target untouched.
    QSaveFile Out(Target);
    bool Written = In.open(QIODevice::ReadOnly) && Out.open(QIODevice::WriteOnly);
    if (Written) {
        const QByteArray Bytes = In.readAll();
        // Success needs a clean read, every byte written and a successful commit; any step failing
        // discards the temporary file.
        Written = In.error() == QFileDevice::NoError && Out.write(Bytes) == Bytes.size() && Out.commit();
    }
    if (!Written) {
        // The reader's error is reported when reading failed, otherwise the writer's.
        const QString Why = In.error() != QFileDevice::NoError ? In.errorString() : Out.errorString();
        const QString Text = QStringLiteral("Error while extracting cover art to: %1, %2").arg(Target, Why);
        FHost.Log(Text);
        IDialogs::Current().Warning(Text);
    }
    return Written;
}

bool TCoverArtEditorModel::ReplaceClicked(TMKVCoverArtType Kind, const QString &Folder)
{
    const QStringList Names =
        IDialogs::Current().OpenFiles(ReplaceTitle, FileIntake::ToQtFilter(ReplaceFilter), Folder, false);
    // Only the first name is used. A path that is not a regular file, such as a folder or a file
    // gone since the dialog, counts as cancelled.
    if (Names.isEmpty() || !QFileInfo(Names.first()).isFile())
        return false;
    Replace(Kind, Names.first());
    return true;
}

void TCoverArtEditorModel::Replace(TMKVCoverArtType Kind, const QString &PictureFile)
{
    // LoadCoverArt reads the picture at once, so the panel and its size labels show the
    // replacement before anything is saved.
    FPending.at(Kind) = PictureFile;
    LoadCoverArt(Kind, PictureFile);
}

void TCoverArtEditorModel::Delete(TMKVCoverArtType Kind)
{
    FPending.at(Kind) = CoverArtDeleteMarker;
    // The empty name clears the panel, while the marker tells the save to remove the cover.
    LoadCoverArt(Kind, QString());
}

bool TCoverArtEditorModel::SaveOneFile(const QString &FileName, QString &Text)
{
    // Starting from mkvrcNotReached means a throw before SaveToFile returns still counts as a
    // failure.
    int Code = mkvrcNotReached;
    TToolResult Run;
    bool NothingToSave = false;
    try {
        // A fresh saver for every file, given the same four pending values in fixed kind order.
        TMKVCoverArts Saver;
        Code = Saver.SaveToFile(FileName, FPending.at(mkvcatPortraitSquare600), FPending.at(mkvcatPortraitSquare120),
                                FPending.at(mkvcatLandscape600), FPending.at(mkvcatLandscape120));
        Run = Saver.LastToolRun;
        NothingToSave = Saver.NothingToSave;
        // When no external tool ran, the saver's own report becomes the failure text.
        if (Run.ToolName.isEmpty() && !Saver.SaveReportString.isEmpty())
            Run.Output = Saver.SaveReportString;
    } catch (const std::exception &Error) {
        // The exception text becomes the output so ToolFailureText shows it.
        Run.Output = QString::fromLocal8Bit(Error.what());
    } catch (...) {
        Run.Output = QStringLiteral("Unknown error.");
    }
    // Deleting a cover the file does not have leaves it as wanted: nothing to do is no failure.
    if (NothingToSave || ToolRunSucceeded(Code))
        return true;
    Text = ToolFailureText(QStringLiteral("saving cover arts for"), FileName, Code, Run);
    return false;
}

void TCoverArtEditorModel::RefreshEntry(const QString &FileName)
{
    // Looked up by name: events ran during the write and may have removed the entry.
    TStreamItem *Item = FHost.Streams().Find(FileName);
    if (!Item)
        return;
    // Dropping the cached thumbnail makes GetCoverArtForStream fetch the new cover.
    Item->Thumbnail.reset();
    FHost.GetCoverArtForStream(Item);
}

TCoverArtEditorModel::TSaveOutcome TCoverArtEditorModel::ApplyChanges()
{
    if (!HasChanges()) {
        IDialogs::Current().Information(QStringLiteral("Nothing to save. No changes made to cover arts."));
        return TSaveOutcome::NothingToSave;
    }
    // The loop walks a copy, so events run by processEvents cannot change the list under it.
    const QStringList Names = FileNames;
    const int Count = int(Names.size());
    int Successes = 0;
    int Failures = 0;
    int Done = 0;
    bool Aborted = false;
    bool Quiet = false; // the user chose to go on after failures: no more boxes
    {
        // The long run lives only for this block. When it could not start, files are still saved,
        // but with no progress and no cancel check.
        TLongRun Run(FHost.LongRuns());
        if (Run.Started() && Count > 1)
            Run.SetProgress(0, Count);
        for (int i = 0; i < Count; ++i) {
            if (Run.Started() && Run.Cancelled()) {
                Aborted = true;
                break;
            }
            const QString &FileName = Names.at(i);
            QString Text;
            if (SaveOneFile(FileName, Text)) {
                ++Successes;
                FHost.Log(QStringLiteral("Successfuly saved cover arts for: ") + FileName);
                // Events run before the refresh, which is why RefreshEntry looks the entry up by
                // name.
                QCoreApplication::processEvents();
                RefreshEntry(FileName);
            } else {
                ++Failures;
                FHost.Log(Text);
                // With five files and a failure at i = 1, three files remain.
                const int Left = Count - i - 1;
                // The question comes only while no file has succeeded and more remain; after the
                // first success each failure gets a warning box until Quiet is set.
                if (!Quiet && Successes == 0 && Left > 0) {
                    // A fault that hits every file (a missing tool, a picture gone) would
                    // otherwise bring one box per file.
                    const IDialogs::TButton Answer = IDialogs::Current().Confirmation(
                        Text + QStringLiteral("\n\nNo file could be saved so far. Abort saving cover arts to the "
                                              "remaining %1 file(s)?")
                                   .arg(Left),
                        IDialogs::dbAbort | IDialogs::dbIgnore);
                    // Any answer but Ignore stops the run. Done counts the failed file, so with
                    // five files failing at i = 0 the log reports four not saved.
                    if (Answer != IDialogs::dbIgnore) {
                        Aborted = true;
                        ++Done;
                        break;
                    }
                    // Quiet suppresses every later box, the question as well as the plain
                    // warnings.
                    Quiet = true;
                } else if (!Quiet) {
                    IDialogs::Current().Warning(Text);
                }
            }
            ++Done;
            if (Run.Started() && Count > 1)
                Run.SetProgress(i + 1, Count);
            QCoreApplication::processEvents();
        }
    }
    // The tally is logged only for several files; an abort is reported ahead of failures, and
    // Saved needs zero failures.
    if (Count > 1)
        FHost.Log(QStringLiteral("Set cover art multiple files, success: %1, failed: %2").arg(Successes).arg(Failures));
    if (Aborted)
        FHost.Log(QStringLiteral("Saving cover arts stopped, files not saved: %1").arg(Count - Done));
    // The whole list is repainted only when at least one file changed.
    if (Successes > 0)
        FHost.UpdateAllStreamListItems();
    if (Aborted)
        return TSaveOutcome::Aborted;
    return Failures == 0 ? TSaveOutcome::Saved : TSaveOutcome::Failed;
}

} // namespace velmora
