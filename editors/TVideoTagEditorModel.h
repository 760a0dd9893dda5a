#pragma once

#include "EditorActors.h"
#include "TTagEditorModel.h"

#include <QString>
#include <QUrl>

#include <vector>

namespace velmora {

// The video tag details window without a widget: the shared editor model with the video field
// map, plus the actors rows, the chapter-mode context, the IMDb look-up, the pending poster
// saved as cover art, and series tagging's quiet runs.
class TVideoTagEditorModel final : public TTagEditorModel
{
public:
    explicit TVideoTagEditorModel(IStreamListHost &Host);
    ~TVideoTagEditorModel() override;

    // A poster to add as the cover art of every saved file; deleted with the model.
    QString CoverArtTempFileName;
    bool SeriesAutoTagMode = false;
    // The chapter-mode context; both empty outside it.
    QString ContextEditionUID;
    QString ContextChapterUID;
    bool ActorsLocked = false;
    std::vector<TActorRow> ActorRows;

    TFieldMapContext Context() const override;
    TActorScope ActorScope() const;

    // Lock-all also gives the actors lock its state.
    void SetAllLocked(bool Locked) override;
    // The fields the video editor has (what lock-all locks).
    static TTagFieldSet VideoFields();

    // Actors, kept in MKVTags directly and mirrored in ActorRows.
    void ListActors();
    TMKVTag *FindActorTagByIndex(int Index) const;
    bool FindActorTagAndRootByIndex(int Index, TMKVRootTag *&RootTag, int &TagIndex) const;
    TMKVTag *AddActorTag();
    // "Add ": a row showing the placeholders and its ACTOR tag; answers the new row.
    int AddActor();
    bool DeleteActor(int Row);
    // Answers the row the moved actor is in afterwards (Row when it cannot move).
    int MoveActorUp(int Row);
    int MoveActorDown(int Row);
    void ClearAllActors();
    // The in-place editors: the text goes into the row and into the document at once.
    bool SetActorName(int Row, const QString &Name);
    bool SetActorCharacter(int Row, const QString &Character);
    // The first row whose name equals ActorName ignoring ASCII case; -1 when none.
    int ListViewActorsAlreadyOnList(const QString &ActorName) const;

    // Title and artist as the shared guess, and the season and episode of an SxxEyy mark.
    void GuessTags() override;

    QUrl IMDbLookUpUrl() const;

protected:
    void AfterFill() override;
    void BeforeSingleSave() override;
    void AfterSingleSave() override;
    // Adds the pending poster as the saved file's cover art.
    bool AfterFileSaved(const QString &FileName) override;
    bool QuietRun() const override { return SeriesAutoTagMode; }
};

} // namespace velmora
