#pragma once

#include "TMKVMediaAttributes.h"
#include "TMKVRootTag.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace velmora {

// Copied into every document created afterwards; the settings dialog sets it.
extern bool PreserveFileDateTimeDefault;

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

    // Loading answers a result code (MKVResultCodes.h) and never throws. The tools run only when
    // the file and their paths exist (3, 4, 6 otherwise). A tool run that fails (exit code 2 or
    // any other error exit, mapped to 2) or crashes (mkvrcProcessCrashed) or cannot start
    // (mkvrcProcessNotStarted) ends the load with that code and leaves no tags; exit code 1
    // (warnings) still counts as read.
    int LoadFromFile(const QString &FileName, bool GetMediaInfo);
    int LoadFromXMLFile(const QString &FileName);
    // Saving answers the mkvpropedit exit code (or the runner's failure code) and lets exceptions
    // pass after cleaning up, for example when "<FileName>.xml" cannot be created beside the media
    // file. That name is created exclusively: when it is already taken, the save throws and
    // changes nothing.
    int SaveToFile(const QString &FileName);
    int SaveToXMLFile(const QString &FileName);

    // The facts of InfoText (see TMKVInfoReport.h), read into this document's fields.
    void ParseMediaInfo();
    void ParseFileType();
    void ParsePlayTime();
    void ParseVideoAttributes();
    void ParseAudioAttributes();
};

// Removes every tag from the media file in place; the result codes are those of SaveToFile.
int DeleteAllTagsFromFile(const QString &FileName, bool PreserveFileDateTime);

} // namespace velmora
