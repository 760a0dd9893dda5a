#pragma once

#include "TMKVMediaAttributes.h"
#include "TMKVRootTag.h"
#include "ToolRunner.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

namespace velmora {

// Copied into every document created afterwards; the settings dialog sets it. Atomic because
// documents are also made on worker threads.
extern std::atomic<bool> PreserveFileDateTimeDefault;

// The tag document of one Matroska file: its root tags and the facts read about the file.
class TMKVTags
{
public:
    TMKVTags();
    ~TMKVTags();
    TMKVTags(const TMKVTags &) = delete;
    TMKVTags &operator=(const TMKVTags &) = delete;

    std::vector<std::unique_ptr<TMKVRootTag>> Tags;
    QString FileName;
    QStringList InfoText;
    QStringList TagsText;
    QString InfoTextString;
    QString TagsTextString;
    QStringList SaveReport;
    QString SaveReportString;
    bool Loaded = false;
    // The last LoadFromFile or LoadFromXMLFile answered a failure. Such a document holds no tags
    // although the file may hold many: SaveToFile and SaveToXMLFile refuse it, since writing it
    // would wipe them. A load that succeeds clears it. A document never loaded is not failed, and
    // Clear leaves the flag alone: emptying a document does not make it the file's tags.
    bool LoadFailed = false;
    // The document was restored from texts kept in the tag cache (LoadFromToolTexts), not read
    // from the file by the tools: it may be shown and searched, but SaveToFile and SaveToXMLFile
    // refuse it, because a cache entry that is wrong must never reach a file. Only a load from a
    // file clears it.
    bool FromCache = false;
    double PlayTime = 0;
    qint64 FileSize = 0;
    TMKVContentTypes ContentTypes;
    TMKVVideoAttributes VideoAttributes;
    TMKVAudioAttributes AudioAttributes;
    QString ContextEdition;
    QString ContextChapter;
    QString ContextTrackUID;
    bool SortTagsBeforeSaving = false;
    bool PreserveFileDateTime = false;
    // The tool run that made the last LoadFromFile or SaveToFile fail, with what the tool said
    // (ToolFailureText.h formats it for the log); empty after a success and when no tool ran.
    TToolResult LastToolRun;

    // Keeps FileName, the context fields and the two flags.
    void Clear();

    // Frees the root tag and removes it; false when it is not one of this document's.
    bool Delete(const TMKVRootTag *RootTag);

    // The document as tags XML lines; false when writing was interrupted (the lines so far stay).
    bool GenerateXML(QStringList &XMLText) const;
    // Appends the root tags found in the lines; true when at least one Tag start line was seen.
    // Never throws: on malformed or truncated text it keeps what was read up to there.
    bool ParseTagsXML(const QStringList &TagsTextXML);
    void ParseTags();

    // Loading answers a result code (MKVResultCodes.h) and never throws; any code but
    // mkvrcSuccess sets LoadFailed. The tools run only when the file and their paths exist (3, 4, 6
    // otherwise). A tool run that fails (exit code 2 or any other error exit, mapped to 2) or
    // crashes (mkvrcProcessCrashed) or cannot start (mkvrcProcessNotStarted) ends the load with
    // that code and leaves no tags; exit code 1 (warnings) still counts as read. A root tag read
    // from a media file without a level is given "50": mkvextract leaves level 50 out, as
    // Matroska's default, so that is the level such a tag has in the file.
    int LoadFromFile(const QString &FileName, bool GetMediaInfo);
    // Reads a tags file as people and other programs write it: in the encoding it declares, with
    // comments and blank lines anywhere. A file that holds no tags document, tags the line reader
    // cannot follow, or text that cannot be decoded answers mkvrcNotTagsXML and leaves no tags;
    // "<Tags></Tags>" is an empty document and answers mkvrcSuccess.
    int LoadFromXMLFile(const QString &FileName);
    // The load of LoadFromFile from what its tool runs said earlier (the mkvinfo report when
    // WithInfo, the mkvextract tags file), without running anything. Sets FromCache; answers
    // mkvrcSuccess.
    int LoadFromToolTexts(const QString &FileName, qint64 FileSize, bool WithInfo, const QStringList &InfoLines,
                          const QStringList &TagsLines);
    // Saving a document whose last load failed answers mkvrcSaveAfterFailedLoad, one restored
    // from the cache mkvrcSaveOfCachedCopy; both touch nothing. Otherwise it answers the mkvpropedit exit code (or the runner's failure code) and
    // lets exceptions pass after cleaning up, for example when "<FileName>.xml" cannot be created
    // beside the media file. That name is created exclusively: when it is already taken, the save
    // throws and changes nothing.
    int SaveToFile(const QString &FileName);
    int SaveToXMLFile(const QString &FileName);

