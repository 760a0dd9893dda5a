#pragma once

#include <QString>

namespace velmora {

class IStreamListHost;
class TMKVTags;

// The tag clipboard: a copy of the tag-less "Dummy.mkv" holding the copied tags (and, from the
// video editor, the first file's cover arts), kept in a folder of this process that no other user
// can read or plant files in. Every editor copies to and pastes from the same file.

// The clipboard file's full name; empty until a copy succeeds, emptied when a copy starts.
QString &TagClipboardFileName();
// Whether a paste has anything to read: a copy succeeded (the name is a Matroska file's).
bool TagClipboardHasTags();

// The private folder (mode 0700), made on first use under $XDG_RUNTIME_DIR, else the temporary
// folder. Throws std::runtime_error when no folder can be made. It is removed when the
// application quits, or at the latest when the process ends.
QString TagClipboardFolder();
// The clipboard file's path in that folder ("MKV_Tag_Clipboard.mkv"); throws as the folder does.
QString TagClipboardFilePath();
// Removes the folder with everything in it and empties the name; a later copy makes a new one.
void RemoveTagClipboard();

// How pasted tags meet the editor's: they replace all of them, or are merged in with their values
// replacing existing ones, or with existing values kept and only new tags added.
enum class TPasteChoice { ClearAll, Merge, MergeKeepExisting };

// Copies the document's tags into a fresh clipboard file made from DummyFileName. Logs the
// outcome through Host and tells the windows (TTagClipboardNotifier). A failure leaves the
// clipboard empty and only logs; never throws.
bool CopyMKVTagsToClipboard(TMKVTags &MKVTags, const QString &DummyFileName, IStreamListHost &Host);
// Puts the cover arts of SourceFile into the clipboard file, with PosterFile (when it exists) as
// the large portrait cover instead of the file's own. Only after a successful copy; a failure is
// logged and leaves the copied tags in place. Never throws.
void CopyCoverArtsToClipboard(const QString &SourceFile, const QString &PosterFile, IStreamListHost &Host);

// Brings the clipboard's tags into MKVTags as Choice says. Nothing happens when nothing was
// copied. The clipboard is read into a document of its own first: when that fails, the failure
// is logged and shown and MKVTags stays exactly as it was. True when MKVTags changed. Never throws.
bool PasteClipboardInto(TMKVTags &MKVTags, TPasteChoice Choice, IStreamListHost &Host);

} // namespace velmora
