#pragma once

#include <QImage>
#include <QString>

namespace velmora {

// FreeImage's format codes, as the cover editor keeps them.
constexpr int CoverArtFormatUnknown = -1;
constexpr int CoverArtFormatJPEG = 2;
constexpr int CoverArtFormatPNG = 13;

// A picture file as a cover panel shows it.
struct TCoverArtPicture
{
    QImage Picture;           // null when there is no picture or it cannot be decoded
    int Format = CoverArtFormatUnknown;
};

// Decodes FileName with FreeImage, the format told by the file's content, else by its name. A
// missing or undecodable file answers a null picture of unknown format.
TCoverArtPicture ReadCoverArtPicture(const QString &FileName);

// "JPEG", "PNG" or "Unknown".
QString CoverArtFormatLabel(int Format);
// The extension an extracted copy is proposed with: ".jpg", ".png", or ".pic" for any other.
QString CoverArtFormatExtension(int Format);

} // namespace velmora
