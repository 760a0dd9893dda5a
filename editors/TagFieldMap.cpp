/*
 * Converts between an editor's record of field values and a tag document, going row by row over
 * the field table for the editor's kind (FieldRows). Each row gives a tag name, read and write
 * levels, an encoding and the record member it uses. Both directions first copy the editor's
 * track, and for video its edition and chapter, into the document. A fill reads each available
 * row, clears the others and can record a snapshot of what it showed together with the raw texts
 * behind it. Preparing compares the record with that snapshot: changed fields are encoded from
 * their values, and unchanged ones are written back from their raw texts or left alone. For that
 * reason a fill with a snapshot has to come before a prepare that should keep untouched tags as
 * read.
 */
#include "TagFieldMap.h"

#include "FieldEncodings.h"
#include "FieldMapRows.h"
#include "TMKVTag.h"
#include "TMKVTags.h"

#include <algorithm>

namespace velmora {

namespace {

// Names shared by several rows: PART_NUMBER and TOTAL_PARTS carry the disc and track pairs at
// fixed levels, and SORT_WITH is the child tag of a sort name.
const QString PartNumber = QStringLiteral("PART_NUMBER");
const QString TotalParts = QStringLiteral("TOTAL_PARTS");
const QString SortWith = QStringLiteral("SORT_WITH");
const QString Rating = QStringLiteral("RATING");

void SetDocumentContext(TMKVTags &MKVTags, const TFieldMapContext &Context)
{
    MKVTags.ContextTrackUID = Context.TrackUID;
    if (Context.Kind == TTagEditorKind::Video) {
        MKVTags.ContextEdition = Context.EditionUID;
        MKVTags.ContextChapter = Context.ChapterUID;
    }
}

bool SnapshotApplies(const TFilledSnapshot *Filled, const TFieldMapContext &Context)
{
    // A snapshot applies only if it was filled and taken at the same T and track; video also needs
    // the same edition and chapter.
    if (!Filled || !Filled->Filled)
        return false;
    if (Filled->TargetTypeValue != Context.TargetTypeValue || Filled->TrackUID != Context.TrackUID)
        return false;
    return Context.Kind == TTagEditorKind::Audio ||
           (Filled->EditionUID == Context.EditionUID && Filled->ChapterUID == Context.ChapterUID);
}

bool SameValue(const TFieldRow &Row, const TTagFieldValues &A, const TTagFieldValues &B)
{
    // The pair encodings span two record members, so both must match; for example, CD 2 of 3
    // against CD 2 of 4 counts as changed.
    switch (Row.Encoding) {
    case TFieldEncoding::CDPair:
        return A.CD == B.CD && A.TotalCDs == B.TotalCDs;
    case TFieldEncoding::TrackPair:
        return A.Track == B.Track && A.TotalTracks == B.TotalTracks;
    default:
        break;
    }
    // Otherwise the row's single member is compared, checking text first, then number; a row with
    // neither is compared as a date.
    if (Row.Text)
        return A.*Row.Text == B.*Row.Text;
    if (Row.Number)
        return A.*Row.Number == B.*Row.Number;
    return A.*Row.Date == B.*Row.Date;
}

// An empty text means no value: the tag goes (with EraseEmpty).
void WriteText(TMKVTags &MKVTags, const QString &Name, const QString &Text, const QString &Level, bool EraseEmpty)
{
    // With EraseEmpty false, an empty text leaves any existing tag untouched.
    if (!Text.isEmpty())
        MKVTags.SetText(Name, Text, Level);
    else if (EraseEmpty)
        MKVTags.DeleteTagByName(Name, Level);
}

// The SORT_WITH child of the parent tag; nothing to do without the parent. An existing child
// keeps its name as written.
void WriteSortName(TMKVTags &MKVTags, const QString &Parent, const QString &Text, const QString &Level,
                   bool EraseEmpty)
{
    TMKVTag *ParentTag = MKVTags.FindRootTagByName(Parent, Level);
    if (!ParentTag)
        return;
    // An empty sort name removes only the SORT_WITH child; the parent tag stays.
    if (Text.isEmpty()) {
        if (EraseEmpty)
            ParentTag->DeleteTagByName(SortWith);
    } else if (TMKVTag *Child = ParentTag->FindTagByName(SortWith)) {
        Child->Value = Text;
    } else {
        ParentTag->AddValueByName(SortWith, Text);
    }
}

// A raw text goes back only where the document does not hold it already, so a document written
// into from its own fill stays as it is, empty duplicates and names included.
void WriteRawText(TMKVTags &MKVTags, const QString &Name, const QString &Raw, const QString &Level, bool EraseEmpty)
{
    if (MKVTags.GetText(Name, Level) != Raw)
        WriteText(MKVTags, Name, Raw, Level, EraseEmpty);
}

void WriteRaw(TMKVTags &MKVTags, const TFieldRow &Row, const QStringList &Raw, const QString &T, bool EraseEmpty)
{
    // Raw holds what ReadRow returned for this row: one text for most rows and {part, total} for
    // the pairs. value(0) and value(1) give an empty text when the list is shorter.
    const QString Name = QString::fromLatin1(Row.TagName);
    const QString Level = RowLevel(Row.WriteLevel, T);
    const QString First = Raw.value(0);
    switch (Row.Encoding) {
    case TFieldEncoding::SortName: {
        const TMKVTag *Parent = MKVTags.FindRootTagByName(Name, Level);
        // Writes only when the parent is missing or its SORT_WITH differs from what was read,
        // which is the WriteRawText rule applied to the child.
        if (!Parent || Parent->FindValueByName(SortWith) != First)
            WriteSortName(MKVTags, Name, First, Level, EraseEmpty);
        break;
    }
    case TFieldEncoding::CDPair:
        // Total at level 60 and part at level 50, the same levels ReadRow reads them from and the
        // same order WriteEncoded uses.
        WriteRawText(MKVTags, TotalParts, Raw.value(1), QStringLiteral("60"), EraseEmpty);
        WriteRawText(MKVTags, PartNumber, First, QStringLiteral("50"), EraseEmpty);
        break;
    // Track pairs are written by neither path, so their tags in the document stay as they were.
    case TFieldEncoding::TrackPair:
        break;
    default:
        WriteRawText(MKVTags, Name, First, Level, EraseEmpty);
        break;
    }
}

void WriteEncoded(TMKVTags &MKVTags, const TFieldRow &Row, const TTagFieldValues &Values, const QString &T,
                  bool EraseEmpty)
{
    const QString Name = QString::fromLatin1(Row.TagName);
    const QString Level = RowLevel(Row.WriteLevel, T);
    switch (Row.Encoding) {
    case TFieldEncoding::Text:
    case TFieldEncoding::MultiLine:
        WriteText(MKVTags, Name, Values.*Row.Text, Level, EraseEmpty);
        break;
    case TFieldEncoding::Copyright:
        WriteText(MKVTags, Name, WriteFieldCopyright(Values.*Row.Text), Level, EraseEmpty);
        break;
    case TFieldEncoding::Number:
        // A negative number is written as 0.
        WriteText(MKVTags, Name, WriteFieldNumber(std::max(0, Values.*Row.Number)), Level, EraseEmpty);
        break;
    case TFieldEncoding::Date:
    case TFieldEncoding::DateTime: {
        const bool WithTime = Row.Encoding == TFieldEncoding::DateTime;
        // The date is first clamped, with or without its time part, and only then turned into
        // text.
        WriteText(MKVTags, Name, WriteFieldDate(ClampFieldDate(Values.*Row.Date, WithTime), WithTime), Level,
                  EraseEmpty);
        break;
    }
    case TFieldEncoding::Rating: {
        // Values above the last entry are capped at 10, so 13 writes "5.0". A negative value
        // writes and deletes nothing, even with EraseEmpty.
        const int Index = std::min(Values.*Row.Number, int(RatingEntries.size()) - 1);
        if (Index == 0) {
            if (EraseEmpty)
                MKVTags.DeleteTagByName(Name, Level);
        } else if (Index > 0) {
            // Deleted first, so the value lands at the end of its root tag as a new tag.
            MKVTags.DeleteTagByName(Name, Level);
            MKVTags.SetText(Name, QLatin1String(RatingEntries[size_t(Index)].Stored), Level);
        }
        break;
    }
    case TFieldEncoding::Key:
        WriteText(MKVTags, Name, FieldKeyCode(Values.*Row.Number), Level, EraseEmpty);
        break;
    case TFieldEncoding::SortName:
        WriteSortName(MKVTags, Name, Values.*Row.Text, Level, EraseEmpty);
        break;
    case TFieldEncoding::CDPair:
        // Only a positive CD writes the pair: CD 2 of 3 gives TOTAL_PARTS "3" at 60 and
        // PART_NUMBER "2" at 50, and a negative total becomes "0". A CD of 0 or less counts as
        // empty and removes both tags.
        if (Values.CD > 0) {
            MKVTags.SetText(TotalParts, QString::number(std::max(0, Values.TotalCDs)), QStringLiteral("60"));
            MKVTags.SetText(PartNumber, QString::number(Values.CD), QStringLiteral("50"));
        } else if (EraseEmpty) {
            MKVTags.DeleteTagByName(TotalParts, QStringLiteral("60"));
            MKVTags.DeleteTagByName(PartNumber, QStringLiteral("50"));
        }
        break;
    case TFieldEncoding::TrackPair:
        break;
    }
}

// Reads one row into the record and answers the raw texts it was shown from.
QStringList ReadRow(const TMKVTags &MKVTags, const TFieldRow &Row, TTagFieldValues &Values, const QString &T)
{
    const QString Name = QString::fromLatin1(Row.TagName);
    const QString Level = RowLevel(Row.ReadLevel, T);
    switch (Row.Encoding) {
    case TFieldEncoding::SortName: {
        // When the parent tag is missing, the field keeps its earlier value, and that value, not a
        // document text, is what gets returned.
        if (const TMKVTag *Parent = MKVTags.FindRootTagByName(Name, Level))
            Values.*Row.Text = Parent->FindValueByName(SortWith);
        return {Values.*Row.Text};
    }
    case TFieldEncoding::CDPair: {
        // Read from the fixed levels WriteEncoded writes to, whatever the row's own read level is.
        const QString CD = MKVTags.GetText(PartNumber, QStringLiteral("50"));
        const QString Total = MKVTags.GetText(TotalParts, QStringLiteral("60"));
        Values.CD = ReadFieldNumber(CD);
        Values.TotalCDs = ReadFieldNumber(Total);
        return {CD, Total};
    }
    case TFieldEncoding::TrackPair: {
        // The track number follows the row's read level, while its total is always read at level
        // 50.
        const QString Track = MKVTags.GetText(PartNumber, Level);
        const QString Total = MKVTags.GetText(TotalParts, QStringLiteral("50"));
        Values.Track = ReadFieldNumber(Track);
        Values.TotalTracks = ReadFieldNumber(Total);
        return {Track, Total};
    }
    default:
        break;
    }
    // Every other encoding reads one text at the row's read level, and that text is returned
    // unchanged as the raw value, whatever the encoding makes of it.
    const QString Raw = MKVTags.GetText(Name, Level);
    switch (Row.Encoding) {
    case TFieldEncoding::MultiLine:
        Values.*Row.Text = ToCRLFLines(Raw);
        break;
    case TFieldEncoding::Number:
        Values.*Row.Number = ReadFieldNumber(Raw);
        break;
    case TFieldEncoding::Date:
    case TFieldEncoding::DateTime:
        Values.*Row.Date = ReadFieldDate(Raw, Row.Encoding == TFieldEncoding::DateTime);
        break;
    case TFieldEncoding::Rating:
        Values.*Row.Number = ReadFieldRating(Raw, Values.*Row.Number);
        break;
    case TFieldEncoding::Key:
        Values.*Row.Number = ReadFieldKey(Raw);
        break;
    default:
        Values.*Row.Text = Raw;
        break;
    }
    return {Raw};
}

void ClearRow(const TFieldRow &Row, TTagFieldValues &Values)
{
    // Checks the member pointers in the same order as SameValue: text, then number, then date.
    if (Row.Text)
        (Values.*Row.Text).clear();
    else if (Row.Number)
        Values.*Row.Number = 0;
    else if (Row.Date)
        Values.*Row.Date = TTagDate();
}

} // namespace

void FillDataFromMKVTags(TMKVTags &MKVTags, TTagFieldValues &Values, const TFieldMapContext &Context,
                         TFilledSnapshot *Snapshot)
{
    SetDocumentContext(MKVTags, Context);
    const QString &T = Context.TargetTypeValue;
    // Unavailable fields are cleared rather than read and keep an empty raw list. Preparing at the
    // same T skips them, so that empty list is never written back.
    const TTagFieldSet Unavailable = UnavailableFields(Context.Kind, T);
    std::array<QStringList, TagFieldCount> Raw;
    for (const TFieldRow &Row : FieldRows(Context.Kind)) {
        if (Contains(Unavailable, Row.Field))
            ClearRow(Row, Values);
        else
            Raw[size_t(Row.Field)] = ReadRow(MKVTags, Row, Values, T);
    }
    if (!Snapshot)
        return;
    // Records the context of the fill, which SnapshotApplies later compares with the context of
    // the prepare.
    Snapshot->Filled = true;
    Snapshot->TargetTypeValue = T;
    Snapshot->TrackUID = Context.TrackUID;
    Snapshot->EditionUID = Context.EditionUID;
    Snapshot->ChapterUID = Context.ChapterUID;
    Snapshot->Shown = Values;
    Snapshot->Raw = Raw;
}

TTagFieldSet ChangedFields(const TTagFieldValues &Values, const TFieldMapContext &Context,
                           const TFilledSnapshot *Filled)
{
    const bool Applies = SnapshotApplies(Filled, Context);
    TTagFieldSet Changed;
    for (const TFieldRow &Row : FieldRows(Context.Kind)) {
        // Short-circuit evaluation keeps Filled from being read when the snapshot does not apply,
        // including when it is null.
        if (!Applies || !SameValue(Row, Values, Filled->Shown))
            Include(Changed, Row.Field);
    }
    return Changed;
}

void PrepareMKVTags(TMKVTags &MKVTags, const TTagFieldValues &Values, const TFieldMapContext &Context,
                    const TPrepareOptions &Options)
{
    SetDocumentContext(MKVTags, Context);
    const QString &T = Context.TargetTypeValue;
    const TTagFieldSet Unavailable = UnavailableFields(Context.Kind, T);
    const TTagFieldSet Changed = ChangedFields(Values, Context, Options.Filled);
    for (const TFieldRow &Row : FieldRows(Context.Kind)) {
        // Rows without a write level are never written; locked fields are skipped whatever their
        // value.
        if (!Row.WriteLevel || Contains(Values.Locks, Row.Field) || Contains(Unavailable, Row.Field))
            continue;
        if (Contains(Changed, Row.Field))
            WriteEncoded(MKVTags, Row, Values, T, Options.EraseEmpty);
        else if (!Options.OnlyChanged)
            WriteRaw(MKVTags, Row, Options.Filled->Raw[size_t(Row.Field)], T, Options.EraseEmpty);
    }
    if (Options.SetDateTagged) {
        // Written after the fields, at level T itself, and not affected by field locks.
        const QDateTime Now = Options.Now.isValid() ? Options.Now : QDateTime::currentDateTime();
        MKVTags.SetText(QStringLiteral("DATE_TAGGED"), DateTimeToTagText(Now), T);
    }
}

} // namespace velmora
