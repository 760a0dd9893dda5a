// The main window's side of the tag editors: which window the selection opens and how.
#include "TFormMain.h"

#include "DummyFile.h"
#include "IDialogs.h"
#include "TAppPaths.h"
#include "TFileIntake.h"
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

const QString TemplateDialogTitle = QStringLiteral("Apply MKV template file...");

// Runs a menu or tool bar handler so that nothing it throws reaches the event loop.
template <typename THandler>
void Guard(TFormMain &Window, const char *What, THandler Handler)
{
    try {
        Handler();
    } catch (const std::exception &Error) {
        Window.Log(QStringLiteral("Error while opening the tag editor (%1): %2")
                       .arg(QLatin1String(What), QString::fromLocal8Bit(Error.what())));
    } catch (...) {
        Window.Log(QStringLiteral("Error while opening the tag editor (%1).").arg(QLatin1String(What)));
    }
}

} // namespace

void TFormMain::ConnectEditorCommands()
{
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
    Wire(QStringLiteral("Edit tags tree..."), &TFormMain::ToolButtonEditTagsTreeClick);
    if (VirtualStringTreeStreamList)
        connect(VirtualStringTreeStreamList, &TStreamListView::EditRequested, this,
                [this] { Guard(*this, "double click", [&] { ToolButtonEditTagsClick(); }); });
}

TFormEditMKVVideoTagDetails *TFormMain::PopUpDetailedMKVVideoTagEditor(const QStringList &FileList, bool TemplateMode)
{
    auto *Editor = new TFormEditMKVVideoTagDetails(*this, TAppPaths::SettingsFileName(), this);
    Editor->SaveSettingsFile = [] { TSettingsStore::SaveToFile(TAppPaths::SettingsFileName(), CurrentSettings()); };
    Editor->Model.TemplateMode = TemplateMode;
    Editor->Model.DummyFileName = DummyFileName();
    const bool Opened = FileList.isEmpty() && TemplateMode ? (Editor->StartNewTemplate(), true) : Editor->OpenFiles(FileList);
    if (!Opened) {
        delete Editor;
        return nullptr;
    }
    Editor->show();
    return Editor;
}

void TFormMain::ToolButtonEditTagsClick()
{
    const QStringList FileList = SelectedFileListOrTell(*this);
    switch (TagEditorForFiles(Streams(), FileList)) {
    case TTagEditorChoice::Video:
        PopUpDetailedMKVVideoTagEditor(FileList);
        break;
    case TTagEditorChoice::Audio:
        IDialogs::Current().Information(QStringLiteral("The audio tag editor is not available in this version."));
        break;
    case TTagEditorChoice::None:
        break;
    }
}

void TFormMain::EditSelectedFilesTagsAsVideoClick()
{
    const QStringList FileList = SelectedFileListOrTell(*this);
    if (TagEditorForFiles(Streams(), FileList) != TTagEditorChoice::None)
        PopUpDetailedMKVVideoTagEditor(FileList);
}

void TFormMain::CreateNewVideoTemplateClick() { PopUpDetailedMKVVideoTagEditor({}, true); }

void TFormMain::EditAnExistingVideoTagTemplateClick()
{
    const QStringList Names = IDialogs::Current().OpenFiles(
        TemplateDialogTitle, FileIntake::ToQtFilter(FileIntake::OpenDialogFilter()), BrowserFolder(), false);
    if (!Names.isEmpty())
        PopUpDetailedMKVVideoTagEditor({Names.first()}, true);
}

} // namespace velmora
