#include "LoadStreamItem.h"

#include "IStreamListHost.h"
#include "LoadTags.h"
#include "MKVResultCodes.h"
#include "TFileIntake.h"
#include "TLoadedEntry.h"
#include "ToolFailureText.h"
#include "TStreamList.h"
#include "TempFiles.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace velmora {

double ReadPlayTimeMilliseconds(const QString &Text)
{
    const QString Trimmed = Text.trimmed();
    if (Trimmed.isEmpty())
        return 0;
    bool Ok = false;
    double Value = QLocale::c().toDouble(Trimmed, &Ok);
    if (!Ok)
        Value = QLocale().toDouble(Trimmed, &Ok);
    return Ok && std::isfinite(Value) && Value > 0 ? Value : 0;
}

int LoadStreamItem(TStreamItem &Item)
{
    const QString &FileName = Item.FileName;
    // Root tags without a level come back as level 50, Matroska's own meaning; the configured
    // default levels are only the editors' first target, never applied to what a file holds.
    // An entry is only shown, so an unchanged file is answered from the tag cache.
    const int Result = LoadEntryFactsForDisplay(*Item.MKVTags, Item.MediaInfoVideo, FileName);

    const TMediaInfoVideo &Facts = Item.MediaInfoVideo;
    const bool HasAudio = !Facts.AudioCodec.isEmpty();
    if (Facts.IsVideo)
        Item.FormatString = HasAudio ? QStringLiteral("Matroska Video & Audio") : QStringLiteral("Matroska Video");
    else if (HasAudio)
        Item.FormatString = QStringLiteral("Matroska Audio");
    else
        Item.FormatString.clear();
    Item.MKVTags->NormalizeTags();

    Item.PlayTime = ReadPlayTimeMilliseconds(Facts.PlayTime) / 1000;
    Item.BitRate = 0;
    if (Item.PlayTime > 0) {
        const qint64 Size = std::max<qint64>(0, GetFileSizeOf(FileName));
        const double KBits = double(Size) / (Item.PlayTime * 125) + 0.5;
        Item.BitRate = KBits < double(INT_MAX) ? int(KBits) : INT_MAX;
    }
    return Result;
}

TStreamItem *AddFileToStreamList(TStreamList &List, const QString &GivenName,
                                 const std::function<void(const QString &Line)> &Log)
{
    // One file is one entry, whichever way its name was written.
    const QString FileName = FileIntake::EntryName(GivenName);
    if (const QString Refused = TLoadedEntry::Refusal(List, FileName); !Refused.isEmpty()) {
        Log(Refused);
        return nullptr;
    }
    return TLoadedEntry::Append(List, TLoadedEntry::Load(FileName), Log);
}

void ReloadEntryAfterWrite(IStreamListHost &Host, const QString &FileName)
{
    TStreamItem *Item = Host.Streams().Find(FileName);
    if (!Item)
        return;
    if (!Item->MKVTags)
        Item->MKVTags = std::make_unique<TMKVTags>();
    // Read from the file, never the cache; what the tools say replaces the file's cache entry.
    const int Loaded = LoadTags(*Item->MKVTags, FileName, true, TLoadPurpose::Save);
    if (Loaded != mkvrcSuccess)
        Host.Log(ToolFailureText(QStringLiteral("reloading the tags of file"), FileName, Loaded,
                                 Item->MKVTags->LastToolRun));
    else
        Item->MKVTags->NormalizeTags();
    Item->Thumbnail.reset();
    Host.GetCoverArtForStream(Item);
}

} // namespace velmora
