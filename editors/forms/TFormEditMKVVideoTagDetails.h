#pragma once

#include "EditorTmdbFill.h"
#include "TMovieData.h"
#include "TVideoEditorClipboard.h"
#include "TVideoTagEditorModel.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QTableWidgetItem;

namespace Ui {
class TFormEditMKVVideoTagDetails;
}

namespace velmora {

class IStreamListHost;
class TFormProcessingProgress;

// The video tag details window: the widgets over TVideoTagEditorModel. Every handler writes what
// the user typed into the model only where the model's action stores first, calls the action and
// shows the model's values again; no handler lets an exception out (it is logged through the
// host and the window goes on).
class TFormEditMKVVideoTagDetails final : public QWidget
{
    Q_OBJECT

public:
    // IniFileName is the settings file the window keeps its place in.
    TFormEditMKVVideoTagDetails(IStreamListHost &Host, const QString &IniFileName, QWidget *Parent = nullptr);
    ~TFormEditMKVVideoTagDetails() override;

    TVideoTagEditorModel Model;
    // "Copy", "Paste", "Import..." and "Export..." on Model.
    TVideoEditorClipboard Clipboard;

    // Writes the program's settings file after the multiple-edit hint changed [Hints].
    std::function<void()> SaveSettingsFile;
    // Direct mode: Save, Cancel and closing end the program through this.
    std::function<void()> OnDirectModeEnd;

    // Opens the files (the first one's tags are shown); false, after telling the user, when the
    // window must not be shown.
    bool OpenFiles(const QStringList &FileList);
    // A new template: no file until "Save" asks for one.
    void StartNewTemplate();
    void SetDirectMode(bool DirectMode);

    QString Caption() const;

    // The window's handlers, public so the main window, direct mode and tests reach them.
    void SaveClick();
    void CancelClick();
    void LockAllClick(bool Checked);
    void CopyClick();
    void PasteClick();
    void ImportClick();
    void ExportClick();

    bool LoadSettings();
    bool SaveSettings();

    // Widgets to model and back; ReadFields leaves the locks alone.
    void ReadFields();
    void ShowFields();

    // What the movie search dialog starts with, from the fields as they are now.
    TMovieSearchStart MovieSearchStart();
    // "Get tags from The Movie DB...": the search dialog, modal; its record arrives queued.
    void TheMovieDBClick();

public slots:
    // A record chosen in the movie search dialog, delivered queued: the fields, actors and tree
    // are filled from it. Ignored while the window saves, closes or is still filling.
    void MovieDataReceived(std::shared_ptr<velmora::TMovieData> MovieData);

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    struct TLockBinding
    {
        TTagField Field;
        QToolButton *Button;
        QList<QWidget *> Widgets;
    };

    // Runs Handler, logging instead of throwing.
    void Guarded(const char *What, const std::function<void()> &Handler);
    void Log(const QString &Text);

    void BuildBindings();
    void FillLists();
    void ConnectHandlers();
    void ConnectClipboardButtons();
    // After a paste or an import: the fields, actors and tree show the new document.
    void ShowPastedTags();
    void FirstShow();
    void ShowLockStates();
    static void ShowLockIcon(QToolButton *Button);
    void ShowTrackBox();
    void ShowActors();
    void ListTagsTree();

    void PageChanged(int Index);
    void EditTargetChosen(int Index);
    void TrackChosen(const QString &Text);
    void TrackEntered();
    void ClearAllFieldsClick();
    void GuessTagsClick();
    void OpenUrl(const QUrl &Url);

    void ActorsClicked(const QModelIndex &Index);
    void ActorItemChanged(QTableWidgetItem *Item);
    void AddActorClick();
    void DeleteActorClick();
    void MoveActorClick(bool Up);
    void ClearActorsClick();

    void LoadLyricsClick();
    void SaveLyricsClick();

    std::unique_ptr<Ui::TFormEditMKVVideoTagDetails> FUi;
    IStreamListHost &FHost;
    QString FIniFileName;
    QList<TLockBinding> FLocks;
    QList<QPair<QLineEdit *, QString TTagFieldValues::*>> FTexts;
    QList<QPair<QComboBox *, QString TTagFieldValues::*>> FComboTexts;
    QList<QPair<QSpinBox *, int TTagFieldValues::*>> FNumbers;
    bool FShowing = false;
    bool FFirstShown = false;
    bool FTrackBoxBusy = false;
    bool FClosing = false;
    bool FFilling = false;
    std::unique_ptr<TFormProcessingProgress> FProgress;
};

} // namespace velmora
