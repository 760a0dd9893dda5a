// The main window's side of the cover-art editor: "Edit cover arts..." on the selection.
#include "TFormMain.h"

#include "TAppPaths.h"
#include "TFormEditCoverArts.h"
#include "ToolOpening.h"

#include <QAction>

#include <exception>

namespace velmora {

void TFormMain::ConnectCoverArtCommand()
{
    QAction *Action = Command(QStringLiteral("Edit cover arts..."));
    if (!Action)
        return;
    Action->setEnabled(true);
    Action->setToolTip(QStringLiteral("Manage cover arts (posters) in selected file."));
    connect(Action, &QAction::triggered, this, [this] {
        try {
            ToolButtonEditCoverArtsClick();
        } catch (const std::exception &Error) {
            Log(QStringLiteral("Error while opening the cover art editor: ") + QString::fromLocal8Bit(Error.what()));
        } catch (...) {
            Log(QStringLiteral("Error while opening the cover art editor."));
        }
    });
}

TFormEditCoverArts *TFormMain::PopUpCoverArtEditor(const QStringList &FileList)
{
    if (FileList.isEmpty())
        return nullptr;
    auto *Editor = new TFormEditCoverArts(*this, TAppPaths::SettingsFileName(), this);
    // Closing frees the window, and with it the copies of the covers it extracted.
    Editor->setAttribute(Qt::WA_DeleteOnClose);
    Editor->DialogFolder = BrowserFolder();
    Editor->OpenFiles(FileList);
    // Modal without a nested event loop, so the window's own loop goes on serving it.
    Editor->open();
    return Editor;
}

void TFormMain::ToolButtonEditCoverArtsClick()
{
    const QStringList FileList = SelectedFileListOrTell(*this);
    if (!FileList.isEmpty())
        PopUpCoverArtEditor(FileList);
}

} // namespace velmora
