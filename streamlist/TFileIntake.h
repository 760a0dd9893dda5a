#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QUrl;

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
// "<Path>\r\nFile format not supported." (a name that is not UTF-8 shown with its escapes)
QString UnsupportedDropText(const QString &Path);
// Dropped names: only files with one of the four extensions (ASCII folding) are taken; folders
// never are, whatever their name.
bool DroppedNameAccepted(const QString &Path);
// "Are you sure you want to move selected <Count> files to the trash?" (the files go to the
// trash, not away for good)
QString DeleteFilesQuestion(int Count);
// The box shown when the desktop has no program to open Path with.
QString NoApplicationText(const QString &Path, bool Folder);
// "Adding files stopped: <Added> of <Total> added."
QString AddingStoppedText(qint64 Added, qint64 Total);

inline constexpr int OpenDialogMaxFiles = 1000;
QString OpenDialogTitle();
// Pairs of description and pattern separated by vertical bars.
QString OpenDialogFilter();
// A filter of that form turned into Qt's: "Description (pattern pattern);;...", with the patterns
// in place of the ones the description shows, so each filter lists its patterns once. Every
// pattern is also given upper-cased (the system's dialogs match case-sensitively), and "*.*"
// becomes "*", which matches every name, also names without a dot.
QString ToQtFilter(const QString &PipeFilter);

// Names entering the list. One file is one entry: every name is made absolute against the
// current folder and cleaned of ".", ".." and doubled "/", without resolving links (undecodable
// names too, see NameFromBytes).
QString EntryName(const QString &Name);

// A file name whose bytes are not valid UTF-8 (Latin-1 names from old disks) cannot be held in a
// QString: decoding turns the bad bytes into U+FFFD, the name of no file. Such a name travels as a
// NUL (which no Linux file name holds, so it never names a file) followed by its bytes with the
// bad ones escaped; adding it reports what is wrong with it instead of a missing file.
QString NameFromBytes(const QByteArray &Bytes);
bool IsUndecodableName(const QString &Name);
// The bytes as text, every byte outside a valid UTF-8 sequence written as \xHH: "caf\xE9.mkv".
QString EscapedBytes(const QByteArray &Bytes);
// The name as a user may read it: an undecodable name without its mark, any other as it is.
QString ShownName(const QString &Name);
// "Error loading, file name is not valid UTF-8 and cannot be opened: <escaped name>"
QString UndecodableNameText(const QString &Name);
// The file name of a dropped address, taken from its bytes (see NameFromBytes); an address that
// is no local file stays as written.
QString DroppedName(const QUrl &Url);

// A key for "the same folder", whatever name it was reached by (a link, a bind mount); empty when
// the folder cannot be looked at. Walks keep the keys they have entered so a link leading back
// up the tree is not walked again.
QString FolderIdentity(const QString &DirPath);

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
// Hands every accepted file of DirPath to OnFile in the order a file manager shows them: each
// folder's sub-folders first, then its files, both in natural order (TNaturalOrder); a sub-folder
// is walked completely before the next entry when Recurse. A file whose name is not valid UTF-8
// comes as a marked name (NameFromBytes); such a sub-folder cannot be entered and is reported
// to OnSkippedFolder. Answers false when ShouldStop ended the walk.
bool WalkFiles(const QString &DirPath, bool Recurse, int FileTypeIndex, const TWalkCallbacks &Callbacks);

// The last-list file: UTF-16 LE with byte-order mark, one file name per line, CR LF.
// Reading takes the encoding from the byte-order mark (UTF-8 without one); lines end at CR LF,
// CR or LF. False when the file cannot be read.
bool ReadLastList(const QString &FileName, QStringList &Lines);
// What the last list holds at close: the listed entries in list order, then the names a stopped
// start-up load had not reached yet, each name once. Names whose file is gone are left out and
// counted in Failed.
QStringList LastListToSave(const QStringList &Listed, const QStringList &NotLoaded, int &Failed);
// A name holding a line break cannot be one line of the file; such names are left out and
// answered in Skipped. False when the file cannot be written (the previous file is then gone).
bool WriteLastList(const QString &FileName, const QStringList &Names, QStringList *Skipped = nullptr);
// True when the name cannot be stored as one line.
bool HoldsLineBreak(const QString &Name);
// The name with its control characters shown as escapes, for one log line.
QString OneLine(const QString &Name);

} // namespace FileIntake

} // namespace velmora
