#pragma once

#include "TMKVTags.h"
#include "TTagFieldValues.h"
#include "TagFieldMap.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace velmora {

class IStreamListHost;

// What a tag details window (video or audio) holds and does, without a widget: the documents,
// the field values with their locks, the edit target, the track box, and the actions that store
// the fields into the document, refill them, and save. The window shows Values and the lists,
// writes what the user types into Values before it calls an action, and shows them again
// afterwards. It reaches the main window only through the host and asks the user only through
// IDialogs::Current(). The kinds differ in their field map, default level and the extras the
// derived models add (actors, cover art and series tagging for video).
class TTagEditorModel
{
public:
    TTagEditorModel(TTagEditorKind Kind, IStreamListHost &Host);
    virtual ~TTagEditorModel();
    TTagEditorModel(const TTagEditorModel &) = delete;
    TTagEditorModel &operator=(const TTagEditorModel &) = delete;

    TTagEditorKind Kind() const { return FKind; }

    // The working document (the first file's tags), and an untouched parse of the same tags text.
    TMKVTags MKVTags;
    TMKVTags MKVTagsOriginal;
    // The files to save to, in list order; empty for a new template.
    QStringList StreamNames;
    bool TemplateMode = false;
    // Opened from the command line: no list entries to reload, a summary box when a file failed.
    bool DirectMode = false;
    // The track the fields are read from and written to; empty for "Default".
    QString ContextTrackUID;
    // "Dummy.mkv": the tag-less file a template saved under a new name is copied from.
    QString DummyFileName;

    // What the fields show; Values.Locks are the field locks.
    TTagFieldValues Values;
    // What the last fill showed, so a save tells the fields the user changed from the others.
    TFilledSnapshot Filled;
    bool AllLocked = false;
    bool CountryLocked = false;
    // Index into the kind's target entries.
    int EditTargetIndex = 0;
    // The track box's list ("Default" first) and its text.
    QStringList TrackBoxItems;
    QString TrackBoxText;
    // The UIDs of the first file's own tracks, from its mkvinfo report.
    QStringList FileTrackUIDs;

    // Called before each file of a save with its index, the count and the file's name (the
    // direct mode's progress window shows them).
    std::function<void(int Index, int Count, const QString &FileName)> OnFileProgress;

    // Opens the model on the files: loads the first one into both documents, gives root tags
    // without a level the configured default, normalizes, lists the track UIDs and fills the
    // fields. False, after telling the user, when there is no file or the first file's tags
    // cannot be read: such an editor must not be shown, as saving it would wipe the file's tags.
    bool OpenFiles(const QStringList &FileList);

    // The configured default target type text of this kind of editor.
    QString DefaultTargetTypeText() const;
    // T of the selected edit target and the context the conversions use.
    QString TargetTypeValue() const;
    virtual TFieldMapContext Context() const;

    void ListTrackUIDs();
    // Fills Values from MKVTags at T in the context (not clearing them first) and takes the
    // snapshot.
    void FillDataFromMKVTags();
    // Writes Values into MKVTags: empty fields delete their tags, locked fields are skipped, and
    // fields left as filled go back as they were read.
    void PrepareMKVTags();
    // Empties every field; the rating, the key and the locks stay.
    void ClearAllFields();

    // The locks. Lock-all gives every field lock of the editor its state; the country lock is
    // left alone.
    void SetFieldLock(TTagField Field, bool Locked);
    virtual void SetAllLocked(bool Locked);
    // The fields an editor of Kind has (what lock-all locks).
    static TTagFieldSet KindFields(TTagEditorKind Kind);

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

    // "Guess tags" from the first file's name; nothing without a file.
    virtual void GuessTags();

    // The web look-ups: the address to open, or an empty QUrl after telling the user why there
    // is none (nothing to search lyrics for, a URL field that is not a web address).
    QUrl LyricsSearchUrl() const;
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

protected:
    // What the kinds add around the shared steps.
    virtual void AfterFill() {}
    virtual void BeforeSingleSave() {}
    virtual void AfterSingleSave() {}
    // After a file's tags were saved; false when what it adds to the file failed, which makes
    // the file's save a failure.
    virtual bool AfterFileSaved(const QString &FileName) { (void)FileName; return true; }
    // A run that must not ask or show anything (series tagging).
    virtual bool QuietRun() const { return false; }

    IStreamListHost &FHost;

private:
    bool SaveOneFile(int Index, int Count, const QString &FileName);
    bool ChooseTemplateFile();
    void UseTrack(const QString &Text);
    TPrepareOptions PrepareOptions(const TFilledSnapshot &Base, bool OnlyChanged) const;

    TTagEditorKind FKind;
    bool FSaving = false;
};

} // namespace velmora
