#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

// The widget-free rules of files entering the stream list: which names are Matroska files, the
// folder walks behind "add a folder", the last-list file and the texts of the dialogs asked on
// the way. The main window binds them to its controls.
namespace FileIntake {

// The browser's file-type list, by index.
inline constexpr int FileTypeCount = 5;
QString FileTypeText(int FileTypeIndex);
// The kind word of the folder question; indices outside the list give the word of index 0.
QString FileTypeKindWord(int FileTypeIndex);

// How an extension is folded before it is compared. The different places files come from fold
// differently: the browser selection with full Unicode upper-casing, dropped names and the
// single-type filters with ASCII upper-casing only.
enum class TFolding { Unicode, Ascii };

// The extension of the last component of FileName, from its last "." on ("" when none).
QString FileExtension(const QString &FileName);
// True when the extension is ".MKV", ".MKA", ".MKS" or ".MK3D" after folding.
bool IsMatroskaExtension(const QString &FileName, TFolding Folding);
// Whether a folder walk counts and adds FileName under the file-type entry; an index outside the
// list accepts nothing.
bool WalkAccepts(int FileTypeIndex, const QString &FileName);
// The name patterns of the browser's file list; an index outside the list shows all four kinds.
QStringList BrowserNameFilters(int FileTypeIndex);

// "<DirPath>\r\ncontains <Count> <kind word>.\r\nRecurse all subfolders?"
QString FolderQuestion(const QString &DirPath, int Count, int FileTypeIndex);
// "<Path>\r\nFile format not supported."
QString UnsupportedDropText(const QString &Path);
// Dropped names: only files with one of the four extensions (ASCII folding) are taken; folders
// never are, whatever their name.
bool DroppedNameAccepted(const QString &Path);
// "Are you sure you want to permanently delete selected <Count> files?"
QString DeleteFilesQuestion(int Count);

inline constexpr int OpenDialogMaxFiles = 1000;
QString OpenDialogTitle();
// Pairs of description and pattern separated by vertical bars.
QString OpenDialogFilter();
// A filter of that form turned into Qt's: "Description (pattern pattern);;...". Patterns keep
// matching as they do on a file system that ignores case, and "*.*" matches every name.
QString ToQtFilter(const QString &PipeFilter);

// DirPath with exactly one trailing "/".
QString WithTrailingDelimiter(const QString &DirPath);

// What the walks report back. Every callback may be empty.
struct TWalkCallbacks
{
    // Once per folder, before it is listed (the caller lets pending events run there).
    std::function<void(const QString &DirPath)> OnFolder;
    // Asked before each directory entry of an adding walk; true ends the whole walk.
    std::function<bool()> ShouldStop;
    // Each accepted file of an adding walk, as DirPath + name.
    std::function<void(const QString &FileName)> OnFile;
    // A folder the adding walk could not list, or did not enter because it was already walked
    // (a link leading back up the tree); Reason is a short text for the log.
    std::function<void(const QString &DirPath, const QString &Reason)> OnSkippedFolder;
};

// The number of files in DirPath accepted by the file-type entry, with its sub-folders when
// Recurse. Links to folders are followed, but no folder is listed twice in one walk.
qint64 CountFiles(const QString &DirPath, bool Recurse, int FileTypeIndex, const TWalkCallbacks &Callbacks = {});
// Hands every accepted file of DirPath to OnFile in the order the listing gives them; a
// sub-folder met on the way is walked completely before the next entry when Recurse.
// Answers false when ShouldStop ended the walk.
bool WalkFiles(const QString &DirPath, bool Recurse, int FileTypeIndex, const TWalkCallbacks &Callbacks);

// The last-list file: UTF-16 LE with byte-order mark, one file name per line, CR LF.
// Reading takes the encoding from the byte-order mark (UTF-8 without one); lines end at CR LF,
// CR or LF. False when the file cannot be read.
bool ReadLastList(const QString &FileName, QStringList &Lines);
// A name holding a line break cannot be one line of the file; such names are left out and
// answered in Skipped. False when the file cannot be written (the previous file is then gone).
bool WriteLastList(const QString &FileName, const QStringList &Names, QStringList *Skipped = nullptr);
// True when the name cannot be stored as one line.
bool HoldsLineBreak(const QString &Name);
// The name with its control characters shown as escapes, for one log line.
QString OneLine(const QString &Name);

} // namespace FileIntake

} // namespace velmora
