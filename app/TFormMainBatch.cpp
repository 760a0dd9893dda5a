// The main window's batch tag commands: the run itself lives in TBatchTagOperations.
#include "TFormMain.h"

#include "TBatchTagOperations.h"
#include "TFormDialogDuplicateTags.h"

#include <exception>

namespace velmora {

void TFormMain::RemoveAllTagsFromSelectedFiles1Click()
{
    RunBatchTagOperation(TBatchTagOperation::RemoveAllTags);
}

void TFormMain::Removeduplicatetags1Click()
{
    RunBatchTagOperation(TBatchTagOperation::RemoveDuplicateTags);
}

void TFormMain::Unifysametargets1Click()
{
    RunBatchTagOperation(TBatchTagOperation::UnifySameTargets);
}

void TFormMain::SortAllRootTagsByTarget1Click()
{
    RunBatchTagOperation(TBatchTagOperation::SortRootTags);
}

void TFormMain::RunBatchTagOperation(TBatchTagOperation Operation)
{
    // The busy cursor and the progress bar belong to the long run, which gives them back on every
    // way out; nothing may leave this handler for Qt's event loop.
    try {
        TBatchTagOperations Batch(*this);
        Batch.AskDuplicateOptions = [this](TMKVDuplicateIgnoreTypes &IgnoreTypes) {
            TFormDialogDuplicateTags Dialog(this);
            Dialog.SetWholeFilesOnly();
            Dialog.exec();
            if (!Dialog.YesClicked)
                return false;
            IgnoreTypes = Dialog.IgnoreTypes();
            return true;
        };
        Batch.OnSelectAll = [this] {
            if (VirtualStringTreeStreamList)
                VirtualStringTreeStreamList->selectAll();
        };
        Batch.Run(Operation);
    } catch (const std::exception &Error) {
        Log(QStringLiteral("Error in a batch tag command: ") + QString::fromLocal8Bit(Error.what()));
    } catch (...) {
        Log(QStringLiteral("Error in a batch tag command."));
    }
}

} // namespace velmora
