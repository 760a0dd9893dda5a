// The video editor's side of the movie search: the search's start inputs and the receipt of the
// chosen record.
#include "TFormDialogAddPoster.h"
#include "MovieSearchDialogFactory.h"
#include "TFormEditMKVVideoTagDetails.h"

namespace velmora {

TMovieSearchStart TFormEditMKVVideoTagDetails::MovieSearchStart()
{
    ReadFields();
    return velmora::MovieSearchStart(Model);
}

void TFormEditMKVVideoTagDetails::TheMovieDBClick()
{
    if (FClosing || FFilling || Model.Saving())
        return;
    Guarded("Get tags from The Movie DB", [&] {
        std::unique_ptr<TFormTheMovieDBSearch> Dialog = CreateMovieSearchDialog(FIniFileName, MovieSearchStart(), this);
        // Posted, as the dialog hands its record on: it is filled once the dialog is gone.
        connect(Dialog.get(), &TFormTheMovieDBSearch::MovieDataChosen, this,
                &TFormEditMKVVideoTagDetails::MovieDataReceived, Qt::QueuedConnection);
        Dialog->exec();
    });
}

void TFormEditMKVVideoTagDetails::MovieDataReceived(std::shared_ptr<velmora::TMovieData> MovieData)
{
    // A save lets events run and a closed window only waits for its deletion: a record arriving
    // then would change a document that is being written or is gone. The add-poster dialog and
    // the actors question run their own event loops, where a second record could arrive.
    if (!MovieData || FClosing || FFilling || Model.Saving())
        return;
    FFilling = true;
    Guarded("filling from The Movie DB", [&] {
        // What the user typed and no action stored yet is kept: the record fills over it.
        ReadFields();
        FillTagDataFromTheMovieDBItem(Model, *MovieData, [this] {
            TFormDialogAddPoster Dialog(SaveSettingsFile, this);
            Dialog.exec();
        });
    });
    FFilling = false;
    ShowAllTags();
}

} // namespace velmora
