#pragma once

#include "TTagFieldValues.h"

#include <QString>

namespace velmora {

// The conversions between tag texts and what the editor fields show. Reading never fails: what
// cannot be read shows as the field's empty value.

// Whole numbers (season, episode, CD, BPM, ...): missing or not a number reads as 0, a negative
// one as 0 (the boxes start at 0); 0 writes no value.
int ReadFieldNumber(const QString &Text);
QString WriteFieldNumber(int Value);

// Dates are read by character position (year 1-4, month 6-7, day 9-10; with a time also hour
// 12-13, minute 15-16, second 18-19, milliseconds 21-23) and clamped to the boxes' ranges, so
// the separators between the parts are never looked at.
TTagDate ReadFieldDate(const QString &Text, bool WithTime);
// "YYYY[-MM[-DD[ hh[:mm[:ss[:mmm]]]]]]": each part only when it is set and the part before it
// was written; year 0 gives no value at all.
QString WriteFieldDate(const TTagDate &Date, bool WithTime);
// Brings every part into its box's range (month 0-12, day 0-31, hour -1-23, ...).
TTagDate ClampFieldDate(TTagDate Date, bool WithTime);

// The rating entry for a RATING text: the highest entry whose step (entry / 2) does not exceed
// the number, "." being the only decimal separator. A negative number keeps Current.
int ReadFieldRating(const QString &Text, int Current);

// The key entry for an INITIAL_KEY text, compared in upper case; when a code occurs twice the
// later entry wins. 0 ("Not specified") when nothing matches.
int ReadFieldKey(const QString &Text);
// The code of a key entry; empty for "Not specified", no selection or an index out of range.
QString FieldKeyCode(int Index);

// The copyright text to store: empty when the field holds nothing but the prefix.
QString WriteFieldCopyright(const QString &Text);

// Every kind of line break turned into CR LF, as the memos show their lines.
QString ToCRLFLines(const QString &Text);

// A memo holds lines separated by LF; tag values keep CR LF, as the files have them.
QString MemoToValue(const QString &Text);
QString ValueToMemo(const QString &Value);

} // namespace velmora
