/*
 * Decides which files a selection command gets and which tag editor fits them, asking the host for
 * the selected names and the stream list for the first file's tracks.
 */
#include "ToolOpening.h"

#include "IDialogs.h"
#include "IStreamListHost.h"
#include "TStreamList.h"

namespace velmora {

QStringList SelectedFileListOrTell(IStreamListHost &Host)
{
    const QStringList FileList = Host.StreamNames(true);
    if (FileList.isEmpty())
        IDialogs::Current().Information(NothingSelectedText);
    return FileList;
}

TTagEditorChoice TagEditorForFiles(const TStreamList &Streams, const QStringList &FileList)
{
    if (FileList.isEmpty())
        return TTagEditorChoice::None;
    const TStreamItem *Item = Streams.Find(FileList.first());
    if (!Item)
        return TTagEditorChoice::None;
    // A missing tag report counts as no video track, so such a file gets the audio editor.
    const bool Video = Item->MKVTags && Item->MKVTags->ContentTypes.testFlag(mkvctVideo);
    return Video ? TTagEditorChoice::Video : TTagEditorChoice::Audio;
}

} // namespace velmora
