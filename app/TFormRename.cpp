/*
 * A dialog for building a file-name template from tag items, presets and option buttons, which
 * previews the first file's new name and then renames the files. SetFileNames loads the first
 * file's tags into one document, and every template or option change recomputes the preview
 * through Options and GetNewFileName. OK either closes the dialog and leaves the run to the
 * caller, which reads OkClicked, or in direct mode saves, hides and calls ProcessFileNameList.
 * ProcessFileNameList drives a TRenameRun under the host's long-run guard and passes on log lines,
 * cancellation, progress and renames. The window place and the options live in the Rename section
 * of the settings file: they are read in the constructor and written when the dialog closes while
 * visible, or on OK in direct mode.
 */
#include "TFormRename.h"

#include "IDialogs.h"
#include "IStreamListHost.h"
#include "RenameTemplate.h"
#include "TFormProcessingProgress.h"
#include "TIniFile.h"
#include "TLongRun.h"
#include "TMKVTags.h"
#include "TRenameRun.h"
#include "TSettingsValues.h"
#include "TStreamList.h"
#include "WindowPlace.h"
#include "ui_TFormRename.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>

#include <exception>

namespace velmora {

namespace {

// The one section name that LoadSettings and SaveSettings both read and write.
const QString RenameSection = QStringLiteral("Rename");

QString NameWithoutFolder(const QString &FileName)
{
    // With no slash, lastIndexOf gives -1, so the +1 keeps the whole name; "/x/a.mkv" gives
    // "a.mkv". Only forward slashes count as separators.
    return FileName.mid(FileName.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

TFormRename::TFormRename(IStreamListHost &Host, const QString &SettingsFileName, QWidget *Owner)
    : QDialog(Owner), Form(std::make_unique<Ui::TFormRename>()), FHost(Host), FSettingsFileName(SettingsFileName)
{
    // setupUi must come first, because it creates every Form member used below.
    Form->setupUi(this);
    for (const TRenameChoice &Tag : RenameAvailableTags()) {
        auto *Item = new QListWidgetItem(Tag.Caption, Form->ListBoxTags);
        // The caption is what the list shows; UserRole holds the text that ListBoxTagsDblClick
        // reads back and inserts.
        Item->setData(Qt::UserRole, Tag.Text);
    }
    for (const TRenameChoice &Preset : RenamePresets())
        Form->ComboBoxPresets->addItem(Preset.Caption, Preset.Text);
    // Index -1 shows no preset as chosen, so the template on screen is the one LoadSettings puts
    // there.
    Form->ComboBoxPresets->setCurrentIndex(-1);
    // File names are shown as they are, never read as markup.
    Form->LabelNewFileName->setTextFormat(Qt::PlainText);
    Form->LabelCurrentFileName->setTextFormat(Qt::PlainText);
    Form->LabelOriginalFileNameTag->setCursor(Qt::PointingHandCursor);
    // The filter lets the plain label act as a clickable link; see eventFilter.
    Form->LabelOriginalFileNameTag->installEventFilter(this);

    connect(Form->EditTemplate, &QLineEdit::textChanged, this, &TFormRename::EditTemplateChange);
    connect(Form->ListBoxTags, &QListWidget::itemDoubleClicked, this, &TFormRename::ListBoxTagsDblClick);
    // activated fires only on a user's choice, so the setCurrentIndex(-1) above triggers nothing.
    connect(Form->ComboBoxPresets, &QComboBox::activated, this, &TFormRename::ComboBoxPresetsSelect);
    // Padding and tag source change the previewed name, so a click on any of these redraws it.
    for (QRadioButton *Button : {Form->RadioButtonNoPadding, Form->RadioButtonPadNumbers0, Form->RadioButtonPadNumbers00,
                                 Form->RadioButtonTagsFromVideo, Form->RadioButtonTagsFromAudio})
        connect(Button, &QRadioButton::clicked, this, &TFormRename::EditTemplateChange);
    connect(Form->Button1, &QPushButton::clicked, this, &TFormRename::Button1Click);
    connect(Form->Button2, &QPushButton::clicked, this, &TFormRename::Button2Click);
    // LoadSettings must run after setupUi, and SetFileNames({}) then sets the caption for an empty
    // list, "Rename 0 files", while the preview returns early.
    LoadSettings();
    SetFileNames({});
}

TFormRename::~TFormRename() = default;

void TFormRename::SetDirectMode(bool DirectMode)
{
    // Button1Click, ProcessFileNameList and EndDirectMode all branch on this flag.
    FDirectMode = DirectMode;
    // The program's only window: a window of its own in the task bar.
    if (DirectMode)
        setWindowFlags(Qt::Window);
}

void TFormRename::SetFileNames(const QStringList &Files)
{
    FFileNames = Files;
    // Each call gets a fresh document, so tags from an earlier first file never reach the preview.
    FMKVTags = std::make_unique<TMKVTags>();
    if (!FFileNames.isEmpty()) {
        // A failed load leaves an empty document: the preview then shows what the empty values
        // give, and the run itself loads every file again and never renames one it cannot read.
        FMKVTags->LoadFromFile(FFileNames.first(), false);
        FMKVTags->NormalizeTags();
    }
    // One file "/x/a.mkv" gives "Rename a.mkv"; three files give "Rename 3 files".
    setWindowTitle(FFileNames.size() == 1 ? QStringLiteral("Rename ") + NameWithoutFolder(FFileNames.first())
                                          : QStringLiteral("Rename %1 files").arg(FFileNames.size()));
    Form->LabelCurrentFileName->setText(FFileNames.isEmpty() ? QString() : NameWithoutFolder(FFileNames.first()));
    // Redraws the preview for the new first file.
    EditTemplateChange();
}

TRenameOptions TFormRename::Options() const
{
    TRenameOptions Result;
    Result.Template = Form->EditTemplate->text();
    Result.SkipIfExists = Form->RadioButtonSkip->isChecked();
    // The three radio states go to RenamePaddingWidth, which turns them into one padding width.
    Result.Padding = RenamePaddingWidth(Form->RadioButtonNoPadding->isChecked(), Form->RadioButtonPadNumbers0->isChecked(),
                                        Form->RadioButtonPadNumbers00->isChecked());
    Result.AudioTags = Form->RadioButtonTagsFromAudio->isChecked();
    Result.SkipFilesWithoutTags = Form->CheckBoxNoChangeIfNoTags->isChecked();
    // The default video level comes from the program's settings; this dialog has no control for
    // it.
    Result.DefaultVideoLevel = CurrentSettings().DefaultTargetTypeVideo;
    return Result;
}

QString TFormRename::GetNewFileName(const QString &FileName, const TMKVTags &Tags) const
{
    // The qualified name calls the free function in the namespace, not this member, which would
    // call itself.
    return velmora::GetNewFileName(Options(), FileName, Tags);
}

void TFormRename::EditTemplateChange()
{
    // With no files or no document there is nothing to preview, and the label keeps its text.
    if (FFileNames.isEmpty() || !FMKVTags)
        return;
    // Only the name part of the first file's new path is shown, passed through OneLineFileName.
    Form->LabelNewFileName->setText(OneLineFileName(NameWithoutFolder(GetNewFileName(FFileNames.first(), *FMKVTags))));
}

void TFormRename::InsertIntoTemplate(const QString &Text)
{
    // insert() replaces the selection, or goes in at the caret.
    Form->EditTemplate->insert(Text);
    // Focus returns to the edit, so typing goes on after a double-click or a label click.
    Form->EditTemplate->setFocus();
}

void TFormRename::ListBoxTagsDblClick(QListWidgetItem *Item)
{
    // The signal can carry a null item; then nothing is inserted.
    if (Item)
        InsertIntoTemplate(Item->data(Qt::UserRole).toString());
}

void TFormRename::LabelOriginalFileNameTagClick()
{
    InsertIntoTemplate(QStringLiteral("%ORIGINALFILENAME%"));
}

void TFormRename::ComboBoxPresetsSelect(int Index)
{
    // The bounds check keeps a stray index from reaching at().
    if (Index >= 0 && Index < RenamePresets().size())
        Form->EditTemplate->setText(RenamePresets().at(Index).Text);
}

void TFormRename::Button1Click()
{
    try {
        // Set before anything else: closeEvent calls EndDirectMode only when this is false, so
        // direct mode ends once, at the end of this method.
        FOkClicked = true;
        if (!FDirectMode) {
            // close runs closeEvent, which saves the settings while the dialog is still visible.
            close();
            return; // the window that opened the dialog runs the rename once it has closed
        }
        // The program's window goes out of sight but stays alive: the run still needs it.
        SaveSettings();
        hide();
        // Lets the hide take effect on screen before the long run blocks.
        QCoreApplication::processEvents();
        ProcessFileNameList();
    } catch (const std::exception &Error) {
        // Errors from the run only reach the log; EndDirectMode below runs either way.
        FHost.Log(QStringLiteral("Error while renaming files: ") + QString::fromLocal8Bit(Error.what()));
    } catch (...) {
        FHost.Log(QStringLiteral("Error while renaming files."));
    }
    // Outside direct mode this does nothing.
    EndDirectMode();
}

void TFormRename::Button2Click()
{
    close();
}

void TFormRename::EndDirectMode()
{
    if (FDirectMode && OnDirectModeEnd)
        OnDirectModeEnd();
}

bool TFormRename::ProcessFileNameList()
{
    // The guard holds the host's long run for this scope; Started is false while another run holds
    // it.
    TLongRun Guard(FHost.LongRuns());
    if (!Guard.Started()) {
        FHost.Log(QStringLiteral("Renaming not started: another run is working on the list."));
        return false;
    }
    // While true, closeEvent cancels the run instead of closing the dialog.
    FRunning = true;
    const int Count = int(FFileNames.size());
    std::unique_ptr<TFormProcessingProgress> Progress;
    // The progress window appears only in direct mode with two or more files; a single file shows
    // none.
    if (FDirectMode && Count > 1) {
        Progress = std::make_unique<TFormProcessingProgress>(Count);
        Progress->setWindowTitle(QStringLiteral("Progress"));
        Progress->ShowFile(0, FFileNames.first());
        Progress->show();
    }
    Guard.SetProgress(0, Count);
    TRenameRun Run(Options());
    Run.OnLog = [this](const QString &Line) { FHost.Log(Line); };
    // Captures Guard by reference, which holds because Run lives and ends inside this function.
    Run.Cancelled = [&Guard] { return Guard.Cancelled(); };
    Run.BeforeRename = BeforeRename;
    Run.OnRenamed = [this](const QString &OldName, const QString &NewName) {
        // In direct mode there is no list to follow the rename.
        if (!FDirectMode)
            AdjustFileNameForItems(OldName, NewName);
    };
    Run.OnProgress = [&](int Position, int Maximum) {
        Guard.SetProgress(Position, Maximum);
        // After the last file Position equals Maximum, and at(Position) would fall past the end;
        // with 3 files, position 3 shows nothing.
        if (Progress && Position < Maximum)
            Progress->ShowFile(Position, FFileNames.at(Position));
        // Stop, the log and the bar stay alive between files.
        QCoreApplication::processEvents();
    };
    Run.Run(FFileNames);
    // Kept for RenamedCount and FailedCount.
    FRenamed = Run.Renamed;
    FFailed = Run.Failed;
    FRunning = false;
    if (Progress)
        Progress->Finish();
    // The count box appears only in direct mode, and only when at least one file failed.
    if (FDirectMode && FFailed > 0)
        IDialogs::Current().Information(TRenamePlanner::CountLine(FRenamed, FFailed));
    // True means a run took place, not that every file was renamed.
    return true;
}

void TFormRename::AdjustFileNameForItems(const QString &FileName, const QString &NewFileName)
{
    // One hash look-up; a file that is not listed is simply not there to follow. An entry that
    // cannot follow (the new name is listed already, for a file that has gone) is told of.
    if (!FHost.RenameEntry(FileName, NewFileName) && FHost.Streams().Find(FileName))
        FHost.Log(QStringLiteral("The list entry '") + OneLineFileName(FileName) + QStringLiteral("' keeps its old name: '") +
                  OneLineFileName(NewFileName) + QStringLiteral("' is listed already."));
}

bool TFormRename::LoadSettings()
{
    const TIniFile Ini(FSettingsFileName);
    // The current geometry serves as the fallback for each missing key.
    const QRect Current = geometry();
    RestoreWindowPlace(*this, QRect(Ini.ReadInteger(RenameSection, QStringLiteral("Window position X"), Current.x()),
                                    Ini.ReadInteger(RenameSection, QStringLiteral("Window position Y"), Current.y()),
                                    Ini.ReadInteger(RenameSection, QStringLiteral("Window width"), Current.width()),
                                    Ini.ReadInteger(RenameSection, QStringLiteral("Window height"), Current.height())));
    // A missing key gives "%Artist% - %Title%" as the template.
    Form->EditTemplate->setText(Ini.ReadString(RenameSection, QStringLiteral("Template"), QStringLiteral("%Artist% - %Title%")));
    Form->RadioButtonSkip->setChecked(Ini.ReadBool(RenameSection, QStringLiteral("If exists skip"), false));
    Form->RadioButtonAppendNumber->setChecked(Ini.ReadBool(RenameSection, QStringLiteral("If exists append number"), true));
    Form->RadioButtonNoPadding->setChecked(Ini.ReadBool(RenameSection, QStringLiteral("No pad numbers"), false));
    Form->RadioButtonPadNumbers0->setChecked(Ini.ReadBool(RenameSection, QStringLiteral("Pad 0"), true));
    Form->RadioButtonPadNumbers00->setChecked(Ini.ReadBool(RenameSection, QStringLiteral("Pad 00"), false));
    Form->CheckBoxNoChangeIfNoTags->setChecked(Ini.ReadBool(RenameSection, QStringLiteral("If no tags exists skip"), true));
    return true;
}

bool TFormRename::SaveSettings()
{
    // The file is created as UTF-16 when missing, before it is opened.
    TIniFile::CreateUtf16FileIfMissing(FSettingsFileName);
    TIniFile Ini(FSettingsFileName);
    // X and Y start from the stored position, or the current one when none is stored; with Width
    // and Height they go to StoreWindowPlace, and whatever it leaves in them is written.
    int X = Ini.ReadInteger(RenameSection, QStringLiteral("Window position X"), geometry().x());
    int Y = Ini.ReadInteger(RenameSection, QStringLiteral("Window position Y"), geometry().y());
    int Width = 0;
    int Height = 0;
    StoreWindowPlace(*this, X, Y, Width, Height);
    Ini.WriteInteger(RenameSection, QStringLiteral("Window position X"), X);
    Ini.WriteInteger(RenameSection, QStringLiteral("Window position Y"), Y);
    Ini.WriteInteger(RenameSection, QStringLiteral("Window width"), Width);
    Ini.WriteInteger(RenameSection, QStringLiteral("Window height"), Height);
    Ini.WriteString(RenameSection, QStringLiteral("Template"), Form->EditTemplate->text());
    Ini.WriteBool(RenameSection, QStringLiteral("If exists skip"), Form->RadioButtonSkip->isChecked());
    Ini.WriteBool(RenameSection, QStringLiteral("If exists append number"), Form->RadioButtonAppendNumber->isChecked());
    Ini.WriteBool(RenameSection, QStringLiteral("No pad numbers"), Form->RadioButtonNoPadding->isChecked());
    Ini.WriteBool(RenameSection, QStringLiteral("Pad 0"), Form->RadioButtonPadNumbers0->isChecked());
    Ini.WriteBool(RenameSection, QStringLiteral("Pad 00"), Form->RadioButtonPadNumbers00->isChecked());
    Ini.WriteBool(RenameSection, QStringLiteral("If no tags exists skip"), Form->CheckBoxNoChangeIfNoTags->isChecked());
    // The only result that can be false; every write above only changes the object.
    return Ini.UpdateFile();
}

void TFormRename::closeEvent(QCloseEvent *Event)
{
    // FRunning is true only inside ProcessFileNameList.
    if (FRunning) {
        // A run in direct mode: closing (or a termination signal) stops it at the next file, and
        // its end ends the program.
        FHost.LongRuns().CancelProcessing = true;
        // Ignoring the event keeps the window until the run has stopped.
        Event->ignore();
        return;
    }
    // A hidden dialog is not saved again: in direct mode, OK has already saved before hiding.
    if (isVisible())
        SaveSettings();
    // QDialog::closeEvent can call reject; this flag makes reject hand on to QDialog::reject
    // instead of calling close again.
    FClosing = true;
    QDialog::closeEvent(Event);
    FClosing = false;
    // Close or Escape without OK ends direct mode here; after OK, Button1Click ends it.
    if (!FOkClicked)
        EndDirectMode();
}

void TFormRename::reject()
{
    // Escape closes like Close does: the settings are saved and direct mode ends.
    if (!FClosing) {
        // Sends Escape through closeEvent, so it saves like Close.
        close();
        return;
    }
    QDialog::reject();
}

bool TFormRename::eventFilter(QObject *Watched, QEvent *Event)
{
    // Only the label this dialog installed itself on gets special handling.
    if (Watched == Form->LabelOriginalFileNameTag) {
        if (Event->type() == QEvent::Enter || Event->type() == QEvent::Leave) {
            QFont Font = Form->LabelOriginalFileNameTag->font();
            // Underlined while the pointer is over the label, plain once it leaves.
            Font.setUnderline(Event->type() == QEvent::Enter);
            Form->LabelOriginalFileNameTag->setFont(Font);
        } else if (Event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton) {
            LabelOriginalFileNameTagClick();
            // Returning true consumes the release, so it goes no further.
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

} // namespace velmora
