/*
 * Implements the tags tree editor's commands over one TMKVTags document and the TTagsTreeModel
 * built on it. Each command changes the document and then either rebuilds the whole tree or
 * refreshes only the selected branch, so the view never shows removed objects. Node copy and paste
 * go through the TTagNodeCopy singleton. Whole-document copy, paste, import and export go through
 * the tag clipboard and file transfer helpers with the host. OpenFiles loads the first file and
 * fills StreamNames. ApplyChanges later writes that one document into each of those names, or into
 * FileName alone when the list is empty, guarded by FSaving.
 */
#include "TTagsTreeEditorModel.h"

#include "IDialogs.h"
#include "IStreamListHost.h"
#include "LoadStreamItem.h"
#include "MKVResultCodes.h"
#include "TBusyFlag.h"
#include "TLongRun.h"
#include "TTagNodeCopy.h"
#include "TagFileTransfer.h"
#include "ToolFailureText.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>

namespace velmora {

namespace {

// Separates the log's headline from the tool report in SaveOneFile.
const QString CRLF = QStringLiteral("\r\n");
using K = TTagsTreeNodeKind;

void Inform(const QString &Text) { IDialogs::Current().Information(Text); }

// Replaces Target's content with the node copy, as "Clear all tags completely and add the new
// tags" does: a root tag copy brings its SimpleTags (and, into a root tag, its targets); a
// SimpleTag copy is added as a root tag's only SimpleTag, or becomes the SimpleTag pasted onto.
void ReplaceWithCopy(TMKVTag &Target, bool TargetIsRootTag, const TTagNodeCopy &Copy)
{
    if (const TMKVRootTag *Root = Copy.RootTag()) {
        // The cast holds because the caller passes true only for a RootTag node, and Rebuild gives
        // such a node the same object as both RootTag and Tag.
        if (TargetIsRootTag)
            static_cast<TMKVRootTag &>(Target).Assign(Root);
        else
            Target.Assign(&Root->Tags);
        return;
    }
    const TMKVTag *Tag = Copy.Tag();
    if (!TargetIsRootTag) {
        Target.Assign(Tag);
        return;
    }
    // A root tag target loses its SimpleTags and gets the copy as its only one: AddValueByName
    // makes the child, and Assign brings the rest (children, details). On a null result the root
    // tag is left with none.
    Target.DeleteAllTags();
    if (TMKVTag *Added = Target.AddValueByName(Tag->Name, Tag->Value))
        Added->Assign(Tag);
}

// Merges the node copy into Target's SimpleTags: a root tag copy's SimpleTags, or the copied
// SimpleTag itself (with its children), so a copy without children still brings itself.
void MergeCopy(TMKVTag &Target, const TTagNodeCopy &Copy, TMKVMergeMode Mode)
{
    if (const TMKVRootTag *Root = Copy.RootTag()) {
        Target.MergeTags(Root, Mode);
        return;
    }
    // Holder is a throwaway parent. MergeTags merges a tag's children, so making the copied
    // SimpleTag Holder's only child merges the copy itself rather than only its children. Holder
    // and the copy are freed on return.
    TMKVTag Holder(nullptr);
    auto Tag = std::make_unique<TMKVTag>(&Holder);
    Tag->Assign(Copy.Tag());
    Holder.Tags.push_back(std::move(Tag));
    Target.MergeTags(&Holder, Mode);
}

} // namespace

TTagsTreeEditorModel::TTagsTreeEditorModel(IStreamListHost &Host) : FHost(Host) {}

TTagsTreeEditorModel::~TTagsTreeEditorModel() = default;

// Swallowing here keeps the failure paths of OpenFiles and SaveOneFile from throwing out of a
// window handler.
void TTagsTreeEditorModel::Log(const QString &Text)
{
    try {
        FHost.Log(Text);
    } catch (...) {
        // The log is the last resort; nothing is left to tell.
    }
}

bool TTagsTreeEditorModel::OpenFiles(const QStringList &FileList)
{
    if (FileList.isEmpty()) {
        Inform(QStringLiteral("Please select a stream from the list first!"));
        return false;
    }
    // Only the first file's tags are read and shown; the other names only matter when saving and
    // for the caption.
    StreamNames = FileList;
    FileName = FileList.first();
    const int Code = MKVTags.LoadFromFile(FileName, false);
    if (Code != mkvrcSuccess) {
        // An empty tree here would be saved as "no tags" over every file: the editor stays shut.
        const QString Text =
            ToolFailureText(QStringLiteral("loading MKV tags from file"), FileName, Code, MKVTags.LastToolRun);
        StreamNames.clear();
        Log(Text);
        IDialogs::Current().Error(Text, IDialogs::dbOK);
        // The tree is rebuilt even after a failure, so the view matches whatever LoadFromFile left
        // in the document.
        Tree.Rebuild();
        return false;
    }
    Tree.Rebuild();
    return true;
}

// For example, one file "C:/x/a.mkv" gives "Edit MKV tags tree-view for: a.mkv" (no folder), three
// files give "... for 3 files", and none gives the plain title.
QString TTagsTreeEditorModel::Caption() const
{
    if (StreamNames.size() == 1)
        return QStringLiteral("Edit MKV tags tree-view for: ") + QFileInfo(StreamNames.first()).fileName();
    if (StreamNames.size() > 1)
        return QStringLiteral("Edit MKV tags tree-view for %1 files").arg(StreamNames.size());
    return QStringLiteral("Edit tags tree-view");
}

QModelIndex TTagsTreeEditorModel::AddRootTagClick() { return Tree.AddRootTag(); }

QModelIndex TTagsTreeEditorModel::AddTagClick(const QModelIndex &Selected)
{
    // An invalid selection returns quietly; only a selected node that Tree.AddTag refuses (no root
    // tag or SimpleTag) gets the box.
    if (!Selected.isValid())
        return {};
    const QModelIndex Added = Tree.AddTag(Selected);
    if (!Added.isValid())
        Inform(QStringLiteral("Child sub-branches can be only added to tag branches."));
    return Added;
}

QModelIndex TTagsTreeEditorModel::DeleteNodeClick(const QModelIndex &Selected)
{
    // After stays invalid when Tree.DeleteNode refuses the node (invalid or "No tags found."), so
    // nothing is selected.
    QModelIndex After;
    Tree.DeleteNode(Selected, &After);
    return After;
}

bool TTagsTreeEditorModel::CopyNodeClick(const QModelIndex &Selected)
{
    if (!Selected.isValid())
        return false;
    // A "Simple tag" node stands for the tag it wraps.
    const TMKVTag *Tag = Tree.Kind(Selected) == K::SimpleTagList ? Tree.Node(Selected)->Tag : Tree.BranchTag(Selected);
    if (!Tag) {
        Inform(QStringLiteral("Please select a root tag or a tag branch first!"));
        return false;
    }
    // A root tag is copied as a root tag, so a later replace onto a root tag brings its targets
    // too (see ReplaceWithCopy).
    if (Tree.Kind(Selected) == K::RootTag)
        TTagNodeCopy::Instance().CopyRootTag(*Tree.Node(Selected)->RootTag);
    else
        TTagNodeCopy::Instance().CopyTag(*Tag);
    Log(QStringLiteral("MKV tag node copied to clipboard."));
    return true;
}

bool TTagsTreeEditorModel::PasteNodeClick(const QModelIndex &Selected)
{
    if (!Selected.isValid()) {
        Inform(QStringLiteral("Please select a tag branch first!"));
        return false;
    }
    // Unlike copying, pasting accepts only a root tag or SimpleTag node, not its "Simple tag"
    // wrapper.
    TMKVTag *Target = Tree.BranchTag(Selected);
    if (!Target) {
        Inform(QStringLiteral("Please select a root tag or a tag branch first!"));
        return false;
    }
    const TTagNodeCopy &Copy = TTagNodeCopy::Instance();
    // Nothing copied yet: no box, no change.
    if (Copy.Empty())
        return false;
    // A target without children has nothing to merge with, so it is replaced without asking.
    // Otherwise an unset AskMergeChoice or a cancel leaves the document untouched.
    TPasteChoice Choice = TPasteChoice::ClearAll;
    if (!Target->Tags.empty()) {
        const std::optional<TPasteChoice> Answer = AskMergeChoice ? AskMergeChoice() : std::nullopt;
        if (!Answer)
            return false;
        Choice = *Answer;
    }
    switch (Choice) {
    case TPasteChoice::ClearAll: ReplaceWithCopy(*Target, Tree.Kind(Selected) == K::RootTag, Copy); break;
    case TPasteChoice::Merge: MergeCopy(*Target, Copy, mkvmmReplace); break;
    case TPasteChoice::MergeKeepExisting: MergeCopy(*Target, Copy, mkvmmKeepOriginal); break;
    }
    Log(QStringLiteral("MKV tag node pasted from clipboard."));
    // Only the target's branch is remade; indexes of nodes below it are stale afterwards.
    Tree.RefreshBranch(Selected);
    return true;
}

int TTagsTreeEditorModel::UnifySameTargetsClick()
{
    const int Count = MKVTags.UnifySameTargets();
    // A full rebuild, since unifying changes the top-level root tags themselves.
    Tree.Rebuild();
    Log(QStringLiteral("Unified %1 branch(es).").arg(Count));
    return Count;
}

void TTagsTreeEditorModel::SortAllByTargetClick()
{
    MKVTags.SortByTarget();
    Tree.Rebuild();
    Log(QStringLiteral("Root nodes sorted by target."));
}

int TTagsTreeEditorModel::RemoveDuplicateTagsClick(const QModelIndex &Selected)
{
    // An invalid selection means "global"; a valid selection that is not a root tag or SimpleTag
    // gets the box and -1.
    TMKVTag *Branch = Tree.BranchTag(Selected);
    if (Selected.isValid() && !Branch) {
        Inform(QStringLiteral("Please select a tag branch or none for global first!"));
        return -1;
    }
    const std::optional<TDuplicateAnswer> Answer = AskDuplicates ? AskDuplicates(Branch != nullptr) : std::nullopt;
    if (!Answer)
        return -1;
    int Count = 0;
    // Global when the answer asks for it or no branch is selected. The loop walks the root tags
    // from last to first using i - 1 as the position; with no root tags it runs zero times and
    // Count stays 0.
    if (Answer->Global || !Branch) {
        for (size_t i = MKVTags.Tags.size(); i > 0; --i)
            Count += MKVTags.Tags[i - 1]->DeleteAllDuplicateTags(Answer->IgnoreTypes);
        // Global removal may touch any root tag, so the whole tree is rebuilt; a branch removal
        // refreshes only that branch.
        Tree.Rebuild();
    } else {
        Count = Branch->DeleteAllDuplicateTags(Answer->IgnoreTypes);
        Tree.RefreshBranch(Selected);
    }
    Log(QStringLiteral("Deleted %1 tag(s).").arg(Count));
    return Count;
}

bool TTagsTreeEditorModel::CopyClick() { return CopyMKVTagsToClipboard(MKVTags, DummyFileName, FHost); }

bool TTagsTreeEditorModel::PasteClick()
{
    // A whole-document paste always replaces everything; the merge question is for node pastes
    // only.
    if (!PasteClipboardInto(MKVTags, TPasteChoice::ClearAll, FHost))
        return false;
    Tree.Rebuild();
    return true;
}

bool TTagsTreeEditorModel::ImportClick()
{
    // The dialog starts in DialogFolder, or in the first file's folder when it is empty.
    const QString Folder = DialogFolder.isEmpty() ? QFileInfo(FileName).absolutePath() : DialogFolder;
    const QStringList Names = IDialogs::Current().OpenFiles(ImportDialogTitle(), ImportDialogFilter(), Folder, false);
    // Only the first chosen name is imported.
    return !Names.isEmpty() && ImportFromFile(Names.first());
}

bool TTagsTreeEditorModel::ImportFromFile(const QString &Name)
{
    if (!ImportTagsFromFile(MKVTags, Name, FHost))
        return false;
    Tree.Rebuild();
    return true;
}

bool TTagsTreeEditorModel::ExportClick()
{
    // An empty document is not exported, and no dialog is shown for it.
    if (MKVTags.Tags.empty())
        return false;
    const QString Folder = DialogFolder.isEmpty() ? QFileInfo(FileName).absolutePath() : DialogFolder;
    QString Filter;
    const QString Chosen =
        IDialogs::Current().SaveFileWithFilter(ExportDialogTitle(), ExportDialogFilter(), Folder, QString(), Filter);
    if (Chosen.isEmpty())
        return false;
    // The name is completed against the filter picked in the dialog; an empty result stops the
    // export.
    const QString Name = CompletedSaveName(Chosen, Filter);
    return !Name.isEmpty() && ExportToFile(Name);
}

bool TTagsTreeEditorModel::ExportToFile(const QString &Name)
{
    if (MKVTags.Tags.empty())
        return false;
    return ExportTagsToFile(MKVTags, Name, DummyFileName, FHost);
}

bool TTagsTreeEditorModel::ApplyChanges()
{
    // processEvents in the loop below can deliver a second Save click; the busy flag makes that
    // call return false instead of saving again mid-run.
    const TBusyFlag Saving(FSaving);
    if (!Saving.Entered())
        return false;

    const QStringList Names = StreamNames.isEmpty() ? QStringList{FileName} : StreamNames;
    const int Count = int(Names.size());
    int Successes = 0;
    int Failures = 0;
    {
        // The long run lives only in this block, so its lifetime ends before the summary box and
        // the stream list update.
        TLongRun Run(FHost.LongRuns());
        if (Run.Started())
            Run.SetProgress(0, Count);
        for (int i = 0; i < Count; ++i) {
            // An error box is shown only when saving a single file; with several, failures go to
            // the log and the summary.
            if (SaveOneFile(Names.at(i), Count == 1))
                ++Successes;
            else
                ++Failures;
            // The window gets its turn between a file's write and its entry's reload too, so no
            // stretch without events is longer than one of the two.
            QCoreApplication::processEvents();
            // Outside DirectMode, each file's stream list entry is reloaded right after its write.
            if (!DirectMode) {
                ReloadEntryAfterWrite(FHost, Names.at(i));
                QCoreApplication::processEvents();
            }
            if (Run.Started())
                Run.SetProgress(i + 1, Count);
        }
    }
    const QString Summary =
        QStringLiteral("Tree-view MKV tag edit multiple files, success: %1, failed: %2").arg(Successes).arg(Failures);
    // In DirectMode the summary box appears only on a failure; otherwise the stream list items are
    // all updated instead.
    if (DirectMode) {
        if (Failures > 0)
            Inform(Summary + QStringLiteral("."));
    } else {
        FHost.UpdateAllStreamListItems();
    }
    if (Count > 1)
        Log(Summary);
    // E.g. 3 files with 1 failure log "success: 2, failed: 1" and return false.
    return Failures == 0;
}

bool TTagsTreeEditorModel::SaveOneFile(const QString &Name, bool Alone)
{
    // Stays mkvrcNotReached when SaveToFile throws, so the failure path below reports the
    // exception's text.
    int Code = mkvrcNotReached;
    QString Report;
    // A report left from the file before must not be told as this one's.
    MKVTags.SaveReportString.clear();
    try {
        Code = MKVTags.SaveToFile(Name);
        Report = MKVTags.SaveReportString;
    } catch (const std::exception &Error) {
        Report = QString::fromLocal8Bit(Error.what());
    } catch (...) {
        Report = QStringLiteral("Unknown error.");
    }
    if (Code == mkvrcSuccess) {
        Log(QStringLiteral("Successfully saved MKV tag to file: ") + Name);
        return true;
    }
    // The report may be empty (the tool never ran): the reason then comes from the code.
    if (Report.trimmed().isEmpty())
        Report = ToolFailureText(QStringLiteral("saving MKV tag to file"), Name, Code, MKVTags.LastToolRun);
    Log(QStringLiteral("Error while saving MKV tag to file: ") + Name + CRLF + Report);
    if (Alone)
        IDialogs::Current().Error(QStringLiteral("Error: ") + Report, IDialogs::dbOK);
    return false;
}

} // namespace velmora
