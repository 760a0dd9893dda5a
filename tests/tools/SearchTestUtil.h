/*
 * Turns a compact "Key=Value;..." text into a TSearchCriteria for table-driven search tests, and
 * counts how often an external tool runs. Criteria sends text criterion names to the record's text
 * slots and every other known key to its own field. Date keys go through Boxes, and any other key
 * throws. TCountedTool writes a shell script that logs each run and then execs the real tool,
 * points the caller's path string at that script, and points it back on destruction. Runs counts
 * the log lines and Reset deletes the log.
 */
#pragma once

#include "SearchTextCriteria.h"
#include "TSearchCriteria.h"

#include <QFile>
#include <QStringList>

#include <stdexcept>

namespace velmora::test {

// Fills a criteria record from a short text, so a table row reads like the dialog it stands for:
// "EditTitle=episode;Rating=7,10;Actor=john|hook;ReleaseDate=2019,5,0,-1,-1,-1/2019,6,0,-1,-1,-1".
// Keys are text criteria control names or the record's other field names.
inline TDateBoxes Boxes(const QString &Text)
{
    // Up to six comma-separated numbers fill Year, Month, Day, Hour, Minute and Second in that
    // order, and extra numbers are ignored. Fields past the end of the text keep their defaults.
    // "2019,5,0,-1,-1,-1" gives Year 2019, Month 5, Day 0 and -1 in the three time fields. An
    // empty text still splits into one empty part, so Year becomes 0.
    const QStringList N = Text.split(QLatin1Char(','));
    TDateBoxes B;
    int *Fields[] = {&B.Year, &B.Month, &B.Day, &B.Hour, &B.Minute, &B.Second};
    for (int i = 0; i < 6 && i < N.size(); ++i)
        *Fields[i] = N[i].toInt();
    return B;
}

inline TSearchCriteria Criteria(const QString &Setup)
{
    TSearchCriteria C;
    // Empty items are skipped, so a trailing or doubled ';' does nothing.
    for (const QString &Item : Setup.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString Key = Item.section(QLatin1Char('='), 0, 0).trimmed();
        // Value is everything after the first '='. It is empty for a bare key such as
        // IncludeFolderNames, which needs no value.
        const QString Value = Item.section(QLatin1Char('='), 1);
        const QStringList N = Value.split(QLatin1Char(','));
        // Reads the first two numbers into the given fields, and a missing one becomes 0, so
        // "Rating=7" sets RatingMin 7 and RatingMax 0.
        const auto Pair = [&N](auto &Min, auto &Max) {
            Min = N.value(0).toDouble();
            Max = N.value(1).toDouble();
        };
        // Text criterion names are tested first and win over the fixed keys below. Size keeps its
        // bounds as text and takes its unit from a third number, 2 when absent. Actor splits
        // "name|character" at the first '|'.
        if (TextCriterionIndex(Key) >= 0)
            C.Text(Key) = Value;
        else if (Key == QLatin1String("FileName"))
            C.FileName = Value;
        else if (Key == QLatin1String("IncludeFolderNames"))
            C.IncludeFolderNames = true;
        else if (Key == QLatin1String("Size"))
            C.FileSizeMin = N.value(0), C.FileSizeMax = N.value(1), C.FileSizeUnit = N.value(2, QStringLiteral("2")).toInt();
        else if (Key == QLatin1String("PlayTime"))
            C.PlayTimeMinMinutes = N.value(0).toInt(), C.PlayTimeMinSeconds = N.value(1).toInt(),
            C.PlayTimeMaxMinutes = N.value(2).toInt(), C.PlayTimeMaxSeconds = N.value(3).toInt();
        else if (Key == QLatin1String("PlayCount"))
            Pair(C.PlayCountMin, C.PlayCountMax);
        else if (Key == QLatin1String("FileType"))
            C.FileType = Value.toInt();
        else if (Key == QLatin1String("ReleaseType"))
            C.ReleaseType = Value.toInt();
        else if (Key == QLatin1String("Track"))
            C.Track = Value.toInt();
        else if (Key == QLatin1String("TotalTracks"))
            C.TotalTracks = Value.toInt();
        else if (Key == QLatin1String("CD"))
            C.CD = Value.toInt();
        else if (Key == QLatin1String("TotalCDs"))
            C.TotalCDs = Value.toInt();
        else if (Key == QLatin1String("BPM"))
            Pair(C.BPMMin, C.BPMMax);
        else if (Key == QLatin1String("Key"))
            C.InitialKey = Value.toInt();
        else if (Key == QLatin1String("Rating"))
            Pair(C.RatingMin, C.RatingMax);
        else if (Key == QLatin1String("Popularity"))
            Pair(C.PopularityMin, C.PopularityMax);
        else if (Key == QLatin1String("Quality"))
            Pair(C.QualityMin, C.QualityMax);
        else if (Key == QLatin1String("Actor"))
            C.Actors << TActorCriterion{Value.section(QLatin1Char('|'), 0, 0), Value.section(QLatin1Char('|'), 1)};
        else if (Key.endsWith(QLatin1String("Date"))) {
            // Any key ending in "Date" other than these two lands on OriginalReleaseDate.
            TDateCriterion &D = Key == QLatin1String("ReleaseDate")     ? C.ReleaseDate
                                : Key == QLatin1String("RecordingDate") ? C.RecordingDate
                                                                         : C.OriginalReleaseDate;
            D.Min = Boxes(Value.section(QLatin1Char('/'), 0, 0));
            // The part after '/' is the upper bound. Without a '/' it is empty, so Max gets Year 0
            // and default other fields.
            D.Max = Boxes(Value.section(QLatin1Char('/'), 1));
        } else
            throw std::invalid_argument(("unknown criterion " + Key).toStdString());
    }
    return C;
}

// Points a tool path at a script that notes each run in a file, then runs the real tool.
class TCountedTool
{
public:
    // FPath binds to the caller's string, which must outlive this object, and FReal keeps that
    // string's current value, the real tool.
    TCountedTool(QString &ToolPath, const QString &Folder, const QString &Name) : FPath(ToolPath), FReal(ToolPath)
    {
        FLog = Folder + QLatin1Char('/') + Name + QStringLiteral(".runs");
        const QString Script = Folder + QLatin1Char('/') + QStringLiteral("counting-") + Name;
        QFile File(Script);
        if (File.open(QIODevice::WriteOnly)) {
            // exec replaces the shell with the real tool and passes every argument through, so the
            // caller gets the tool's own output and exit status after one "run" line is logged.
            File.write(QStringLiteral("#!/bin/sh\necho run >> '%1'\nexec '%2' \"$@\"\n").arg(FLog, FReal).toUtf8());
            File.close();
            File.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        ToolPath = Script;
    }
    // Restores the real tool for whatever runs after this object's scope, and copying is disabled
    // so only one object does so.
    ~TCountedTool() { FPath = FReal; }
    TCountedTool(const TCountedTool &) = delete;
    TCountedTool &operator=(const TCountedTool &) = delete;

    int Runs() const
    {
        QFile File(FLog);
        // Each run adds one line, so the newline count is the run count. When there is no log yet,
        // as after construction or Reset, the count is 0.
        return File.open(QIODevice::ReadOnly) ? int(File.readAll().count('\n')) : 0;
    }
    void Reset() { QFile::remove(FLog); }

private:
    QString &FPath;
    QString FReal;
    QString FLog;
};

} // namespace velmora::test
