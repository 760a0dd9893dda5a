#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

class IStreamListHost;
class TStreamList;

// The main window's side of opening an editor or tool on the selection: which files it gets and
// which tag editor fits them. The windows themselves decide nothing about the selection.
enum class TTagEditorChoice { None, Video, Audio };

// Shown when a command that works on the selection finds nothing selected.
inline const QString NothingSelectedText = QStringLiteral("Please select a stream from the stream list first!");
// Shown by the window-opening operations themselves when handed an empty file list.
inline const QString EmptyFileListText = QStringLiteral("Please select a stream from the list first!");

// The selected entries' full names in list order, first selected first; empty (after telling the
// user) when nothing is selected. The first name is the file whose tags the window shows; the
// others only receive what the window saves.
QStringList SelectedFileListOrTell(IStreamListHost &Host);

// The editor "Edit tags..." opens for FileList: the video editor when the first file's entry has
// a video track, else the audio editor; None when the first file is not (or no longer) listed.
// A file whose report could not be read has no video track and so gets the audio editor.
TTagEditorChoice TagEditorForFiles(const TStreamList &Streams, const QStringList &FileList);

} // namespace velmora
