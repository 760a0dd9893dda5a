#pragma once

#include "EntryPicture.h"
#include "TFileIdentity.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace velmora {

// The entry pictures in the tag cache: one per file, made for one row size and cover preference
// (its variant), so that a row shown again for an unchanged file extracts no cover, reads no
// desktop thumbnail and grabs no frame.

// The file's identity when the cache is active; none otherwise (then nothing is kept or found).
std::optional<TFileIdentity> EntryPictureIdentity(const QString &FileName);
QString EntryPictureVariant(bool PreferPortrait, QSize Size, bool IsVideo);
// A grabbed frame depends on the row size alone.
QString FramePictureVariant(QSize Size);

// Keeps Picture (null for "no picture") as made for Variant.
void KeepEntryPicture(const std::optional<TFileIdentity> &Identity, const QString &Variant, TEntryPictureResult Kind,
                      const QImage &Picture);
// The picture kept for this version of the file and this variant, into Picture; a kept grabbed
// frame answers CachedThumbnail, the place it takes. None on a miss.
std::optional<TEntryPictureResult> FindEntryPicture(const std::optional<TFileIdentity> &Identity, bool PreferPortrait,
                                                    QSize Size, bool IsVideo, QImage &Picture);

} // namespace velmora
