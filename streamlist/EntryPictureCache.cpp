/*
 * Stores and finds each file's entry picture in the media cache, keyed by the file's identity.
 * EntryPictureIdentity comes first: it answers none while the cache is inactive, which turns both
 * KeepEntryPicture and FindEntryPicture into no-ops. A picture is kept as PNG bytes, together with
 * its kind and a variant text that records what it was made for. A look-up answers only when the
 * stored variant matches the request.
 */
#include "EntryPictureCache.h"

#include "TMediaCache.h"

#include <QBuffer>

namespace velmora {

std::optional<TFileIdentity> EntryPictureIdentity(const QString &FileName)
{
    return TMediaCache::Active() ? TFileIdentity::Of(FileName) : std::optional<TFileIdentity>();
}

QString EntryPictureVariant(bool PreferPortrait, QSize Size, bool IsVideo)
{
    // For example, a portrait preference, a 96x54 row and a video file give "portrait 96x54
    // video". A change in any of these parts gives a different text, so a picture made for another
    // row size misses.
    return QStringLiteral("%1 %2x%3 %4")
        .arg(PreferPortrait ? QStringLiteral("portrait") : QStringLiteral("landscape"))
        .arg(Size.width())
        .arg(Size.height())
        .arg(IsVideo ? QStringLiteral("video") : QStringLiteral("audio"));
}

QString FramePictureVariant(QSize Size)
{
    return QStringLiteral("frame %1x%2").arg(Size.width()).arg(Size.height());
}

void KeepEntryPicture(const std::optional<TFileIdentity> &Identity, const QString &Variant, TEntryPictureResult Kind,
                      const QImage &Picture)
{
    if (!Identity)
        return;
    TMediaCacheEntry Parts;
    Parts.PictureVariant = Variant;
    Parts.PictureKind = int(Kind);
    // A null picture leaves the bytes empty. FindEntryPicture accepts empty bytes only when the
    // kind is None.
    if (!Picture.isNull()) {
        QBuffer Buffer(&Parts.Picture);
        // When the buffer cannot be opened or the PNG cannot be written, nothing is stored at all.
        if (!Buffer.open(QIODevice::WriteOnly) || !Picture.save(&Buffer, "PNG"))
            return;
    }
    TMediaCache::Store(*Identity, Parts);
}

std::optional<TEntryPictureResult> FindEntryPicture(const std::optional<TFileIdentity> &Identity, bool PreferPortrait,
                                                    QSize Size, bool IsVideo, QImage &Picture)
{
    if (!Identity)
        return std::nullopt;
    const std::optional<TMediaCacheEntry> Cached = TMediaCache::Find(*Identity);
    // A stored number outside Cover..None is not cast to the enum; it counts as a miss.
    if (!Cached || Cached->PictureKind < int(TEntryPictureResult::Cover) ||
        Cached->PictureKind > int(TEntryPictureResult::None))
        return std::nullopt;
    auto Kind = TEntryPictureResult(Cached->PictureKind);
    // A kept frame for this row size serves either cover preference.
    if (IsVideo && Cached->PictureVariant == FramePictureVariant(Size))
        Kind = TEntryPictureResult::CachedThumbnail;
    else if (Cached->PictureVariant != EntryPictureVariant(PreferPortrait, Size, IsVideo))
        return std::nullopt;
    // A kind other than None with no bytes is a miss, so the picture is made again.
    if (Cached->Picture.isEmpty())
        return Kind == TEntryPictureResult::None ? std::optional(Kind) : std::nullopt;
    QImage Decoded;
    if (!Decoded.loadFromData(Cached->Picture, "PNG"))
        return std::nullopt;
    // Premultiplied, as every entry picture is made, since they are painted often.
    Picture = Decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return Kind;
}

} // namespace velmora
