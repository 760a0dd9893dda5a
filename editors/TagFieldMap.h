#pragma once

#include "TTagFieldValues.h"
#include "TagFieldLists.h"

#include <QDateTime>
#include <QString>

namespace velmora {

class TMKVTags;

// Where an editor works: its kind, the edit target T (GetTargetComboboxValue) and the context it
// copies into the document before each conversion. The audio editor has no chapter mode and
// leaves the document's edition and chapter as they are; EditionUID and ChapterUID count only
// for video.
struct TFieldMapContext
{
    TTagEditorKind Kind = TTagEditorKind::Video;
    QString TargetTypeValue;
    QString TrackUID;
    QString EditionUID;
    QString ChapterUID;
};

struct TPrepareOptions
{
    // True makes an empty field delete its tag; every caller passes true.
    bool EraseEmpty = true;
    // What the fields were filled from. A field whose value still equals what the fill showed is
    // not re-encoded: it is written back as the raw texts it was filled from, or, with
    // OnlyChanged, not written at all (the way to save into other files without touching what
    // the user left alone). Without a snapshot, or with one taken at another level or context,
    // every field counts as changed and is encoded from its value.
    const TFilledSnapshot *Filled = nullptr;
    bool OnlyChanged = false;
    // The option "Set date and time tagged": DATE_TAGGED at T gets Now (the current local time
    // when Now is not valid) after the fields.
    bool SetDateTagged = false;
    QDateTime Now;
};

// Shows the document's values in the record, in the editor's field order. Text, number and date
// fields are always assigned; the rating and key follow their own reading rules, and a sort name
// changes only when its parent tag exists. Fields unavailable at T (UnavailableFields) are left
// empty. The record is not cleared first. Snapshot, when given, receives what was shown and the
// raw texts behind it.
void FillDataFromMKVTags(TMKVTags &MKVTags, TTagFieldValues &Values, const TFieldMapContext &Context,
                         TFilledSnapshot *Snapshot = nullptr);

// Writes the record into the document, in the editor's field order, skipping locked fields and
// fields unavailable at T.
void PrepareMKVTags(TMKVTags &MKVTags, const TTagFieldValues &Values, const TFieldMapContext &Context,
                    const TPrepareOptions &Options = {});

// The fields whose value differs from what the snapshot shows (every field the editor has when
// the snapshot does not apply to the context).
TTagFieldSet ChangedFields(const TTagFieldValues &Values, const TFieldMapContext &Context,
                           const TFilledSnapshot *Filled);

} // namespace velmora
