// The main window's rename command: the dialog on the selection, then the run after it closed.
#include "TFormMain.h"

#include "TAppPaths.h"
#include "TFormRename.h"
#include "ToolOpening.h"

#include <QCoreApplication>

#include <exception>

namespace velmora {

void TFormMain::Rename1Click()
{
    try {
        // The dialog is not offered while another run works on the list: its rename would be refused.
        if (LongRuns().Running()) {
            Log(QStringLiteral("Renaming not started: another run is working on the list."));
            return;
        }
        const QStringList Files = SelectedFileListOrTell(*this);
        if (Files.isEmpty())
            return;
        TFormRename Form(*this, TAppPaths::SettingsFileName(), this);
        Form.SetFileNames(Files);
        Form.exec();
        if (!Form.OkClicked())
            return;
        QCoreApplication::processEvents();
        Form.ProcessFileNameList();
    } catch (const std::exception &Error) {
        Log(QStringLiteral("Error while renaming files: ") + QString::fromLocal8Bit(Error.what()));
    } catch (...) {
        Log(QStringLiteral("Error while renaming files."));
    }
}

} // namespace velmora
