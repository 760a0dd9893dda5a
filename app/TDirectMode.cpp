#include "TDirectMode.h"

#include "CommandLine.h"
#include "DummyFile.h"
#include "IDialogs.h"
#include "TAppPaths.h"
#include "TFormEditMKVAudioTagDetails.h"
#include "TFormEditMKVVideoTagDetails.h"
#include "TFormEditTagsTree.h"
#include "TFormRename.h"
#include "TSettingsStore.h"
#include "TSettingsValues.h"

#include <QCoreApplication>
#include <QDir>

#include <QFileInfo>

namespace velmora {

namespace {

const QString NoFiles = QStringLiteral("No files specified, exiting!");
const QString NoFilesFound = QStringLiteral("No files specified found, exiting!");

// A tag editor (video or audio) on Files, its own window; false (after telling the user) when the
// first file's tags cannot be read, and the run then ends with that box.
template <typename TForm>
bool OpenTagEditor(const QStringList &Files, IStreamListHost &Host, std::unique_ptr<QWidget> *Window)
{
    auto Editor = std::make_unique<TForm>(Host, TAppPaths::SettingsFileName());
    Editor->SetDirectMode(true);
    Editor->BaseModel().DummyFileName = DummyFileName();
    Editor->setAttribute(Qt::WA_DeleteOnClose, Window == nullptr);
    Editor->SaveSettingsFile = [] { TSettingsStore::SaveToFile(TAppPaths::SettingsFileName(), CurrentSettings()); };
    Editor->OnDirectModeEnd = [] { QCoreApplication::exit(0); };
    if (!Editor->OpenFiles(Files))
        return false;
    Editor->show();
    if (Window)
        *Window = std::move(Editor);
    else
        Editor.release();
    return true;
}

// The tags tree editor on File, the program's window; false (after telling the user) when its
// tags cannot be read, so the run ends with that box rather than with a window that could save
// an empty tag set over the file.
bool OpenTreeEditor(const QString &File, IStreamListHost &Host, std::unique_ptr<QWidget> *Window)
{
    auto Editor = std::make_unique<TFormEditTagsTree>(Host, TAppPaths::SettingsFileName());
    Editor->SetDirectMode(true);
    Editor->Model.DummyFileName = DummyFileName();
    Editor->setAttribute(Qt::WA_DeleteOnClose, Window == nullptr);
    Editor->OnDirectModeEnd = [] { QCoreApplication::exit(0); };
    if (!Editor->OpenFiles({File}))
        return false;
    Editor->show();
    if (Window)
        *Window = std::move(Editor);
    else
        Editor.release();
    return true;
}

// The rename dialog on Files as the program's window; its OK and Close end the run.
bool OpenRenameWindow(const QStringList &Files, IStreamListHost &Host, std::unique_ptr<QWidget> *Window)
{
    auto Form = std::make_unique<TFormRename>(Host, TAppPaths::SettingsFileName());
    Form->SetDirectMode(true);
    Form->setAttribute(Qt::WA_DeleteOnClose, false);
    Form->OnDirectModeEnd = [] { QCoreApplication::exit(0); };
    Form->SetFileNames(Files);
    Form->show();
    if (Window)
        *Window = std::move(Form);
    else
        Form.release()->setAttribute(Qt::WA_DeleteOnClose, true);
    return true;
}

} // namespace

bool TDirectMode::IsDirectMode(const QStringList &Arguments)
{
    return !Arguments.isEmpty() && IsDirectModeSwitch(Arguments.first());
}

QStringList TDirectMode::ExistingFiles(const QStringList &Arguments)
{
    QStringList Files;
    for (qsizetype i = 1; i < Arguments.size(); ++i)
        if (QFileInfo(Arguments.at(i)).isFile())
            Files << Arguments.at(i);
    return Files;
}

bool TDirectMode::StartDirectMode(const QStringList &Arguments, IStreamListHost &Host, std::unique_ptr<QWidget> *Window)
{
    if (Arguments.size() < 2) {
        IDialogs::Current().Information(NoFiles);
        return false;
    }
    const QString &Switch = Arguments.first();
    if (Switch == QLatin1String("-edittagstree")) {
        // Only the one name after the switch counts here, and only whether it is empty.
        if (Arguments.at(1).isEmpty()) {
            IDialogs::Current().Information(NoFilesFound);
            return false;
        }
        return OpenTreeEditor(Arguments.at(1), Host, Window);
    }
    if (ExistingFiles(Arguments).isEmpty()) {
        IDialogs::Current().Information(NoFilesFound);
        return false;
    }
    if (Switch == QLatin1String("-editvideotags"))
        return OpenTagEditor<TFormEditMKVVideoTagDetails>(ExistingFiles(Arguments), Host, Window);
    if (Switch == QLatin1String("-editaudiotags"))
        return OpenTagEditor<TFormEditMKVAudioTagDetails>(ExistingFiles(Arguments), Host, Window);
    if (Switch == QLatin1String("-renamefiles"))
        return OpenRenameWindow(ExistingFiles(Arguments), Host, Window);
    return false;
}

} // namespace velmora
