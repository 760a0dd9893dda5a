#pragma once

#include "TRenameOptions.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

class TMKVTags;

// The rename template language: placeholders, presets, padding and the safe-name rules. Plain
// functions, no disk and no tool runs, so the preview can run on every key stroke.

struct TRenameChoice
{
    QString Caption;
    QString Text;
};

// Every placeholder in the order the expansion replaces them: a value that holds a placeholder
// of a later row is expanded too.
const QStringList &RenamePlaceholders();
// The "Available tags" list: caption and the placeholder a double-click inserts (35 entries;
// "%CD%" and "%TotalCDs%" are not offered there).
const QList<TRenameChoice> &RenameAvailableTags();
// The presets: caption and the whole template they put in place.
const QList<TRenameChoice> &RenamePresets();

// Width 1, 2 or 3 from the three padding buttons; 2 when none is checked.
int RenamePaddingWidth(bool NoPadding, bool Pad0, bool Pad00);
// Text read as a whole decimal number (0 when empty or not a number), with "0" put in front
// until it is Width characters long.
QString PadRenameNumber(const QString &Text, int Width);

// The template with every placeholder replaced for a file named FileName (no folder, no
// extension) with the document Tags; not yet made safe.
QString ExpandRenameTemplate(const TRenameOptions &Options, const QString &FileName, const TMKVTags &Tags);
// "*", "<", ">", the double quote, "\", "/", ":", "|" and "?" become "_"; nothing else changes.
QString SafeFileNamePart(QString Name);
// ExpandRenameTemplate made safe.
QString ChangeFileName(const TRenameOptions &Options, const QString &FileName, const TMKVTags &Tags);
// Folder of FileName + ChangeFileName(name without folder and extension) + extension with its dot.
QString GetNewFileName(const TRenameOptions &Options, const QString &FileName, const TMKVTags &Tags);

// Why the name NamePart + Extension (no folder) cannot be given to a file, or empty when it can:
// an empty NamePart (the file would become hidden as a bare extension), "." or "..", a name that
// holds a control character, or one longer than the 255 bytes a Linux file name may have in
// UTF-8. Such names are refused, never cut.
QString UnsafeFileNameReason(const QString &NamePart, const QString &Extension);
// A path's folder (with its trailing "/"), the name without extension, and the extension with
// its dot (empty when the name has none).
void SplitFileName(const QString &Path, QString &Folder, QString &NamePart, QString &Extension);
// Name with control characters shown as escapes, for a log line that must stay one line.
QString OneLineFileName(const QString &Name);

} // namespace velmora
