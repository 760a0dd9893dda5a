/*
 * Reads a picture file for a cover panel, and turns FreeImage format codes into a label and a file
 * extension. ReadCoverArtPicture works out the format first and decodes separately, keeping that
 * format only when the decode yields a picture.
 */
#include "CoverArtPicture.h"

#include "EntryPicture.h"
#include "FreeImageBitmap.h"

#include <FreeImage.h>

#include <QFile>
#include <QFileInfo>

namespace velmora {

TCoverArtPicture ReadCoverArtPicture(const QString &FileName)
{
    TCoverArtPicture Result;
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile())
        return Result;
    InitialiseFreeImage();
    const QByteArray Path = QFile::encodeName(FileName);
    FREE_IMAGE_FORMAT Format = FreeImage_GetFileType(Path.constData(), 0);
    // The content decides first, and the file name's extension is asked only when the content
    // tells nothing, so a misnamed picture keeps its real format.
    if (Format == FIF_UNKNOWN)
        Format = FreeImage_GetFIFFromFilename(Path.constData());
    Result.Picture = DecodePicture(FileName);
    // A picture that cannot be decoded shows as no picture at all, its format included.
    if (!Result.Picture.isNull())
        Result.Format = int(Format);
    return Result;
}

QString CoverArtFormatLabel(int Format)
{
    switch (Format) {
    case CoverArtFormatJPEG: return QStringLiteral("JPEG");
    case CoverArtFormatPNG: return QStringLiteral("PNG");
    default: return QStringLiteral("Unknown");
    }
}

QString CoverArtFormatExtension(int Format)
{
    switch (Format) {
    case CoverArtFormatJPEG: return QStringLiteral(".jpg");
    case CoverArtFormatPNG: return QStringLiteral(".png");
    default: return QStringLiteral(".pic");
    }
}

} // namespace velmora
