#pragma once

#include "EditorTmdbFill.h"
#include "TChapterModeModel.h"
#include "TMovieData.h"
#include "TTagDetailsForm.h"
#include "TVideoFrameLoader.h"
#include "TVideoTagEditorModel.h"

#include <memory>

class QLabel;
class QTableWidgetItem;
class QModelIndex;

namespace Ui {
class TFormEditMKVVideoTagDetails;
}

namespace velmora {

// The video tag details window: the shared details form over TVideoTagEditorModel, with the
// video fields, the actors page and the look-ups at The Movie DB and IMDb.
class TFormEditMKVVideoTagDetails final : public TTagDetailsForm
{
    Q_OBJECT

public:
    // IniFileName is the settings file the window keeps its place in.
    TFormEditMKVVideoTagDetails(IStreamListHost &Host, const QString &IniFileName, QWidget *Parent = nullptr);
    ~TFormEditMKVVideoTagDetails() override;

    TVideoTagEditorModel &Model;

    // What the movie search dialog starts with, from the fields as they are now.
    TMovieSearchStart MovieSearchStart();
    // "Get tags from The Movie DB...": the search dialog, modal; its record arrives queued.
    void TheMovieDBClick();

    // Chapter mode: "Edit chapter tags" checked or unchecked, an edition chosen, a row of the
    // chapter list selected or deselected.
    TChapterModeModel &ChapterMode() { return FChapterMode; }
    void ChaptersClick(bool Checked);
    void EditionChosen(int Index);
    void ChapterSelectionChanged();

public slots:
    // A record chosen in the movie search dialog, delivered queued: the fields, actors and tree
    // are filled from it. Ignored while the window saves, closes or is still filling.
    void MovieDataReceived(std::shared_ptr<velmora::TMovieData> MovieData);

protected:
    void ShowOwnFields() override;
    void ShowOwnLockStates() override;
    bool ChaptersPanelShown() const override;

private:
    void BuildBindings();
    void ConnectHandlers();

    void ActorsClicked(const QModelIndex &Index);
    void ActorItemChanged(QTableWidgetItem *Item);
    void AddActorClick();
    void DeleteActorClick();
    void MoveActorClick(bool Up);
    void ClearActorsClick();

    void ConnectChapterHandlers();
    void ShowChaptersPanel(bool Shown);
    void ListChapterEdition();
    void ShowSelectedChapter();
    void VideoThumbnailLoaded(const velmora::TLoadThreadThumbnailPacket &Packet);
    bool eventFilter(QObject *Watched, QEvent *Event) override;

    std::unique_ptr<Ui::TFormEditMKVVideoTagDetails> FUi;
    bool FFilling = false;
    TChapterModeModel FChapterMode;
    // The chapter list's frames; destroying it with the window drops its listing.
    TVideoFrameLoader FFrameLoader;
    // "No chapters found in file", laid over the chapter list.
    QLabel *FNoChaptersPanel = nullptr;
};

} // namespace velmora
