// The main window's "Template" menu command that merges a template into the selection; the run
// itself lives in TTemplateApply.
#include "TFormMain.h"

#include "TFormDialogMergeTagsTemplate.h"
#include "TTemplateApply.h"

#include <exception>

namespace velmora {

void TFormMain::ApplyTemplateToAllSelectedFiles1Click()
{
    // The long run gives the progress bar and the commands back on every way out; nothing may
    // leave this handler for Qt's event loop.
    try {
        TTemplateApply Apply(*this);
        Apply.AskMergeMode = [this](TSettingsValues &Settings) {
            TFormDialogMergeTagsTemplate Dialog(this, Settings);
            Dialog.exec();
            if (Dialog.Canceled)
                return false;
            Dialog.SaveSettings(Settings);
            return true;
        };
        Apply.Run();
    } catch (const std::exception &Error) {
        Log(QStringLiteral("Error while applying a tag template: ") + QString::fromLocal8Bit(Error.what()));
    } catch (...) {
        Log(QStringLiteral("Error while applying a tag template."));
    }
}

} // namespace velmora
