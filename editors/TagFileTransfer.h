#pragma once

#include <QString>

namespace velmora {

class IStreamListHost;
class TMKVTags;

// Import and export of a whole tag set, shared by the detailed editors. Every operation loads
// into a document of its own and touches the editor's document only once that load succeeded.

// Every root tag of Into is replaced by those of From, which is left without any; Into keeps its
// file name and facts.
void ReplaceAllTags(TMKVTags &Into, TMKVTags &From);

// Reads FileName into Document: a tags XML file when its name ends in ".xml" (any case), else a
// Matroska file (without file facts). Root tags without a level get 50, the level Matroska gives
// them. Answers the result code; never throws.
int LoadTagsFromFile(TMKVTags &Document, const QString &FileName);

// "Import...": the tags of FileName replace those of MKVTags. A file that cannot be read is
// logged and shown in an error box, with MKVTags left exactly as it was. True when imported.
bool ImportTagsFromFile(TMKVTags &MKVTags, const QString &FileName, IStreamListHost &Host);

// "Export...": writes MKVTags to FileName, a tags XML file when the name ends in ".xml", else a
// Matroska file: an existing one gets the tags in place (its tracks and attachments stay), a new
// one is made from DummyFileName first (and removed again when writing its tags fails). Logs the
// outcome; a failure also shows an error box. MKVTags is not changed. Never throws.
bool ExportTagsToFile(TMKVTags &MKVTags, const QString &FileName, const QString &DummyFileName,
                      IStreamListHost &Host);

// The file dialogs, with Qt's filter strings.
QString ImportDialogTitle();
QString ImportDialogFilter();
QString ExportDialogTitle();
QString ExportDialogFilter();
// FileName with the extension of the filter entry chosen in a save dialog, when it has none:
// Qt's dialogs do not add it, and the ending decides what kind of file an export writes.
QString WithFilterExtension(const QString &FileName, const QString &SelectedFilter);
// The chosen name completed as WithFilterExtension does; empty when the completed name is an
// existing file and the user does not want it replaced (the save dialog only asked about the
// name as it was typed).
QString CompletedSaveName(const QString &FileName, const QString &SelectedFilter);

} // namespace velmora
