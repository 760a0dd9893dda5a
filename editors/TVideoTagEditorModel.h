#pragma once

#include "EditorActors.h"
#include "TMKVTags.h"
#include "TTagFieldValues.h"
#include "TagFieldMap.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <vector>

namespace velmora {

class IStreamListHost;

// Everything the video tag details window holds and does, without a widget: the documents, the
// field values with their locks, the edit target, the track box, the actors rows, and the actions
// that store the fields into the document, refill them, and save. The window shows Values and the
// lists, writes what the user types into Values before it calls an action, and shows them again
// afterwards. It reaches the main window only through the host and asks the user only through
// IDialogs::Current().
class TVideoTagEditorModel
{
public:
    explicit TVideoTagEditorModel(IStreamListHost &Host);
    ~TVideoTagEditorModel();
    TVideoTagEditorModel(const TVideoTagEditorModel &) = delete;
    TVideoTagEditorModel &operator=(const TVideoTagEditorModel &) = delete;

    // The working document (the first file's tags), and an untouched parse of the same tags text.
    TMKVTags MKVTags;
    TMKVTags MKVTagsOriginal;
    // The files to save to, in list order; empty for a new template.
    QStringList StreamNames;
    // A poster to add as the cover art of every saved file; deleted with the model.
    QString CoverArtTempFileName;
    bool TemplateMode = false;
    bool SeriesAutoTagMode = false;
    // Opened from the command line: no list entries to reload, a summary box when a file failed.
    bool DirectMode = false;
    // The track the fields and actors are read from and written to; empty for "Default".
    QString ContextTrackUID;
    // The chapter-mode context; both empty outside it.
    QString ContextEditionUID;
    QString ContextChapterUID;
    // "Dummy.mkv": the tag-less file a template saved under a new name is copied from.
    QString DummyFileName;

    // What the fields show; Values.Locks are the field locks.
    TTagFieldValues Values;
    // What the last fill showed, so a save tells the fields the user changed from the others.
    TFilledSnapshot Filled;
    bool ActorsLocked = false;
    bool AllLocked = false;
    bool CountryLocked = false;
    // Index into VideoTargetEntries().
    int EditTargetIndex = 0;
    // The track box's list ("Default" first) and its text.
    QStringList TrackBoxItems;
    QString TrackBoxText;
    // The UIDs of the first file's own tracks, from its mkvinfo report.
    QStringList FileTrackUIDs;
    std::vector<TActorRow> ActorRows;

    // Called before each file of a save with its index, the count and the file's name (the
    // direct mode's progress window shows them).
    std::function<void(int Index, int Count, const QString &FileName)> OnFileProgress;

    // Opens the model on the files: loads the first one into both documents, gives root tags
    // without a level the configured default, normalizes, lists the track UIDs and fills the
    // fields. False, after telling the user, when there is no file or the first file's tags
    // cannot be read: such an editor must not be shown, as saving it would wipe the file's tags.
    bool OpenFiles(const QStringList &FileList);

    // T of the selected edit target and the context the conversions use.
    QString TargetTypeValue() const;
    TFieldMapContext Context() const;
    TActorScope ActorScope() const;

    void ListTrackUIDs();
    // Fills Values from MKVTags at T in the context (not clearing them first), takes the snapshot
    // and lists the actors.
    void FillDataFromMKVTags();
    // Writes Values into MKVTags: empty fields delete their tags, locked fields are skipped, and
    // fields left as filled go back as they were read.
    void PrepareMKVTags();
    // Empties every field; the rating, the locks and the actors stay.
    void ClearAllFields();

    // The locks. Lock-all gives every field lock and the actors lock its state; the country lock
    // is left alone.
    void SetFieldLock(TTagField Field, bool Locked);
    void SetAllLocked(bool Locked);
    // The fields the video editor has (what lock-all locks).
    static TTagFieldSet VideoFields();

    // The actions that store the fields first, or only refill them.
    void TabChanged();
    // An entry chosen or the box left with Text. Refused with a warning, changing nothing, when
    // Text is not one of the listed track UIDs (with several files, only "Default" is).
    bool TrackChosen(const QString &Text);
    // Enter in the track box: Text must be "Default" or one of the file's own track UIDs; a new
    // one is added to the list first.
    bool TrackEntered(const QString &Text);
    void EditTargetChosen(int Index);
    void ClearAllFieldsClicked();
    // Whether Text names a track the editor may address.
    bool TrackAccepted(const QString &Text) const;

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

    // "Guess tags" from the first file's name; nothing without a file.
    void GuessTags();

    // The web look-ups: the address to open, or an empty QUrl after telling the user why there
    // is none (nothing to search lyrics for, a URL field that is not a web address).
    QUrl LyricsSearchUrl() const;
    QUrl IMDbLookUpUrl() const;
    QUrl VisitUrl() const;
    static QUrl InfoUrl();

    // Saving. Saving() is true from the start of ApplyChanges to its end: the window disables
    // Save and closing meanwhile, and a Save or ApplyChanges called then does nothing.
    enum class TSaveOutcome { NotSaved, Saved, Failed };
    bool Saving() const { return FSaving; }
    // "Save": in template mode asks for the template file first (NotSaved when cancelled or
    // refused), then ApplyChanges.
    TSaveOutcome SaveClicked();
    // Saves the fields to every file; true when no file failed.
    bool ApplyChanges();
    // Saves one document to one file with its log lines and error box; true on success.
    bool Save(TMKVTags &Document, const QString &FileName);

private:
    bool SaveOneFile(int Index, int Count, const QString &FileName);
    void SaveCoverArt(const QString &FileName);
    bool ChooseTemplateFile();
    void UseTrack(const QString &Text);

    IStreamListHost &FHost;
    bool FSaving = false;
};

} // namespace velmora
