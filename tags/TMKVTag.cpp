/*
 * Implements SimpleTag nodes: their six text fields, deep copies of child lists, structural
 * duplicate tests, and reading or writing the value as a date and time. Copies are built in full
 * through CopyTagList before the old children are replaced, so a node may be assigned from itself
 * or from a descendant. GetAsDateTime reads fixed character positions of the value and fills a
 * missing year, month or day with 2000, 1 and 1. DateTimeToTagText writes the matching YYYY-MM-DD
 * HH:MM:SS.mmm text.
 */
#include "TMKVTag.h"

#include "TMKVRootTag.h"
#include "TagNames.h"

#include <algorithm>
#include <stdexcept>

namespace velmora {

namespace {

bool IsRootTag(const TMKVTag *Tag)
{
    return dynamic_cast<const TMKVRootTag *>(Tag) != nullptr;
}

// Characters Pos..Pos+Length-1 (1-based) read as a whole number; a missing or malformed part is 0.
int NumberAt(const QString &Text, int Pos, int Length)
{
    // mid clips at the end of the string, so a part starting past the end is empty and reads as 0;
    // for example, "2021-03" read at 9 with length 2 gives 0.
    const QStringView Part = QStringView(Text).mid(Pos - 1, Length);
    if (Part.isEmpty())
        return 0;
    qsizetype i = 0;
    bool Negative = false;
    if (Part[0] == u'+' || Part[0] == u'-') {
        Negative = Part[0] == u'-';
        i = 1;
    }
    // A lone sign has no digits and reads as 0.
    if (i >= Part.size())
        return 0;
    int Number = 0;
    for (; i < Part.size(); ++i) {
        const char16_t C = Part[i].unicode();
        // Any non-digit, such as a ':' from a misaligned value, makes the whole part 0; for
        // example, "12:3" read with length 4 gives 0.
        if (C < u'0' || C > u'9')
            return 0;
        Number = Number * 10 + (C - u'0');
    }
    return Negative ? -Number : Number;
}

QString TwoDigits(int Number)
{
    // Pads to at least two digits: 3 becomes "03", while 123 stays "123".
    return QStringLiteral("%1").arg(Number, 2, 10, QLatin1Char('0'));
}

} // namespace

TMKVTag::TMKVTag(TMKVTagBase *Parent) : TMKVTagBase(Parent) {}

TMKVTag::~TMKVTag() = default;

void TMKVTag::ClearStrings()
{
    Name.clear();
    Value.clear();
    TagLanguage.clear();
    TagLanguageIETF.clear();
    DefaultLanguage.clear();
    Binary.clear();
}

void TMKVTag::CopyStrings(const TMKVTag &From)
{
    Name = From.Name;
    Value = From.Value;
    TagLanguage = From.TagLanguage;
    TagLanguageIETF = From.TagLanguageIETF;
    DefaultLanguage = From.DefaultLanguage;
    Binary = From.Binary;
}

void TMKVTag::Clear()
{
    ClearStrings();
    TMKVTagBase::Clear();
}

bool TMKVTag::Assign(const TMKVTag *MKVTag)
{
    if (!MKVTag) {
        // Not the virtual Clear: a root tag keeps its targets here.
        ClearStrings();
        Tags.clear();
        return true;
    }
    // Everything is copied before anything is freed, so the source may be this node itself or a
    // node inside its subtree.
    TMKVTagList Copies = CopyTagList(MKVTag->Tags, this);
    // When the source is a root tag it contributes only its children, and this node keeps its own
    // strings.
    if (!IsRootTag(MKVTag)) {
        TMKVTag Strings(nullptr);
        Strings.CopyStrings(*MKVTag);
        CopyStrings(Strings);
    }
    Tags = std::move(Copies);
    return true;
}

bool TMKVTag::Assign(const TMKVTagList *NewTags)
{
    if (!NewTags) {
        Tags.clear();
        return true;
    }
    // The copies are built before the swap for the same reason as above: NewTags may be this
    // node's own list or a list inside its subtree.
    TMKVTagList Copies = CopyTagList(*NewTags, this);
    Tags = std::move(Copies);
    return true;
}

TMKVTagList CopyTagList(const TMKVTagList &Source, TMKVTagBase *NewParent)
{
    TMKVTagList Copies;
    Copies.reserve(Source.size());
    for (const auto &Tag : Source) {
        // Each copy is parented to NewParent, and Assign then parents the copy's children to the
        // copy, so every parent link of the new subtree points inside it.
        auto Copy = std::make_unique<TMKVTag>(NewParent);
        Copy->Assign(Tag.get());
        Copies.push_back(std::move(Copy));
    }
    return Copies;
}

bool TMKVTag::DuplicateTag(const TMKVTag *MKVTag, TMKVDuplicateIgnoreTypes IgnoreTypes) const
{
    // Names must always match whatever IgnoreTypes says; each flag in IgnoreTypes skips one of the
    // other fields.
    if (!MKVTag || !NamesMatch(Name, MKVTag->Name))
        return false;
    if (!(IgnoreTypes & mkvdiValue) && !NamesMatch(Value, MKVTag->Value))
        return false;
    if (!(IgnoreTypes & mkvdiTagLanguage) && !NamesMatch(TagLanguage, MKVTag->TagLanguage))
        return false;
    if (!(IgnoreTypes & mkvdiTagLanguageIETF) && !NamesMatch(TagLanguageIETF, MKVTag->TagLanguageIETF))
        return false;
    if (!(IgnoreTypes & mkvdiDefaultLanguage) && !NamesMatch(DefaultLanguage, MKVTag->DefaultLanguage))
        return false;
    if (!(IgnoreTypes & mkvdiBinary) && Binary != MKVTag->Binary)
        return false;
    // Child order is ignored: the counts must be equal and each child here must duplicate some
    // child of MKVTag, and one child there may match several children here.
    if (Tags.size() != MKVTag->Tags.size())
        return false;
    return std::all_of(Tags.begin(), Tags.end(), [&](const auto &Mine) {
        return std::any_of(MKVTag->Tags.begin(), MKVTag->Tags.end(),
                           [&](const auto &Theirs) { return Mine->DuplicateTag(Theirs.get(), IgnoreTypes); });
    });
}

TMKVTag *TMKVTag::FindTagByTagList(const TMKVTagList *TagList) const
{
    for (const auto &Tag : Tags) {
        // Matches by the address of a child's list and returns the direct child that owns TagList;
        // deeper lists are not searched.
        if (&Tag->Tags == TagList)
            return Tag.get();
    }
    return nullptr;
}

QDateTime TMKVTag::GetAsDateTime() const
{
    // Fixed positions of YYYY-MM-DD: the year is at 1-4, the month at 6-7 and the day at 9-10.
    int Year = NumberAt(Value, 1, 4);
    int Month = NumberAt(Value, 6, 2);
    int Day = NumberAt(Value, 9, 2);
    // Missing or unreadable parts read as 0 and take these defaults, so "0000-00-00" becomes
    // 2000-01-01.
    if (Year == 0)
        Year = 2000;
    if (Month == 0)
        Month = 1;
    if (Day == 0)
        Day = 1;
    const QDate Date(Year, Month, Day);
    // Year < 1 rejects a signed year such as "-202", which NumberAt reads as -202 even when QDate
    // accepts it.
    if (Year < 1 || !Date.isValid())
        throw std::invalid_argument("impossible date in tag value");
    // Hours, minutes and seconds sit at 12, 15 and 18, with milliseconds at 21-23. Missing parts
    // read as 0, so "2021-03-04" gives midnight, while a negative part makes the QTime invalid and
    // throws.
    const QTime Time(NumberAt(Value, 12, 2), NumberAt(Value, 15, 2), NumberAt(Value, 18, 2),
                     NumberAt(Value, 21, 3));
    if (!Time.isValid())
        throw std::invalid_argument("impossible time in tag value");
    // UTC carries the wall-clock fields unchanged: a local time could fall into a daylight-saving gap.
    return QDateTime(Date, Time, Qt::UTC);
}

bool TMKVTag::SetAsDateTime(const QDateTime &DateTime)
{
    // An invalid DateTime gives empty text; Value is then left unchanged and false is returned.
    const QString Text = DateTimeToTagText(DateTime);
    if (Text.isEmpty())
        return false;
    Value = Text;
    return true;
}

QString DateTimeToTagText(const QDateTime &DateTime)
{
    if (!DateTime.isValid())
        return {};
    const QDate Date = DateTime.date();
    const QTime Time = DateTime.time();
    const int Year = Date.year();
    // A single-digit year gets one leading zero, so 5 becomes "05"; any other year, negative ones
    // included, is written unpadded, so 123 becomes "123".
    const QString YearText = (Year >= 0 && Year < 10) ? QStringLiteral("0%1").arg(Year) : QString::number(Year);
    // The first arg fills %1 to %6; the chained arg then fills %7, the only marker left, with
    // milliseconds padded to three digits, as in 2021-03-04 05:06:07.089.
    return QStringLiteral("%1-%2-%3 %4:%5:%6.%7")
        .arg(YearText, TwoDigits(Date.month()), TwoDigits(Date.day()), TwoDigits(Time.hour()),
             TwoDigits(Time.minute()), TwoDigits(Time.second()))
        .arg(Time.msec(), 3, 10, QLatin1Char('0'));
}

} // namespace velmora
