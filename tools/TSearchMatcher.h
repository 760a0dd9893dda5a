#pragma once

#include "TSearchCriteria.h"

#include <QString>

#include <functional>
#include <optional>

namespace velmora {

class TMKVTags;

// Tests files against a criteria record. The record is copied and read once, so the per-file
// tests only compare. A file's tags are loaded at most once and shared by every tag-based test;
// a search by name, size or play time alone runs no tool at all.
class TSearchMatcher
{
public:
    explicit TSearchMatcher(const TSearchCriteria &Criteria);

    // Play time in milliseconds, nullopt when the file cannot be opened as media. The media
    // demuxer by default; tests may count or replace it. A search calls it from its worker
    // threads, several files at once.
    std::function<std::optional<qint64>(const QString &FileName)> MeasurePlayTime;

    const TSearchCriteria &Criteria() const { return FCriteria; }

    // All tests for one file in the order size, name, tags, play time, play count, ending at the
    // first that fails: BasicMatch, then MediaMatch. FileSize is the size a walk already saw, -1
    // to look it up. Never throws.
    bool CheckFileMatch(const QString &FileName, qint64 FileSize = -1) const;
    // The tests that need no more than the file's name and size: size, then name.
    bool BasicMatch(const QString &FileName, qint64 FileSize = -1) const;
    // Whether any test must read the file itself (tags, play time, play count).
    bool NeedsMedia() const { return FNeedMetaData || FCriteria.PlayTimeActive() || FCriteria.PlayCountActive(); }
    // The tests that read the file: tags, play time, play count, with one tag load shared
    // between them. Touches nothing but the file and this matcher's settings, so several files
    // may be tested at once on other threads (as long as MeasurePlayTime allows it). Never throws.
    bool MediaMatch(const QString &FileName) const;

    bool FileSizeActive() const { return FSizeMin != 0 || FSizeMax != 0; }
    bool FileSizeMatch(qint64 FileSize) const;
    bool FileNameMatch(const QString &FileName) const;
    // Every set tag criterion against a loaded document (true when none is set).
    bool MetaDataMatch(const TMKVTags &Tags) const;
    bool PlayTimeMatch(std::optional<qint64> PlayTimeMs) const;
    bool PlayCountMatch(const TMKVTags &Tags) const;

    // The file's date text against a date range. A file date that is no day of the calendar
    // fails; one without a year answers PassWithoutYear.
    static bool DateMatch(const TDateCriterion &Criterion, const QString &FileDate, bool WithTime,
                          bool PassWithoutYear);

    // The value of SimpleTag Name at Level, "" meaning the first non-empty value of any root tag.
    static QString LevelValue(const TMKVTags &Tags, const QString &Name, const QString &Level);

private:
    bool TextCriteriaMatch(const TMKVTags &Tags) const;
    bool NumberCriteriaMatch(const TMKVTags &Tags) const;
    bool ListCriteriaMatch(const TMKVTags &Tags) const;
    bool ActorsMatch(const TMKVTags &Tags) const;

    TSearchCriteria FCriteria;
    qint64 FSizeMin = 0;
    qint64 FSizeMax = 0;
    bool FNeedMetaData = false;
    qint64 FPlayTimeMin = 0;
    qint64 FPlayTimeMax = 0;
};

} // namespace velmora
