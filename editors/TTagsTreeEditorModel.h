#pragma once

#include "TMKVTags.h"
#include "TTagsTreeModel.h"
#include "TagClipboard.h"

#include <QModelIndex>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora {

class IStreamListHost;

// The tags tree editor without its window: the document of the first file, the tree over it and
// every command of the window's tool bar and buttons, each on the node the window has selected.
// Boxes and file dialogs go through IDialogs::Current(); the two questions of their own (how to
// paste into a branch that has children, which duplicates to remove) through the functions
// below, so tests answer them. Nothing here throws into a caller: the window calls these from its
// handlers.
class TTagsTreeEditorModel
{
public:
    explicit TTagsTreeEditorModel(IStreamListHost &Host);
    ~TTagsTreeEditorModel();
    TTagsTreeEditorModel(const TTagsTreeEditorModel &) = delete;
    TTagsTreeEditorModel &operator=(const TTagsTreeEditorModel &) = delete;

    TMKVTags MKVTags;
    TTagsTreeModel Tree{MKVTags};
    // The first file (its tags are shown) and every file the editor was opened for.
    QString FileName;
    QStringList StreamNames;
    bool DirectMode = false;
    // The tag-less Matroska file that the tags clipboard and exports to a new file are made from.
    QString DummyFileName;
    // The folder the import and export dialogs start in; the first file's when empty.
    QString DialogFolder;

    // The merge question before pasting into a tag that has children; nullopt when cancelled.
    // Unset: every such paste is cancelled.
    std::function<std::optional<TPasteChoice>()> AskMergeChoice;
    struct TDuplicateAnswer
    {
        bool Global = true;
        TMKVDuplicateIgnoreTypes IgnoreTypes = 0;
    };
    // The duplicate question; BranchAllowed is false without a selected tag ("Global" only).
    // nullopt when cancelled; unset: cancelled.
    std::function<std::optional<TDuplicateAnswer>(bool BranchAllowed)> AskDuplicates;

    // Opens the files: the first one's tags are read (without file facts). A file whose tags
    // cannot be read is logged and shown ("Error while loading MKV tags from file: " + name + the
    // reason) and the editor must not open: false, and nothing of it may ever be saved.
    bool OpenFiles(const QStringList &FileList);
    QString Caption() const;

    QModelIndex AddRootTagClick();
    // The new tag's node; an information box and an invalid index for a node that is no tag.
    QModelIndex AddTagClick(const QModelIndex &Selected);
    // Answers the node to select afterwards (invalid: none).
    QModelIndex DeleteNodeClick(const QModelIndex &Selected);
    bool CopyNodeClick(const QModelIndex &Selected);
    // True when the branch changed.
    bool PasteNodeClick(const QModelIndex &Selected);
    int UnifySameTargetsClick();
    void SortAllByTargetClick();
    // Answers the number of tags deleted, or -1 when nothing was done.
    int RemoveDuplicateTagsClick(const QModelIndex &Selected);

    // The tags clipboard shared with the other editors; true when the document changed (Paste)
    // or the clipboard was filled (Copy).
    bool CopyClick();
    bool PasteClick();
    // Import and export with their file dialogs, and without (the name given).
    bool ImportClick();
    bool ImportFromFile(const QString &Name);
    bool ExportClick();
    bool ExportToFile(const QString &Name);

    // "Save": the document replaces the tags of every file the editor was opened for, one file
    // after another under the host's long run, events handled between files. True when no file
    // failed. Saving() is true meanwhile; a second call then does nothing.
    bool ApplyChanges();
    bool Saving() const { return FSaving; }

private:
    bool SaveOneFile(const QString &Name, bool Alone);
    void Log(const QString &Text);

    IStreamListHost &FHost;
    bool FSaving = false;
};

} // namespace velmora
