#pragma once

#include <QString>

#include <functional>

namespace velmora {

class IStreamListHost;
class TStreamItem;
class TStreamList;

// Reads everything an entry shows about its file into Item, whose FileName is set: the MediaInfo
// facts, the tags document with the facts of the info report, the format text, the play time and
// the bit rate. The row texts are made when the entry enters a list, or by the model's refresh. Widget-free and the same for every caller (intake, batch reloads, editors,
// templates, searches), so an entry looks the same however it was loaded. Runs the tools on the
// calling thread, unless the tag cache knows this version of the file: the entry is only shown,
// so its document comes from there and is marked FromCache (it refuses to be saved). Answers the
// tags load's result code (MKVResultCodes.h). A failed load leaves the document marked as failed,
// so it can never be saved over the file. Any thread.
int LoadStreamItem(TStreamItem &Item);

// The one way into a stream list: makes the name absolute (FileIntake::EntryName), refuses a name
// that is not valid UTF-8, a missing or already listed file, loads the entry whole
// (LoadStreamItem) and only then appends it, so no half-made entry is ever listed. Every outcome
// is a line through Log. Answers the new item, or nullptr.
TStreamItem *AddFileToStreamList(TStreamList &List, const QString &FileName,
                                 const std::function<void(const QString &Line)> &Log);

// After a command wrote FileName's tags: the entry's document is read again from the file (with
// the info report, never from the tag cache, whose entry it replaces) and normalised, and its picture is made again. Looked up by name, since events
// ran during the write; an entry no longer listed is left alone. A failed read is logged and
// leaves the document marked as failed.
void ReloadEntryAfterWrite(IStreamListHost &Host, const QString &FileName);

// MediaInfo writes its numbers with a "." whatever the user's region; a region that writes
// decimals otherwise would read them as 0, so the region's form is only the second try.
double ReadPlayTimeMilliseconds(const QString &Text);

} // namespace velmora
