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

TTagEditorKind TagEditorForFiles(const TStreamList &Streams, const QStringList &FileList)
{
    if (FileList.isEmpty())
        return TTagEditorKind::None;
    const TStreamItem *Item = Streams.Find(FileList.first());
    if (!Item)
        return TTagEditorKind::None;
    const bool Video = Item->MKVTags && Item->MKVTags->ContentTypes.testFlag(mkvctVideo);
    return Video ? TTagEditorKind::Video : TTagEditorKind::Audio;
}

} // namespace velmora
