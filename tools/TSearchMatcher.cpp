/*
 * Tests one file against the advanced search criteria. The constructor turns the size and
 * play-time fields into byte and millisecond bounds once. BasicMatch then checks size and name
 * from the path alone, and MediaMatch loads the file's tags lazily, at most once, for the tag
 * criteria and the play count, with play time measured through MeasurePlayTime. The tag checks
 * fall into text, list, number and actor groups, each ending at its first failing criterion.
 * Values are read per level through LevelValue, usually falling back over levels "30", "50" and
 * any level. An exception in either stage counts as no match.
 */
#include "TSearchMatcher.h"

#include "LoadTags.h"
#include "MediaPlayTime.h"
#include "SearchTextCriteria.h"
#include "TMKVRootTag.h"
#include "TMKVTag.h"
#include "TMKVTags.h"
#include "TagNames.h"
#include "WholeNumbers.h"

#include <QDate>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>

namespace velmora {

namespace {

// An empty level makes LevelValue answer the first non-empty value over all root tags.
const QString Any;
const QString L30 = QStringLiteral("30");
const QString L50 = QStringLiteral("50");
const QString L60 = QStringLiteral("60");

// An empty tag value never holds the text, so a missing tag fails the criterion that asks for it.
bool Holds(const QString &Value, const QString &Text)
{
    return !Value.isEmpty() && Value.contains(Text, Qt::CaseInsensitive);
}

// The first non-empty value over the levels in turn.
QString FirstValue(const TMKVTags &Tags, const QString &Name, std::initializer_list<QString> Levels)
{
    // Levels are tried in the order given, so {L30, L50, Any} prefers level 30 and reaches any
    // level only when 30 and 50 are empty.
    for (const QString &Level : Levels) {
        const QString Value = TSearchMatcher::LevelValue(Tags, Name, Level);
        if (!Value.isEmpty())
            return Value;
    }
    return {};
}

// A comma counts as the decimal point, so " 120,5 " gives 120.5. Text that is no number, or that
// gives an infinite or NaN value, answers nullopt, which callers can tell apart from 0.
std::optional<double> Decimal(const QString &Text)
{
    bool Ok = false;
    QString Clean = Text.trimmed();
    Clean.replace(QLatin1Char(','), QLatin1Char('.'));
    const double Value = Clean.toDouble(&Ok);
    if (!Ok || !std::isfinite(Value))
        return std::nullopt;
    return Value;
}

// Year, month, day, hour, minute, second, millisecond: compared in this order.
using TStamp = std::array<int, 7>;

// A short string or non-digits give Default, e.g. Digits("2021-07", 8, 2, 0) is 0 because mid
// answers an empty string there.
int Digits(const QString &Text, int From, int Count, int Default)
{
    bool Ok = false;
    const int Value = Text.mid(From, Count).toInt(&Ok);
    return Ok ? Value : Default;
}

// Turns a size text in the chosen unit into bytes: "1,5" with Unit 2 gives 1.5 × 1048576 =
// 1572864. An unknown unit counts as bytes. A non-number or non-positive value gives 0 (no bound),
// and values near qint64's limit are clamped to its maximum so llround cannot overflow.
qint64 SizeBound(const QString &Text, int Unit)
{
    static const qint64 Units[] = {1, 1024, 1048576, 1073741824};
    const qint64 Multiplier = Unit >= 0 && Unit < 4 ? Units[Unit] : 1;
    const double Value = Decimal(Text).value_or(0) * double(Multiplier);
    if (Value <= 0)
        return 0;
    if (Value >= 9.0e18)
        return std::numeric_limits<qint64>::max();
    return qint64(std::llround(Value));
}

} // namespace

// Bounds are worked out here once, so each per-file test only compares. For example, 2 min 30 s
// becomes (2 × 60 + 30) × 1000 = 150000 ms; the qint64 cast comes before the multiplication so
// large minute counts cannot overflow int.
TSearchMatcher::TSearchMatcher(const TSearchCriteria &Criteria)
    : MeasurePlayTime(MediaPlayTimeMs), FCriteria(Criteria)
{
    FSizeMin = SizeBound(FCriteria.FileSizeMin, FCriteria.FileSizeUnit);
    FSizeMax = SizeBound(FCriteria.FileSizeMax, FCriteria.FileSizeUnit);
    FNeedMetaData = FCriteria.NeedMetaDataMatch();
    FPlayTimeMin = (qint64(FCriteria.PlayTimeMinMinutes) * 60 + FCriteria.PlayTimeMinSeconds) * 1000;
    FPlayTimeMax = (qint64(FCriteria.PlayTimeMaxMinutes) * 60 + FCriteria.PlayTimeMaxSeconds) * 1000;
}

// A named level reads just that level through GetText. An empty level walks the root tags in order
// and answers the first non-empty value FindValueByName gives.
QString TSearchMatcher::LevelValue(const TMKVTags &Tags, const QString &Name, const QString &Level)
{
    if (!Level.isEmpty())
        return Tags.GetText(Name, Level);
    for (const auto &RootTag : Tags.Tags) {
        const QString Value = RootTag->FindValueByName(Name);
        if (!Value.isEmpty())
            return Value;
    }
    return {};
}

bool TSearchMatcher::CheckFileMatch(const QString &FileName, qint64 FileSize) const
{
    // The basic tests come first, so the tag load and play-time measurement run only for files
    // that already pass size and name.
    return BasicMatch(FileName, FileSize) && MediaMatch(FileName);
}

bool TSearchMatcher::BasicMatch(const QString &FileName, qint64 FileSize) const
{
    try {
        // A negative FileSize means the caller did not supply one, so QFileInfo reads it from
        // disk, and only while a size bound is set.
        if (FileSizeActive() && !FileSizeMatch(FileSize >= 0 ? FileSize : QFileInfo(FileName).size()))
            return false;
        return FileNameMatch(FileName);
    } catch (...) {
        // A file that breaks a test is no match; the search goes on with the next one.
        return false;
    }
}

bool TSearchMatcher::MediaMatch(const QString &FileName) const
{
    try {
        // One load serves the tag criteria and the play count.
        std::optional<TMKVTags> Tags;
        // The first call loads and later calls reuse the same document. A failed load answers
        // nullptr each time, so both the tag criteria and the play count fail for a file whose
        // tags cannot be read.
        const auto Loaded = [&]() -> const TMKVTags * {
            if (!Tags) {
                Tags.emplace();
                LoadTags(*Tags, FileName, false, TLoadPurpose::Display);
            }
            return Tags->LoadFailed ? nullptr : &*Tags;
        };
        // Tags are tested before play time, so a file rejected by its tags is never measured.
        if (FNeedMetaData) {
            const TMKVTags *Document = Loaded();
            if (!Document || !MetaDataMatch(*Document))
                return false;
        }
        // An unset MeasurePlayTime passes nullopt, which PlayTimeMatch rejects while the play-time
        // criterion is active.
        if (FCriteria.PlayTimeActive() && !PlayTimeMatch(MeasurePlayTime ? MeasurePlayTime(FileName) : std::nullopt))
            return false;
        // When no tag criterion is set, this is the file's first and only tag load.
        if (FCriteria.PlayCountActive()) {
            const TMKVTags *Document = Loaded();
            if (!Document || !PlayCountMatch(*Document))
                return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool TSearchMatcher::FileSizeMatch(qint64 FileSize) const
{
    if (!FileSizeActive())
        return true;
    // Both bounds are inclusive.
    return FSizeMin <= FileSize && FileSize <= FSizeMax;
}

bool TSearchMatcher::FileNameMatch(const QString &FileName) const
{
    // An empty name text means no name criterion.
    if (FCriteria.FileName.isEmpty())
        return true;
    // Without IncludeFolderNames, only the part after the last '/' is searched. lastIndexOf
    // answers -1 when there is no slash, so +1 gives 0 and the whole name is used.
    const QStringView Haystack = FCriteria.IncludeFolderNames
                                     ? QStringView(FileName)
                                     : QStringView(FileName).mid(FileName.lastIndexOf(QLatin1Char('/')) + 1);
    return Haystack.contains(FCriteria.FileName, Qt::CaseInsensitive);
}

bool TSearchMatcher::PlayTimeMatch(std::optional<qint64> PlayTimeMs) const
{
    if (!FCriteria.PlayTimeActive())
        return true;
    // nullopt means the file could not be opened as media, which fails.
    if (!PlayTimeMs)
        return false;
    // A length the file does not tell cannot be ruled out.
    if (*PlayTimeMs < 1)
        return true;
    // Inclusive: 150000 ms passes a 2:00 to 3:00 range, which is 120000 to 180000 ms.
    return FPlayTimeMin <= *PlayTimeMs && *PlayTimeMs <= FPlayTimeMax;
}

bool TSearchMatcher::PlayCountMatch(const TMKVTags &Tags) const
{
    qint64 Min = 0;
    qint64 Max = 0;
    // PlayCountRange applies the criteria's no-upper-bound rule, and a Max of 0 or less leaves the
    // test off.
    FCriteria.PlayCountRange(Min, Max);
    if (Max <= 0)
        return true;
    qint64 Count = 0;
    // Levels 50, 30 and then any are read in turn, and the first nonzero count wins; an unreadable
    // value falls back to 0.
    for (const QString &Level : {L50, L30, Any}) {
        Count = ToIntDef(LevelValue(Tags, QStringLiteral("Playcount"), Level), 0);
        if (Count != 0)
            break;
    }
    // A file with no count, or a negative one, fails an active criterion even when Min is 0.
    if (Count <= 0)
        return false;
    return Min <= Count && Count <= Max;
}

bool TSearchMatcher::MetaDataMatch(const TMKVTags &Tags) const
{
    if (!FNeedMetaData)
        return true;
    // The groups run in this order and stop at the first that fails.
    return TextCriteriaMatch(Tags) && ListCriteriaMatch(Tags) && NumberCriteriaMatch(Tags) && ActorsMatch(Tags);
}

bool TSearchMatcher::TextCriteriaMatch(const TMKVTags &Tags) const
{
    const auto &TextFields = TextCriterionFields();
    for (size_t i = 0; i < TextFields.size(); ++i) {
        // Texts is indexed in step with TextCriterionFields, so it must hold at least as many
        // entries as there are fields.
        const QString &Text = FCriteria.Texts.at(qsizetype(i));
        if (Text.isEmpty())
            continue;
        const TTextCriterionField &TextField = TextFields[i];
        bool Passed = false;
        for (const QString &Level : TextField.Levels) {
            const QString Value = LevelValue(Tags, TextField.TagName, Level);
            // Under the First rule only the first level that has a value decides, and a mismatch
            // there fails even if a later level holds the text. Under the other rules any level
            // holding the text passes.
            if (TextField.Rule == TLevelRule::First) {
                if (Value.isEmpty())
                    continue;
                Passed = Holds(Value, Text);
                break;
            }
            if (Holds(Value, Text)) {
                Passed = true;
                break;
            }
        }
        if (!Passed)
            return false;
    }
    return true;
}

bool TSearchMatcher::ListCriteriaMatch(const TMKVTags &Tags) const
{
    const TSearchCriteria &C = FCriteria;
    if (C.ReleaseType > 0) {
        const QString Name = QStringLiteral("ReleaseType");
        const QString Caption = ReleaseTypeEntries().value(C.ReleaseType);
        // Passes when the any-level or level-30 value contains the entry's caption, or when the
        // level-50 value equals the entry's code exactly.
        const bool Passed = Holds(LevelValue(Tags, Name, Any), Caption) || Holds(LevelValue(Tags, Name, L30), Caption) ||
                            LevelValue(Tags, Name, L50) == ReleaseTypeCode(C.ReleaseType);
        if (!Passed)
            return false;
    }
    // Release date and original release date both read DATE_RELEASED. The first passes a date
    // without a year and the second fails it; only the recording date compares the time of day.
    if (C.ReleaseDate.IsSet() &&
        !DateMatch(C.ReleaseDate, FirstValue(Tags, QStringLiteral("DATE_RELEASED"), {L30, L50, Any}), false, true))
        return false;
    if (C.RecordingDate.IsSet() &&
        !DateMatch(C.RecordingDate, FirstValue(Tags, QStringLiteral("DATE_RECORDED"), {L30, L50, Any}), true, true))
        return false;
    if (C.OriginalReleaseDate.IsSet() &&
        !DateMatch(C.OriginalReleaseDate, FirstValue(Tags, QStringLiteral("DATE_RELEASED"), {L30, L50, Any}), false,
                   false))
        return false;
    // The value is compared exactly after trimming and upper-casing, so " abc " is compared as
    // "ABC".
    if (C.InitialKey > 0 &&
        FirstValue(Tags, QStringLiteral("INITIAL_KEY"), {L30, Any}).trimmed().toUpper() != InitialKeyCode(C.InitialKey))
        return false;
    if (C.RatingMin > 0 || C.RatingMax > 0) {
        double Rating = 0;
        // Takes the first nonzero rating over levels 30, 50 and any. The two ends may be chosen in
        // either order, because min and max of them are taken.
        for (const QString &Level : {L30, L50, Any}) {
            Rating = Decimal(LevelValue(Tags, QStringLiteral("RATING"), Level)).value_or(0);
            if (Rating != 0)
                break;
        }
        const double A = RatingValue(C.RatingMin);
        const double B = RatingValue(C.RatingMax);
        // A file nobody rated is not "between" two ratings, even when one end is left empty.
        if (Rating <= 0 || Rating < std::min(A, B) || Rating > std::max(A, B))
            return false;
    }
    if (C.PopularityMin > 0 || C.PopularityMax > 0) {
        const QString Value = FirstValue(Tags, QStringLiteral("Popularity"), {Any, L30, L50});
        // The number is read from the ninth character on. A value of eight characters or fewer
        // leaves an empty view, so ToIntDef gives -1.
        const int Popularity = ToIntDef(QStringView(Value).mid(std::min<qsizetype>(8, Value.size())), -1);
        const int A = PopularityValue(C.PopularityMin);
        const int B = PopularityValue(C.PopularityMax);
        if (Popularity < std::min(A, B) || Popularity > std::max(A, B))
            return false;
    }
    if (C.QualityMin > 0 || C.QualityMax > 0) {
        const QString Value = FirstValue(Tags, QStringLiteral("Quality"), {Any, L30, L50}).trimmed();
        static const char *const Copies[] = {"Poor copy", "Fair copy", "Good copy", "Very good copy", "Excellent copy"};
        int Position = 0;
        // Maps a value to 1–5 when it is the digit or the copy wording in any case, e.g. "3" or
        // "good copy" gives 3; anything else stays 0. With one end left at index 0, an unknown
        // quality still passes, because 0 is then the lower end.
        for (int i = 0; i < 5; ++i)
            if (Value == QString::number(i + 1) || Value.compare(QLatin1String(Copies[i]), Qt::CaseInsensitive) == 0)
                Position = i + 1;
        if (Position < std::min(C.QualityMin, C.QualityMax) || Position > std::max(C.QualityMin, C.QualityMax))
            return false;
    }
    return true;
}

bool TSearchMatcher::NumberCriteriaMatch(const TMKVTags &Tags) const
{
    const TSearchCriteria &C = FCriteria;
    // A wanted number of 0 is not tested. Otherwise the first non-empty value at the given levels
    // must read as exactly that integer: the track is PART_NUMBER at level 30 and the CD is
    // PART_NUMBER at level 50.
    const auto Equals = [&Tags](int Wanted, const QString &Name, std::initializer_list<QString> Levels) {
        return Wanted == 0 || ToIntDef(FirstValue(Tags, Name, Levels), 0) == Wanted;
    };
    if (!Equals(C.Track, QStringLiteral("PART_NUMBER"), {L30, Any}) ||
        !Equals(C.TotalTracks, QStringLiteral("TOTAL_PARTS"), {L50, Any}) ||
        !Equals(C.CD, QStringLiteral("PART_NUMBER"), {L50, Any}) ||
        !Equals(C.TotalCDs, QStringLiteral("TOTAL_PARTS"), {L60}))
        return false;
    // Each level is tested on its own and any one inside the range passes, so unlike the rating a
    // later level can rescue the file. For example, bounds 120 and 100 give [100, 120], and
    // "110,5" passes.
    if (C.BPMMin != 0 || C.BPMMax != 0) {
        const double Low = std::min(C.BPMMin, C.BPMMax);
        const double High = std::max(C.BPMMin, C.BPMMax);
        bool Passed = false;
        for (const QString &Level : {Any, L30, L50}) {
            const std::optional<double> BPM = Decimal(LevelValue(Tags, QStringLiteral("BPM"), Level));
            if (BPM && Low <= *BPM && *BPM <= High) {
                Passed = true;
                break;
            }
        }
        if (!Passed)
            return false;
    }
    return true;
}

bool TSearchMatcher::ActorsMatch(const TMKVTags &Tags) const
{
    // Each row that names an actor or a character must be met by a single ACTOR tag in any root
    // tag. Rows are tested independently, so two rows may be met by the same tag.
    for (const TActorCriterion &Row : FCriteria.Actors) {
        if (Row.Actor.isEmpty() && Row.Character.isEmpty())
            continue;
        bool Found = false;
        for (const auto &RootTag : Tags.Tags) {
            for (const auto &Tag : RootTag->Tags) {
                if (!NamesMatch(Tag->Name, u"ACTOR"))
                    continue;
                if (!Row.Actor.isEmpty() && !Holds(Tag->Value, Row.Actor))
                    continue;
                // The character is looked up under the same ACTOR tag, so actor and character must
                // belong together.
                if (!Row.Character.isEmpty() && !Holds(Tag->FindValueByName(QStringLiteral("CHARACTER")), Row.Character))
                    continue;
                Found = true;
                break;
            }
            if (Found)
                break;
        }
        if (!Found)
            return false;
    }
    return true;
}

bool TSearchMatcher::DateMatch(const TDateCriterion &Criterion, const QString &FileDate, bool WithTime,
                               bool PassWithoutYear)
{
    const QString Text = FileDate.trimmed();
    // The year comes from the first four characters. A text shorter than four characters, or one
    // without a numeric year, answers PassWithoutYear.
    const int Year = Digits(Text, 0, 4, -1);
    if (Text.size() < 4 || Year < 0)
        return PassWithoutYear;
    // Positions follow the "YYYY-MM-DD" layout. A missing or zero month or day becomes 1, so
    // "2019" is read as 2019-01-01.
    TStamp File = {Year, Digits(Text, 5, 2, 0), Digits(Text, 8, 2, 0), 0, 0, 0, 0};
    if (File[1] == 0)
        File[1] = 1;
    if (File[2] == 0)
        File[2] = 1;
    if (WithTime) {
        // Time positions follow "YYYY-MM-DD hh:mm:ss.mmm"; without WithTime they stay 0.
        File[3] = Digits(Text, 11, 2, 0);
        File[4] = Digits(Text, 14, 2, 0);
        File[5] = Digits(Text, 17, 2, 0);
        File[6] = Digits(Text, 20, 3, 0);
    }
    // A date that is not on the calendar fails, e.g. 2021-02-30.
    if (!QDate(File[0], File[1], File[2]).isValid() || File[3] > 23 || File[4] > 59 || File[5] > 59 || File[3] < 0 ||
        File[4] < 0 || File[5] < 0 || File[6] < 0)
        return false;
    // A zero date box takes the file's own value, so a range set only by years compares the file's
    // month and day with themselves. A -1 time box becomes 00:00:00.000 at the start and
    // 23:59:59.999 at the end.
    const auto End = [&File](const TDateBoxes &Boxes, bool Start) {
        const auto Time = [Start](int Box, int Last) { return Box >= 0 ? Box : (Start ? 0 : Last); };
        return TStamp{Boxes.Year != 0 ? Boxes.Year : File[0],
                      Boxes.Month != 0 ? Boxes.Month : File[1],
                      Boxes.Day != 0 ? Boxes.Day : File[2],
                      Time(Boxes.Hour, 23),
                      Time(Boxes.Minute, 59),
                      Time(Boxes.Second, 59),
                      Start ? 0 : 999};
    };
    // std::array compares element by element, year first. For example, years 2000–2010 and file
    // "2005-06-01" give {2000,6,1,0,0,0,0} ≤ {2005,6,1,0,0,0,0} ≤ {2010,6,1,23,59,59,999}.
    return End(Criterion.Min, true) <= File && File <= End(Criterion.Max, false);
}

} // namespace velmora
