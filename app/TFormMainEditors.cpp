// The main window's side of the tag editors: which window the selection opens and how.
#include "TFormMain.h"

#include "DummyFile.h"
#include "IDialogs.h"
#include "TAppPaths.h"
#include "TFileIntake.h"
#include "TFormEditMKVAudioTagDetails.h"
#include "TFormEditMKVVideoTagDetails.h"
#include "TSettingsStore.h"
#include "TSettingsValues.h"
#include "ToolOpening.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>

#include <exception>

namespace velmora {

namespace {

// Title of the open dialog in ChooseTemplateFile; both "Edit An Existing ... Tag Template"
// commands show it.
const QString TemplateDialogTitle = QStringLiteral("Apply MKV template file...");

// Runs a menu or tool bar handler so that nothing it throws reaches the event loop.
template <typename THandler>
void Guard(TFormMain &Window, const char *What, THandler Handler)
{
    // Handler runs inside the guard. A std::exception becomes one log line that names What and the
    // exception's message. Anything else thrown gets a line with the label only, so no exception
    // reaches Qt's event loop.
    try {
        Handler();
    } catch (const std::exception &Error) {
        Window.Log(QStringLiteral("Error while opening the tag editor (%1): %2")
                       .arg(QLatin1String(What), QString::fromLocal8Bit(Error.what())));
    } catch (...) {
        Window.Log(QStringLiteral("Error while opening the tag editor (%1).").arg(QLatin1String(What)));
    }
}

// Opens a new editor window of either kind on FileList (or, for a template, on no file); nullptr
// when it must not be shown (nothing selected, the first file's tags unreadable).
template <typename TForm>
TForm *PopUpEditor(TFormMain &Window, const QStringList &FileList, bool TemplateMode)
{
    // The main window is the Qt parent, so an editor that is still open is destroyed together with
    // the main window.
    auto *Editor = new TForm(Window, TAppPaths::SettingsFileName(), &Window);
    // The editor calls this when it wants the settings kept. It writes the current settings to the
    // same settings file path that was passed to its constructor.
    Editor->SaveSettingsFile = [] { TSettingsStore::SaveToFile(TAppPaths::SettingsFileName(), CurrentSettings()); };
    Editor->BaseModel().TemplateMode = TemplateMode;
    Editor->BaseModel().DummyFileName = DummyFileName();
    // && binds tighter than ?:, so StartNewTemplate runs only for an empty list in template mode.
    // Example: CreateNewVideoTemplateClick passes ({}, true), which starts a blank template and
    // counts as opened. EditAnExisting... passes ({Name}, true), and OpenFiles decides the result.
    const bool Opened = FileList.isEmpty() && TemplateMode ? (Editor->StartNewTemplate(), true) : Editor->OpenFiles(FileList);
    // The editor was never shown, so deleting it here leaves no window behind; callers get
    // nullptr.
    if (!Opened) {
        delete Editor;
        return nullptr;
    }
    Editor->show();
    return Editor;
}

} // namespace

void TFormMain::ConnectEditorCommands()
{
    // A caption that has no action is skipped without a message. Each found action is enabled, and
    // its member handler runs through Guard with the label "command".
    const auto Wire = [this](const QString &Caption, void (TFormMain::*Handler)()) {
        if (QAction *Action = Command(Caption)) {
            Action->setEnabled(true);
            connect(Action, &QAction::triggered, this, [this, Handler] { Guard(*this, "command", [&] { (this->*Handler)(); }); });
        }
    };
    Wire(QStringLiteral("Edit tags..."), &TFormMain::ToolButtonEditTagsClick);
    Wire(QStringLiteral("Edit Selected File(s) Tags As Video..."), &TFormMain::EditSelectedFilesTagsAsVideoClick);
    Wire(QStringLiteral("Create New Video Tag Template..."), &TFormMain::CreateNewVideoTemplateClick);
    Wire(QStringLiteral("Edit An Existing Video Tag Template..."), &TFormMain::EditAnExistingVideoTagTemplateClick);
    Wire(QStringLiteral("Edit Selected File(s) Tags As Audio..."), &TFormMain::EditSelectedFilesTagsAsAudioClick);
    Wire(QStringLiteral("Create New Audio Tag Template..."), &TFormMain::CreateNewAudioTemplateClick);
    Wire(QStringLiteral("Edit An Existing Audio Tag Template..."), &TFormMain::EditAnExistingAudioTagTemplateClick);
    Wire(QStringLiteral("Edit tags tree..."), &TFormMain::ToolButtonEditTagsTreeClick);
    // A double click on the stream list goes the same way as "Edit tags...", but its errors are
    // logged as "double click".
    if (VirtualStringTreeStreamList)
        connect(VirtualStringTreeStreamList, &TStreamListView::EditRequested, this,
                [this] { Guard(*this, "double click", [&] { ToolButtonEditTagsClick(); }); });
}

TFormEditMKVVideoTagDetails *TFormMain::PopUpDetailedMKVVideoTagEditor(const QStringList &FileList, bool TemplateMode)
{
    return PopUpEditor<TFormEditMKVVideoTagDetails>(*this, FileList, TemplateMode);
}

TFormEditMKVAudioTagDetails *TFormMain::PopUpDetailedMKVAudioTagEditor(const QStringList &FileList, bool TemplateMode)
{
    return PopUpEditor<TFormEditMKVAudioTagDetails>(*this, FileList, TemplateMode);
}

void TFormMain::ToolButtonEditTagsClick()
{
    const QStringList FileList = SelectedFileListOrTell(*this);
    // TagEditorForFiles picks the editor kind from the streams and the selection. None opens
    // nothing, so an empty selection ends here too.
    switch (TagEditorForFiles(Streams(), FileList)) {
    case TTagEditorChoice::Video:
        PopUpDetailedMKVVideoTagEditor(FileList);
        break;
    case TTagEditorChoice::Audio:
        PopUpDetailedMKVAudioTagEditor(FileList);
        break;
    case TTagEditorChoice::None:
        break;
    }
}

void TFormMain::EditSelectedFilesTagsAsVideoClick()
{
    const QStringList FileList = SelectedFileListOrTell(*this);
    // The video editor is forced for any choice but None, so a selection the automatic choice
    // would give to the audio editor still opens as video here.
    if (TagEditorForFiles(Streams(), FileList) != TTagEditorChoice::None)
        PopUpDetailedMKVVideoTagEditor(FileList);
}

void TFormMain::EditSelectedFilesTagsAsAudioClick()
{
    const QStringList FileList = SelectedFileListOrTell(*this);
    // Same as the video variant above: any choice but None opens the audio editor, whatever kind
    // the automatic choice named.
    if (TagEditorForFiles(Streams(), FileList) != TTagEditorChoice::None)
        PopUpDetailedMKVAudioTagEditor(FileList);
}

// An empty list with TemplateMode makes PopUpEditor start a blank template instead of opening
// files.
void TFormMain::CreateNewVideoTemplateClick() { PopUpDetailedMKVVideoTagEditor({}, true); }

void TFormMain::CreateNewAudioTemplateClick() { PopUpDetailedMKVAudioTagEditor({}, true); }

QString TFormMain::ChooseTemplateFile()
{
    const QStringList Names = IDialogs::Current().OpenFiles(
        TemplateDialogTitle, FileIntake::ToQtFilter(FileIntake::OpenDialogFilter()), BrowserFolder(), false);
    // Only the first chosen name is used. A cancelled dialog gives an empty list and so an empty
    // string, which both template commands treat as no choice.
    return Names.isEmpty() ? QString() : Names.first();
}

void TFormMain::EditAnExistingVideoTagTemplateClick()
{
    const QString Name = ChooseTemplateFile();
    // The chosen file opens in template mode, not as a listed file.
    if (!Name.isEmpty())
        PopUpDetailedMKVVideoTagEditor({Name}, true);
}

void TFormMain::EditAnExistingAudioTagTemplateClick()
{
    const QString Name = ChooseTemplateFile();
    if (!Name.isEmpty())
        PopUpDetailedMKVAudioTagEditor({Name}, true);
}

} // namespace velmora
