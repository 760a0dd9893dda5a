#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace velmora {

// The two detail editors share one vocabulary of fields; the kind says whose target list, field
// rows and default applies.
enum class TTagEditorKind { Video, Audio };

// The edit target lists as the editors show them, index 0 being "No target".
const QStringList &VideoTargetEntries();
const QStringList &AudioTargetEntries();

// The target type value T of a target list entry. "No target" gives an empty T (root tags without
// a level). Any index the list does not have, -1 ("no selection") included, gives the editor's
// default level: "50" for video, "30" for audio.
QString GetTargetComboboxValue(TTagEditorKind Kind, int Index);

// The list index for a configured default target type value: 70 -> 1, 60 -> 2, ... 10 -> 7, any
// other value -> 0 ("No target"). The audio list has no entry for 10: it then answers -1, no
// selection, which GetTargetComboboxValue turns into the audio default "30" (track level), the
// level an audio editor works at when nothing else is said.
int GetDefaultTargetComboboxItemIndex(TTagEditorKind Kind, int DefaultTargetTypeValue);
// The same for the settings text: a text that is not a whole number counts as 0.
int GetDefaultTargetComboboxItemIndex(TTagEditorKind Kind, const QString &DefaultTargetTypeValue);

// The lists the editors offer; all but the key list also take free text, and a stored value
// outside a list is shown unchanged.
const QStringList &MediaEntries();
const QStringList &ContentRatingEntries();
const QStringList &VideoGenreEntries();
const QStringList &AudioGenreEntries();
// Disabled in both editors; it maps to no tag.
const QStringList &CountryEntries();

struct TRatingEntry
{
    const char *Caption;
    const char *Resource; // image resource; empty for the empty entry
    const char *Stored;   // RATING text written for the entry; empty for the empty entry
};
extern const std::array<TRatingEntry, 11> RatingEntries;

struct TKeyEntry
{
    const char *Entry;
    const char *Code; // INITIAL_KEY text; empty for "Not specified"
};
extern const std::array<TKeyEntry, 28> KeyEntries;

// What a copyright field starts with; the bare prefix counts as no copyright at all.
extern const QString CopyrightPrefix;

} // namespace velmora
