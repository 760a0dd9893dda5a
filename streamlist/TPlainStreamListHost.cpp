/*
 * Carries out the host calls on the host's own model: names, renames and additions reach its
 * stream list, no cover art is made, and log lines go to OnLog when set, otherwise to the program
 * log.
 */
#include "TPlainStreamListHost.h"

#include "ILog.h"
#include "LoadStreamItem.h"

namespace velmora {

void TPlainStreamListHost::Log(const QString &Text, bool Debug)
{
    if (OnLog)
        OnLog(Text);
    else
        ILog::Current().Log(Text, Debug);
}

QStringList TPlainStreamListHost::StreamNames(bool SelectedOnly) const
{
    Q_UNUSED(SelectedOnly);
    return FModel.StreamList().FileNames();
}

bool TPlainStreamListHost::AddFileToList(const QString &FileName)
{
    return AddFileToStreamList(Streams(), FileName, [this](const QString &Line) { Log(Line); }) != nullptr;
}

bool TPlainStreamListHost::GetCoverArtForStream(TStreamItem *StreamItem)
{
    Q_UNUSED(StreamItem);
    return false;
}

bool TPlainStreamListHost::RenameEntry(const QString &OldName, const QString &NewName)
{
    return FModel.RenameEntry(OldName, NewName);
}

} // namespace velmora
