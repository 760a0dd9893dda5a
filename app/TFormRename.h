#pragma once

#include "TRenameOptions.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QListWidgetItem;

namespace Ui {
class TFormRename;
}

namespace velmora {

class IStreamListHost;
class TMKVTags;

// Renames files after their tags. The dialog holds the template and the options and previews
// the first file's new name from a document loaded once, so typing runs no tool; the rename
// itself (TRenameRun) runs after the dialog has closed, under the host's long-run guard.
class TFormRename : public QDialog
{
    Q_OBJECT

public:
    // Host takes the log lines, the progress and Stop, and the list updates; SettingsFileName
    // keeps the [Rename] section.
    TFormRename(IStreamListHost &Host, const QString &SettingsFileName, QWidget *Owner = nullptr);
    ~TFormRename() override;

    // The files to rename, in order. The first one's tags are loaded (without media facts) and
    // normalised for the preview; the caption and the two file-name labels follow.
    void SetFileNames(const QStringList &Files);
    const QStringList &FileNames() const { return FFileNames; }
    const TMKVTags *MKVTags() const { return FMKVTags.get(); }

    // The controls as the planner reads them.
    TRenameOptions Options() const;
    QString GetNewFileName(const QString &FileName, const TMKVTags &Tags) const;

    void EditTemplateChange();
    void ListBoxTagsDblClick(QListWidgetItem *Item);
    void LabelOriginalFileNameTagClick();
    void ComboBoxPresetsSelect(int Index);
    void Button1Click();
    void Button2Click();
    // Renames every file of FileNames; answers whether a run took place (false when another long
    // run of the host is going).
    bool ProcessFileNameList();
    // The list follows a renamed file: its row, item, document and the last list.
    void AdjustFileNameForItems(const QString &FileName, const QString &NewFileName);

    bool LoadSettings();
    bool SaveSettings();

    // Direct mode: the dialog is the program's window; OK and Close end the program through
    // OnDirectModeEnd, and the run shows its own small progress window and the count box.
    void SetDirectMode(bool DirectMode);
    std::function<void()> OnDirectModeEnd;
    // Handed to the run: called right before each move (tests create the target name there).
    std::function<void(const QString &OldName, const QString &Target)> BeforeRename;

    bool OkClicked() const { return FOkClicked; }
    int RenamedCount() const { return FRenamed; }
    int FailedCount() const { return FFailed; }

    std::unique_ptr<Ui::TFormRename> Form;

    void reject() override;

protected:
    void closeEvent(QCloseEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void InsertIntoTemplate(const QString &Text);
    void EndDirectMode();

    IStreamListHost &FHost;
    QString FSettingsFileName;
    QStringList FFileNames;
    std::unique_ptr<TMKVTags> FMKVTags;
    bool FDirectMode = false;
    bool FOkClicked = false;
    bool FRunning = false;
    bool FClosing = false;
    int FRenamed = 0;
    int FFailed = 0;
};

} // namespace velmora
