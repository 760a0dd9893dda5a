#pragma once

#include "TTagFieldValues.h"
#include "TagFieldLists.h"

#include <QString>

#include <vector>

namespace velmora {

enum class TFieldEncoding {
    Text,
    Copyright,
    MultiLine,
    Number,
    Date,
    DateTime,
    Rating,
    Key,
    SortName,  // SORT_WITH below the row's tag
    CDPair,    // PART_NUMBER at 50 and TOTAL_PARTS at 60
    TrackPair, // PART_NUMBER at T and TOTAL_PARTS at 50, read only
};

// One field of an editor: which tag it stands for, at which level it is read and written ("T"
// for the edit target, a fixed level, or none for a field that is never written) and how its
// value is encoded. Exactly one member pointer fits the encoding; the pairs use fixed members.
struct TFieldRow
{
    TTagField Field;
    const char *TagName;
    const char *ReadLevel;
    const char *WriteLevel;
    TFieldEncoding Encoding;
    QString TTagFieldValues::*Text = nullptr;
    int TTagFieldValues::*Number = nullptr;
    TTagDate TTagFieldValues::*Date = nullptr;
};

// The rows of an editor in the order a save writes them; a fill reads in the same order.
const std::vector<TFieldRow> &FieldRows(TTagEditorKind Kind);

// The level a row's read or write level stands for under the edit target T.
QString RowLevel(const char *Level, const QString &TargetTypeValue);

// The fields an editor has to disable at the edit target T: where a field of a fixed level reads
// and writes the same tag as a field at T (video Title and Show title at 70 with their sort
// names, audio Title and Album at 50 with theirs), two boxes would edit one tag and the later
// write would undo the earlier; the field at T keeps it.
TTagFieldSet UnavailableFields(TTagEditorKind Kind, const QString &TargetTypeValue);

} // namespace velmora
