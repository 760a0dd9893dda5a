// The main window's side of the tags tree editor: "Edit tags tree..." on the selection.
#include "TFormMain.h"

#include "DummyFile.h"
#include "TAppPaths.h"
#include "TFormEditTagsTree.h"
#include "ToolOpening.h"

namespace velmora {

TFormEditTagsTree *TFormMain::PopUpMKVTreeTagEditor(const QStringList &FileList)
{
    auto *Editor = new TFormEditTagsTree(*this, TAppPaths::SettingsFileName(), this);
    Editor->Model.DummyFileName = DummyFileName();
    Editor->Model.DialogFolder = BrowserFolder();
    // A file whose tags cannot be read gets no window: it was told, and nothing may be saved.
    if (!Editor->OpenFiles(FileList)) {
        delete Editor;
        return nullptr;
    }
    Editor->show();
    return Editor;
}

void TFormMain::ToolButtonEditTagsTreeClick()
{
    const QStringList FileList = SelectedFileListOrTell(*this);
    // Opened only for a file that is (still) listed.
    if (TagEditorForFiles(Streams(), FileList) != TTagEditorChoice::None)
        PopUpMKVTreeTagEditor(FileList);
}

} // namespace velmora
