#include "LoadTags.h"

#include "MKVResultCodes.h"
#include "TMKVTags.h"
#include "TMediaCache.h"
#include "TMediaInfoVideo.h"

namespace velmora {

namespace {

std::optional<TFileIdentity> CacheIdentity(const QString &FileName)
{
    return TMediaCache::Active() ? TFileIdentity::Of(FileName) : std::optional<TFileIdentity>();
}

// Keeps a successful load's tool output (and the facts, when given) for this version of the file.
void KeepLoad(const TFileIdentity &Identity, const TMKVTags &Tags, bool WithInfo, const TMediaInfoVideo *MediaInfo)
{
    TMediaCacheEntry Parts;
    Parts.TagsLines = Tags.TagsText;
    if (WithInfo)
        Parts.InfoLines = Tags.InfoText;
    // Facts of a library that could not be loaded are no facts of the file.
    if (MediaInfo && MediaInfo->Parsed)
        Parts.MediaInfo = *MediaInfo;
    TMediaCache::Store(Identity, Parts);
}

} // namespace

int LoadEntryFactsForDisplay(TMKVTags &Tags, TMediaInfoVideo &MediaInfo, const QString &FileName)
{
    const std::optional<TFileIdentity> Identity = CacheIdentity(FileName);
    const std::optional<TMediaCacheEntry> Cached = Identity ? TMediaCache::Find(*Identity) : std::nullopt;
    if (Cached && Cached->MediaInfo)
        MediaInfo = *Cached->MediaInfo;
    else
        ReadMediaInfo(FileName, MediaInfo);
    if (Cached && Cached->TagsLines && Cached->InfoLines) {
        const int Result =
            Tags.LoadFromToolTexts(FileName, Identity->Size, true, *Cached->InfoLines, *Cached->TagsLines);
        if (!Cached->MediaInfo && MediaInfo.Parsed) {
            TMediaCacheEntry Parts;
            Parts.MediaInfo = MediaInfo;
            TMediaCache::Store(*Identity, Parts);
        }
        return Result;
    }
    const int Result = Tags.LoadFromFile(FileName, true);
    if (Identity && Result == mkvrcSuccess)
        KeepLoad(*Identity, Tags, true, &MediaInfo);
    return Result;
}

int LoadTags(TMKVTags &Tags, const QString &FileName, bool GetMediaInfo, TLoadPurpose Purpose)
{
    // Taken before the tools run: were the file changed during the run, what they said is kept
    // for the version before, which the file never has again.
    const std::optional<TFileIdentity> Identity = CacheIdentity(FileName);
    if (Identity && Purpose == TLoadPurpose::Display) {
        const std::optional<TMediaCacheEntry> Cached = TMediaCache::Find(*Identity);
        if (Cached && Cached->TagsLines && (!GetMediaInfo || Cached->InfoLines))
            return Tags.LoadFromToolTexts(FileName, Identity->Size, GetMediaInfo,
                                          Cached->InfoLines.value_or(QStringList()), *Cached->TagsLines);
    }
    const int Result = Tags.LoadFromFile(FileName, GetMediaInfo);
    if (Identity && Result == mkvrcSuccess)
        KeepLoad(*Identity, Tags, GetMediaInfo, nullptr);
    return Result;
}

} // namespace velmora