    // The facts of InfoText (see TMKVInfoReport.h), read into this document's fields.
    void ParseMediaInfo();
    void ParseFileType();
    void ParsePlayTime();
    void ParseVideoAttributes();
    void ParseAudioAttributes();

    // Operations across root tags. A root tag is addressed by its level (TargetTypeValue) and the
    // context fields. Lookups answer nil or an empty text and never throw.

    // The first root tag with targets whose level, edition, chapter and track equal the level and
    // the context exactly, case included.
    TMKVRootTag *FindRootTag(const QString &TargetTypeValue) const;
    // The first SimpleTag named Name (name match) directly below a root tag that fits by name match.
    TMKVTag *FindRootTagByName(const QString &Name, const QString &TargetTypeValue) const;
    TMKVRootTag *FindRootTagByTargetList(const std::vector<std::unique_ptr<TMKVTarget>> *TargetList) const;
    TMKVRootTag *FindRootTagByTagList(const TMKVTagList *TagList) const;
    // The first non-empty value of a SimpleTag Name in the root tags that fit by name match.
    QString GetText(const QString &Name, const QString &TargetTypeValue) const;
    // Sets the value in the first fitting root tag, or in a new root tag for the level and context;
    // answers the SimpleTag that holds it.
    TMKVTag *SetText(const QString &Name, const QString &Value, const QString &TargetTypeValue);
    bool DeleteTag(int Index); // throws std::out_of_range for an index outside the list
    bool DeleteAllTags();
    bool DeleteTagByName(const QString &Name, const QString &TargetTypeValue);
    // True when at least one root tag of the level and context had SimpleTags, deleted or not.
    bool DeleteTagByNameAll(const QString &Name, const QString &TargetTypeValue);
    // A new root tag with the targets TargetTypeValue, EditionUID, ChapterUID, TrackUID, in this
    // order and each only when non-empty, appended to the document.
    TMKVRootTag *AddRootTag(const QString &TargetTypeValue);
    // Orders the root tags by level, track and the chapter order of FileName's media file, which
    // it reads once through mkvextract when the file exists and a root tag names an edition or a
    // chapter (without one the chapter order cannot change anything).
    void SortByTarget();
    // Joins root tags with exactly equal level, edition, chapter and track into the first of
    // them; answers how many root tags were removed.
    int UnifySameTargets();
    // Merges every root tag of MKVTags into the root tag of its level and targets here. The
    // context is restored afterwards, also when an exception passes.
    bool MergeTags(const TMKVTags *MKVTags, TMKVMergeMode MergeMode);
    // UnifySameTargets, duplicate removal in every root tag, SortByTarget.
    void NormalizeTags();
    int DeleteAllDuplicateTags(TMKVDuplicateIgnoreTypes IgnoreTypes);

private:
    // The loads without the bookkeeping of LoadFailed, which their public forms do on every way out.
    int ReadFromFile(const QString &FileName, bool GetMediaInfo);
    int ReadFromXMLFile(const QString &FileName);
};

// Removes every tag from the media file in place; the result codes are those of SaveToFile.
int DeleteAllTagsFromFile(const QString &FileName, bool PreserveFileDateTime);
// The same; Run receives the mkvpropedit run when it failed, else it is emptied.
int DeleteAllTagsFromFile(const QString &FileName, bool PreserveFileDateTime, TToolResult &Run);

// Gives every root tag whose level is empty or "0" the level TargetTypeValue (an empty one
// removes the level target). True.
bool SetDefaultTargetTypeValue(TMKVTags &MKVTags, const QString &TargetTypeValue);

} // namespace velmora
