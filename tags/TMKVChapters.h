#pragma once

#include "TMKVChapterEdition.h"
#include "ToolRunner.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace velmora {

class TMKVRootTag;

// The chapter structure of one media file, read through mkvextract; chapters are only read.
class TMKVChapters
{
public:
    TMKVChapters() = default;
    TMKVChapters(const TMKVChapters &) = delete;
    TMKVChapters &operator=(const TMKVChapters &) = delete;

    QString FileName;
    QStringList TextXML;
    std::vector<std::unique_ptr<TMKVChapterEdition>> Editions;
    // The mkvextract run that made the last LoadFromFile fail, with what it said; empty after a
    // success and when no tool ran.
    TToolResult LastToolRun;

    // Frees the editions; FileName and TextXML stay.
    void Clear();

    // 0 when mkvextract ran (with or without chapters in the file), 3 for a missing file, 6 for a
    // missing mkvextract. A run that fails answers 2 (any error exit, e.g. a file mkvextract
    // cannot read), mkvrcProcessCrashed or mkvrcProcessNotStarted; the structure then stays empty.
    // 65535 when the temporary file cannot be made. Never throws.
    int LoadFromFile(const QString &FileName);
    // Reads the file (encoding from its byte-order mark, else UTF-8) into TextXML and parses it.
    // Throws std::runtime_error when the file cannot be read.
    int LoadXMLFromFile(const QString &FileName);
    // Replaces the editions by those found in the lines: 0 when at least one was found, else 2.
    // Never throws: text that breaks off keeps what was read up to there.
    int LoadXML(const QStringList &TextXML);

    TMKVChapterEdition *FindEditionByUID(const QString &EditionUID) const;
    int FindEditionByUIDIndex(const QString &EditionUID) const;

    // Order of two root tags by the position of their edition and chapter in this structure:
    // negative, 0 or positive.
    int CompareTargets(const TMKVRootTag *Left, const TMKVRootTag *Right) const;
};

// HH:MM:SS.nnnnnnnnn in seconds; fields that are not numbers count as 0.
double ChapterTimeToSeconds(const QString &Time);

} // namespace velmora
