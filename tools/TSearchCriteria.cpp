/*
 * Holds the search dialog's criteria and says which kinds of matching they call for. Text criteria
 * sit in Texts in the order of TextCriterionFields and are reached by control name through Text().
 * NeedMetaDataMatch and HasBasicCriterion tell whether tag data or file facts are needed. The free
 * functions give the combo box entries and map a chosen index to its stored code or value.
 */
#include "TSearchCriteria.h"

#include "SearchTextCriteria.h"

#include <iterator>
#include <limits>
#include <stdexcept>

namespace velmora {

TSearchCriteria::TSearchCriteria()
{
    // One empty text per field, so each index from TextCriterionIndex has a slot in Texts.
    for (size_t i = 0; i < TextCriterionFields().size(); ++i)
        Texts << QString();
}

QString &TSearchCriteria::Text(const QString &ControlName)
{
    const int Index = TextCriterionIndex(ControlName);
    // Any index outside Texts throws rather than reaching past the list.
    if (Index < 0 || Index >= Texts.size())
        throw std::out_of_range("no such text criterion");
    return Texts[Index];
}

const QString &TSearchCriteria::Text(const QString &ControlName) const
{
    // Reuses the non-const lookup for its bounds check; nothing is changed through it.
    return const_cast<TSearchCriteria *>(this)->Text(ControlName);
}

bool TSearchCriteria::ActorsSet() const
{
    // A row counts when either its actor or its character is filled; rows with both empty are
    // ignored.
    for (const TActorCriterion &Row : Actors)
        if (!Row.Actor.isEmpty() || !Row.Character.isEmpty())
            return true;
    return false;
}

bool TSearchCriteria::NeedMetaDataMatch() const
{
    for (const QString &Text : Texts)
        if (!Text.isEmpty())
            return true;
    // Index 0 of the release type and key lists means "not chosen", hence the > 0 tests; the
    // numeric fields count as set whenever they are nonzero.
    return ReleaseType > 0 || ReleaseDate.IsSet() || RecordingDate.IsSet() || OriginalReleaseDate.IsSet() ||
           Track != 0 || TotalTracks != 0 || CD != 0 || TotalCDs != 0 || BPMMin != 0 || BPMMax != 0 ||
           InitialKey > 0 || ActorsSet() || RatingMin > 0 || RatingMax > 0 || PopularityMin > 0 ||
           PopularityMax > 0 || QualityMin > 0 || QualityMax > 0;
}

bool TSearchCriteria::HasBasicCriterion() const
{
    // Sizes are typed as text, so blank or "0" after trimming means no limit: " 0 " is unset, "10"
    // is set.
    const auto SizeSet = [](const QString &Text) {
        return !Text.trimmed().isEmpty() && Text.trimmed() != QLatin1String("0");
    };
    return !FileName.isEmpty() || SizeSet(FileSizeMin) || SizeSet(FileSizeMax) || PlayTimeActive() ||
           PlayCountMin != 0 || PlayCountMax != 0;
}

bool TSearchCriteria::PlayTimeActive() const
{
    // Any of the four parts being positive is enough; for example 0 minutes and 30 seconds is
    // active.
    return PlayTimeMinMinutes > 0 || PlayTimeMinSeconds > 0 || PlayTimeMaxMinutes > 0 || PlayTimeMaxSeconds > 0;
}

void TSearchCriteria::PlayCountRange(qint64 &Min, qint64 &Max) const
{
    Min = PlayCountMin;
    Max = PlayCountMax;
    // A maximum of 0 with a positive minimum means no upper bound: Min 5, Max 0 becomes 5 to the
    // largest qint64. Min 0, Max 0 stays as it is.
    if (Max == 0 && Min > 0)
        Max = std::numeric_limits<qint64>::max();
}

bool TSearchCriteria::PlayCountActive() const
{
    qint64 Min = 0;
    qint64 Max = 0;
    PlayCountRange(Min, Max);
    // 0 and 0 is inactive; 3 and 0 is active through the widened maximum; 0 and 7 is active.
    return Max > 0;
}

const QStringList &ReleaseTypeEntries()
{
    // Entry 0 is blank for "no choice"; the order must match the indexes ReleaseTypeCode maps.
    static const QStringList Entries = {
        QString(), QStringLiteral("Album"), QStringLiteral("Anthology"), QStringLiteral("Audio book"),
        QStringLiteral("Bootleg"), QStringLiteral("Compilation"), QStringLiteral("Digital"), QStringLiteral("DVD"),
        QStringLiteral("EP"), QStringLiteral("Live performance"), QStringLiteral("Sampler"),
        QStringLiteral("Single/Maxi"), QStringLiteral("Sound effects"), QStringLiteral("Soundtrack"),
        QStringLiteral("Video")};
    return Entries;
}

QString ReleaseTypeCode(int Index)
{
    static const char *const Codes[] = {"", "2", "3", "9", "4", "8", "13", "12", "14", "7", "5", "1", "10", "6", "11"};
    // Maps a list index to its stored code; an index out of range gives an empty string.
    return Index >= 0 && Index < int(std::size(Codes)) ? QString::fromLatin1(Codes[Index]) : QString();
}

namespace {

// Pairs the caption shown in the list with the code stored for it.
struct TKey
{
    const char *Caption;
    const char *Code;
};

// The row order is the combo index; row 0 stands for no key and has no code.
const TKey Keys[] = {
    {"Not specified", ""}, {"A major", "11B"},  {"A # major", "6B"},  {"A minor", "8A"},   {"A # minor", "3A"},
    {"B major", "1B"},     {"B # major", "6B"}, {"B minor", "10A"},  {"C major", "8B"},   {"C # major", "3B"},
    {"C minor", "5A"},     {"C # minor", "12A"}, {"D major", "10B"}, {"D # major", "5B"},  {"D minor", "7A"},
    {"D # minor", "2A"},   {"E major", "12B"},  {"E minor", "9A"},   {"E # major", "5B"},  {"E # minor", "2A"},
    {"F major", "7B"},     {"F # major", "2B"}, {"F minor", "4A"},   {"F # minor", "11A"}, {"G major", "9B"},
    {"G # major", "4B"},   {"G minor", "6A"},   {"G # minor", "1A"},
};

} // namespace

const QStringList &InitialKeyEntries()
{
    // Captions are built once, in the same order as Keys, so a list index is also a Keys index.
    static const QStringList Entries = [] {
        QStringList List;
        for (const TKey &Key : Keys)
            List << QString::fromLatin1(Key.Caption);
        return List;
    }();
    return Entries;
}

QString InitialKeyCode(int Index)
{
    // Index 0 fails the > 0 test, so "Not specified" and out-of-range indexes both give an empty
    // string.
    return Index > 0 && Index < int(std::size(Keys)) ? QString::fromLatin1(Keys[Index].Code) : QString();
}

const QStringList &RatingEntries()
{
    // A blank entry at 0, then ten grades that RatingValue maps by index.
    static const QStringList Entries = {QString(),
                                        QStringLiteral("Terrible"),
                                        QStringLiteral("Bad"),
                                        QStringLiteral("Below poor"),
                                        QStringLiteral("Poor"),
                                        QStringLiteral("Below good"),
                                        QStringLiteral("Good"),
                                        QStringLiteral("Below very good"),
                                        QStringLiteral("Very good"),
                                        QStringLiteral("Below awesome"),
                                        QStringLiteral("Awesome")};
    return Entries;
}

const QStringList &PopularityEntries()
{
    // A blank entry at 0, then ten steps that PopularityValue maps by index.
    static const QStringList Entries = {QString(),
                                        QStringLiteral("Unknown"),
                                        QStringLiteral("Below obscure"),
                                        QStringLiteral("Obscure"),
                                        QStringLiteral("Below known"),
                                        QStringLiteral("Known"),
                                        QStringLiteral("Below well known"),
                                        QStringLiteral("Well known"),
                                        QStringLiteral("Below famous"),
                                        QStringLiteral("Famous"),
                                        QStringLiteral("Very famous")};
    return Entries;
}

const QStringList &QualityEntries()
{
    // A blank entry at 0, then five grades.
    static const QStringList Entries = {QString(),           QStringLiteral("Poor"),      QStringLiteral("Fair"),
                                        QStringLiteral("Good"), QStringLiteral("Very good"), QStringLiteral("Excellent")};
    return Entries;
}

const QStringList &FileSizeUnitEntries()
{
    // Index order runs from bytes up to GB.
    static const QStringList Entries = {QStringLiteral("bytes"), QStringLiteral("KB"), QStringLiteral("MB"),
                                        QStringLiteral("GB")};
    return Entries;
}

double RatingValue(int Index)
{
    // Half the index: index 1 gives 0.5 and index 10 gives 5.0; index 0 and out-of-range indexes
    // give 0.0.
    return Index > 0 && Index < RatingEntries().size() ? Index * 0.5 : 0.0;
}

int PopularityValue(int Index)
{
    static const int Values[] = {256, 255, 229, 204, 178, 153, 127, 102, 76, 51, 25};
    // Values fall as the index rises; an out-of-range index gives 256, the same as index 0.
    return Index >= 0 && Index < int(std::size(Values)) ? Values[Index] : 256;
}

} // namespace velmora
