#pragma once

#include "TTagEditorModel.h"
#include "TVideoEditorClipboard.h"

#include <QList>
#include <QPair>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace velmora {

class IStreamListHost;
class TFormProcessingProgress;

// What the video and audio tag details windows share: the widgets both forms have under the same
// object names (tool bar, edit target, track box, dates, rating, memos, lyrics and tree pages,
// Save and Cancel) bound to a TTagEditorModel, and every handler on them. A form sets up its
// Designer file, lists its own field bindings, then calls SetUpForm. Every handler writes what the
// user typed into the model only where the model's action stores first, calls the action and
// shows the model's values again; no handler lets an exception out (it is logged through the
// host and the window goes on).
class TTagDetailsForm : public QWidget
{
    Q_OBJECT

public:
    ~TTagDetailsForm() override;

    // "Copy", "Paste", "Import..." and "Export..." on the model.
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

    // The model whatever the kind (the forms also name it Model with its own type).
    TTagEditorModel &BaseModel() const { return *FModel; }

protected:
    TTagDetailsForm(std::unique_ptr<TTagEditorModel> Model, IStreamListHost &Host, const QString &IniFileName,
                    QWidget *Parent);

    struct TLockBinding
    {
        TTagField Field;
        QToolButton *Button;
        QList<QWidget *> Widgets;
    };

    // The form's own field bindings, listed before SetUpForm (which adds the shared ones).
    QList<TLockBinding> FLocks;
    QList<QPair<QLineEdit *, QString TTagFieldValues::*>> FTexts;
    QList<QPair<QComboBox *, QString TTagFieldValues::*>> FComboTexts;
    QList<QPair<QSpinBox *, int TTagFieldValues::*>> FNumbers;
    // Lists whose entry index is the value (rating, key).
    QList<QPair<QComboBox *, int TTagFieldValues::*>> FIndexCombos;

    // The shared set-up, once the Designer file is set up and the bindings are listed: lists,
    // icons, locks, settings, the first fill and the shared handlers.
    void SetUpForm(const QStringList &TargetEntries, const QList<QComboBox *> &FreeTextLists);

    // What a form adds to the shared steps.
    virtual void ShowOwnFields() {}
    virtual void ShowOwnLockStates() {}
    virtual bool ChaptersPanelShown() const { return false; }
    virtual void ShowAllTags();

    // Runs Handler, logging instead of throwing.
    void Guarded(const char *What, const std::function<void()> &Handler);
    void Log(const QString &Text);
    void OpenUrl(const QUrl &Url);
    void ShowLockStates();
    static void ShowLockIcon(QToolButton *Button);
    static QIcon CommandIcon(const char *Name);
    void ListTagsTree();
    bool TreePageShown() const;

    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

    IStreamListHost &FHost;
    QString FIniFileName;
    bool FClosing = false;

private:
    template <class TWidget> TWidget *Child(const QString &Name) const;

    void FindSharedWidgets();
    void BindSharedFields();
    void FillSharedLists(const QStringList &TargetEntries);
    void ConnectSharedHandlers();
    void ConnectClipboardButtons();
    void FirstShow();
    void ShowTrackBox();

    void PageChanged(int Index);
    void EditTargetChosen(int Index);
    void TrackAction(const std::function<void()> &Action);
    void TrackChosen(const QString &Text);
    void TrackEntered();
    void ClearAllFieldsClick();
    void GuessTagsClick();
    void LoadLyricsClick();
    void SaveLyricsClick();

    std::unique_ptr<TTagEditorModel> FModel;

    struct TSharedWidgets
    {
        QTabWidget *PageControl = nullptr;
        QWidget *TabSheetTree = nullptr;
        QComboBox *EditTarget = nullptr;
        QComboBox *TrackUID = nullptr;
        QLabel *Info = nullptr;
        QToolButton *LockAll = nullptr;
        QToolButton *LockCountry = nullptr;
        QComboBox *Country = nullptr;
        QComboBox *Rating = nullptr;
        QList<QSpinBox *> Recording;
        QList<QSpinBox *> Release;
        QPlainTextEdit *Comment = nullptr;
        QPlainTextEdit *Lyrics = nullptr;
        QTreeWidget *Tree = nullptr;
        QRadioButton *Detailed = nullptr;
        QRadioButton *Original = nullptr;
        QPushButton *Save = nullptr;
        QPushButton *Cancel = nullptr;
    } FW;

    bool FShowing = false;
    bool FFirstShown = false;
    bool FTrackBoxBusy = false;
    std::unique_ptr<TFormProcessingProgress> FProgress;
};

} // namespace velmora
