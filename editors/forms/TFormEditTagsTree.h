#pragma once

#include "TTagsTreeEditorModel.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;

namespace Ui {
class TFormEditTagsTree;
}

namespace velmora {

class IStreamListHost;

// The tags tree editor's window: a tree view over the editor model's tree, the target and
// SimpleTag panels for the selected node, and the commands. Every handler works on the node the
// view has selected and catches what it throws (logged through the host); the window stays.
class TFormEditTagsTree final : public QWidget
{
    Q_OBJECT

public:
    // IniFileName is the settings file the window keeps its view choices and place in.
    TFormEditTagsTree(IStreamListHost &Host, const QString &IniFileName, QWidget *Parent = nullptr);
    ~TFormEditTagsTree() override;

    TTagsTreeEditorModel Model;
    // Direct mode: closing the window ends the program through this.
    std::function<void()> OnDirectModeEnd;

    // Opens the files (the first one's tags are shown); false, after telling the user, when the
    // first file's tags cannot be read: the window must not be shown then.
    bool OpenFiles(const QStringList &FileList);
    void SetDirectMode(bool DirectMode);

    // The node the commands work on (invalid when none is selected), and selecting one.
    QModelIndex SelectedNode() const;
    void SelectNode(const QModelIndex &Index);

    // The window's handlers, public so tests reach them.
    void SaveClick();
    void CancelClick();
    void AddRootTagClick();
    void AddTagClick();
    void DeleteNodeClick();
    void CopyNodeClick();
    void PasteNodeClick();
    void UnifyClick();
    void SortClick();
    void RemoveDuplicatesClick();
    void ImportClick();
    void ExportClick();
    void CopyClick();
    void PasteClick();

    bool LoadSettings();
    bool SaveSettings();

protected:
    void closeEvent(QCloseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    struct TTargetEdit
    {
        QLineEdit *Edit;
        QString Name;
    };

    void Guarded(const char *What, const std::function<void()> &Handler);
    void ConnectHandlers();
    void ViewChanged();
    // The panel that fits the selected node, filled from its object without firing any edit.
    void ShowSelection();
    void TagTextEdited(TTagsTreeModel::TTagText Field, const QString &Text);
    void TargetEdited(const QString &Name, const QString &Text);
    void ExpandAll();

    std::unique_ptr<Ui::TFormEditTagsTree> FUi;
    IStreamListHost &FHost;
    QString FIniFileName;
    QList<TTargetEdit> FTargetEdits;
    bool FFilling = false;
};

} // namespace velmora
