#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// The twelve boxes of one date range end: year, month and day (0 = the file's own value), hour,
// minute and second (-1 = disregarded: the start of the day for the range's start, its last
// moment for the range's end).
struct TDateBoxes
{
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = -1;
    int Minute = -1;
    int Second = -1;

    // A box moved away from where it starts: a date box above 0, a time box at 0 or above.
    bool Touched() const { return Year != 0 || Month != 0 || Day != 0 || Hour > 0 || Minute > 0 || Second > 0; }
};

struct TDateCriterion
{
    TDateBoxes Min;
    TDateBoxes Max;
    // Only boxes the user moved set the criterion, so a dialog left alone loads no tags for it. A
    // time box at 0 alone does not count: it means the same as the disregarded -1 for a start.
    bool IsSet() const { return Min.Touched() || Max.Touched(); }
};

// One row of the actors list; an empty name or character matches any.
struct TActorCriterion
{
    QString Actor;
    QString Character;
};

// Everything the advanced search dialog asks, without its widgets. An empty or zero field is a
// criterion that is not tested.
struct TSearchCriteria
{
    TSearchCriteria();

    // Basic options.
    QString FileName;
    bool IncludeFolderNames = false;
    QString FileSizeMin = QStringLiteral("0");
    QString FileSizeMax = QStringLiteral("0");
    int FileSizeUnit = 2; // bytes, KB, MB, GB
    int PlayTimeMinMinutes = 0;
    int PlayTimeMinSeconds = 0;
    int PlayTimeMaxMinutes = 0;
    int PlayTimeMaxSeconds = 0;
    int PlayCountMin = 0;
    int PlayCountMax = 0;
    int FileType = 0; // the file-type list of the folder browser

    // Tag criteria. Texts holds one text per TextCriterionFields() entry.
    QStringList Texts;
    int ReleaseType = 0; // index in ReleaseTypeEntries()
    TDateCriterion ReleaseDate;
    TDateCriterion RecordingDate;
    TDateCriterion OriginalReleaseDate;
    int Track = 0;
    int TotalTracks = 0;
    int CD = 0;
    int TotalCDs = 0;
    double BPMMin = 0;
    double BPMMax = 0;
    int InitialKey = 0; // index in InitialKeyEntries()
    QList<TActorCriterion> Actors;
    int RatingMin = 0; // indices in the rating, popularity and quality lists
    int RatingMax = 0;
    int PopularityMin = 0;
    int PopularityMax = 0;
    int QualityMin = 0;
    int QualityMax = 0;

    // The text of the criterion held by the control; throws std::out_of_range for an unknown name.
    QString &Text(const QString &ControlName);
    const QString &Text(const QString &ControlName) const;

    // True when any tag criterion is set.
    bool NeedMetaDataMatch() const;
    // True when a basic criterion is set: a file-name text, a size other than "0", a play-time or
    // a play-count field.
    bool HasBasicCriterion() const;
    bool PlayTimeActive() const;
    // The play-count range with its "no upper bound" rule applied; active when Max is above 0.
    void PlayCountRange(qint64 &Min, qint64 &Max) const;
    bool PlayCountActive() const;
    // An actors row that names neither an actor nor a character asks nothing.
    bool ActorsSet() const;
};

// The lists of the dialog, first entry "not tested".
const QStringList &ReleaseTypeEntries();
const QStringList &InitialKeyEntries();
const QStringList &RatingEntries();
const QStringList &PopularityEntries();
const QStringList &QualityEntries();
const QStringList &FileSizeUnitEntries();

// The code stored for a release type entry ("" for the empty one).
QString ReleaseTypeCode(int Index);
// The code of an initial key entry ("" for "Not specified").
QString InitialKeyCode(int Index);
// The numbers the rating and popularity entries stand for.
double RatingValue(int Index);
int PopularityValue(int Index);

} // namespace velmora
