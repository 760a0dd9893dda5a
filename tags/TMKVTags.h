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
};

} // namespace velmora
