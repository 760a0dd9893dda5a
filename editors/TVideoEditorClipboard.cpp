/*
 * Carries out a detail editor's Copy, Paste, Import and Export on a TTagEditorModel, logging
 * through the host and asking through IDialogs::Current(). Each action first refuses while the
 * model is saving. Copy and export store the fields into MKVTags with PrepareMKVTags and then
 * write a separate copy of the document made by CopyForWriting, so the model's own document keeps
 * its actor placeholder rows. Paste and import change MKVTags itself, then clear the fields and
 * fill them again from it. Copy adds cover arts only when the model is a TVideoTagEditorModel.
 */
#include "TVideoEditorClipboard.h"

#include "EditorActors.h"
#include "IDialogs.h"
#include "IStreamListHost.h"
#include "TVideoTagEditorModel.h"
#include "TagClipboard.h"
#include "TagFileTransfer.h"

#include <QFileInfo>

namespace velmora {

namespace {

// What a copy or an export writes: the document as a save would write it, so an actor row never
// named is left out, while the editor's own document stays as the user sees it.
void CopyForWriting(const TMKVTags &Source, TMKVTags &Copy)
{
    // Round-trips the document through its XML into Copy and gives it the source's file name; the
    // placeholders are then deleted from Copy alone.
    QStringList XML;
    Source.GenerateXML(XML);
    Copy.ParseTagsXML(XML);
    Copy.FileName = Source.FileName;
    DeleteActorPlaceholders(Copy);
}

} // namespace

TVideoEditorClipboard::TVideoEditorClipboard(TTagEditorModel &Model, IStreamListHost &Host)
    : FModel(Model), FHost(Host)
{
}

QString TVideoEditorClipboard::DialogFolder() const
{
    // The first stream file's folder; an empty folder when the model has no stream names.
    return FModel.StreamNames.isEmpty() ? QString() : QFileInfo(FModel.StreamNames.first()).absolutePath();
}

bool TVideoEditorClipboard::CopyClicked()
{
    // While a save runs, the action does nothing and answers false.
    if (FModel.Saving())
        return false;
    // The typed fields must reach MKVTags before the empty check and the copy, or unsaved edits
    // would be left out.
    FModel.PrepareMKVTags();
    if (FModel.MKVTags.Tags.empty()) {
        FHost.Log(QStringLiteral("No tags, nothing to copy."));
        return false;
    }
    TMKVTags Copy;
    CopyForWriting(FModel.MKVTags, Copy);
    // Cover arts follow only a successful tags copy: CopyCoverArtsToClipboard writes into the
    // clipboard file, and a failed copy leaves no clipboard name.
    if (!CopyMKVTagsToClipboard(Copy, FModel.DummyFileName, FHost))
        return false;
    // Only the video model has cover arts; any other model copies the tags alone.
    if (const auto *Video = dynamic_cast<const TVideoTagEditorModel *>(&FModel))
        CopyCoverArtsToClipboard(Video->StreamNames.isEmpty() ? QString() : Video->StreamNames.first(),
                                 Video->CoverArtTempFileName, FHost);
    return true;
}

bool TVideoEditorClipboard::PasteClicked()
{
    if (FModel.Saving())
        return false;
    // Stored before the paste so unsaved edits are in the document the merge works on, and stored
    // again afterwards whether or not the paste went through.
    FModel.PrepareMKVTags();
    const bool Pasted = PasteTagToMKVTags();
    FModel.PrepareMKVTags();
    return Pasted;
}

bool TVideoEditorClipboard::PasteTagToMKVTags()
{
    if (!TagClipboardHasTags())
        return false;
    // When DisplayDialog is off, the remembered Choice is used without a question; when on, an
    // unset or cancelled AskMergeChoice ends the paste with nothing changed.
    TMergeTagsMKVSettings Settings;
    Settings.Load(IniFileName);
    if (Settings.DisplayDialog && (!AskMergeChoice || !AskMergeChoice(Settings)))
        return false;
    if (!PasteClipboardInto(FModel.MKVTags, Settings.Choice(), FHost))
        return false;
    // Clearing first leaves empty any field the new document has no value for.
    FModel.ClearAllFields();
    FModel.FillDataFromMKVTags();
    return true;
}

bool TVideoEditorClipboard::ImportClicked()
{
    if (FModel.Saving())
        return false;
    const QStringList Chosen =
        IDialogs::Current().OpenFiles(ImportDialogTitle(), ImportDialogFilter(), DialogFolder(), false);
    // A cancelled dialog gives an empty list or an empty first name; either ends the import.
    if (Chosen.isEmpty() || Chosen.first().isEmpty())
        return false;
    // The file's tags go straight into MKVTags, so no PrepareMKVTags is needed first.
    if (!ImportTagsFromFile(FModel.MKVTags, Chosen.first(), FHost))
        return false;
    FModel.ClearAllFields();
    FModel.FillDataFromMKVTags();
    return true;
}

bool TVideoEditorClipboard::ExportClicked()
{
    if (FModel.Saving())
        return false;
    FModel.PrepareMKVTags();
    if (FModel.MKVTags.Tags.empty()) {
        IDialogs::Current().Error(QStringLiteral("No tags, nothing to export."), IDialogs::dbOK);
        return false;
    }
    // Filter starts as the first ";;"-separated entry, e.g. "A (*.mkv);;B (*.xml)" gives "A
    // (*.mkv)"; it goes to the dialog and then to CompletedSaveName, and an empty completed name
    // ends the export.
    QString Filter = ExportDialogFilter().section(QStringLiteral(";;"), 0, 0);
    const QString Chosen = IDialogs::Current().SaveFileWithFilter(ExportDialogTitle(), ExportDialogFilter(),
                                                                  DialogFolder(), QString(), Filter);
    const QString Name = CompletedSaveName(Chosen, Filter);
    if (Name.isEmpty())
        return false;
    TMKVTags Copy;
    CopyForWriting(FModel.MKVTags, Copy);
    return ExportTagsToFile(Copy, Name, FModel.DummyFileName, FHost);
}

} // namespace velmora
