/*
 * Screens downloaded poster bytes and decodes the ones that pass, scaled to fit a box. Acceptable
 * runs cheap checks first: the size cap, the JPEG or PNG signature, an intact end marker, and a
 * header size within the pixel cap read without decoding pixels. DecodeScaled repeats those
 * checks, then has FreeImage load the bytes from memory, convert them to 32 bits, rescale them
 * with a Lanczos filter and hand the result to ImageFromBitmap32. Any failure along the way gives
 * an empty image.
 */
#include "PosterBytes.h"

#include "FreeImageBitmap.h"

#include <FreeImage.h>

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace velmora::PosterBytes {

namespace {

// Holds a FreeImage memory stream and closes it on every return path of DecodeScaled; copying is
// deleted so one handle is never closed twice.
struct TMemory {
    FIMEMORY *Memory = nullptr;
    explicit TMemory(FIMEMORY *M) : Memory(M) {}
    ~TMemory()
    {
        if (Memory)
            FreeImage_CloseMemory(Memory);
    }
    TMemory(const TMemory &) = delete;
    TMemory &operator=(const TMemory &) = delete;
};

// Reads only the header, with the reader bound to the format the signature named and
// auto-detection off, so the content cannot choose another decoder; an empty QSize means it could
// not be read.
QSize HeaderSize(const QByteArray &Bytes, TFormat Format)
{
    QBuffer Buffer;
    Buffer.setData(Bytes);
    if (!Buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader Reader(&Buffer, Format == TFormat::Jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("png"));
    Reader.setAutoDetectImageFormat(false);
    return Reader.size();
}

// A picture cut short in transfer still decodes, grey below the cut; its end marker is missing.
bool Complete(const QByteArray &Bytes, TFormat Format)
{
    // A PNG must end exactly with this IEND literal, so even one byte after it counts as cut
    // short.
    if (Format == TFormat::Png)
        return Bytes.endsWith(QByteArrayLiteral("IEND\xAE\x42\x60\x82"));
    qsizetype End = Bytes.size();
    while (End > 0 && Bytes.at(End - 1) == '\0') // some writers pad after the end marker
        --End;
    // Trailing zero bytes are dropped first, so "... FF D9 00 00" passes while "... FF D9 01" does
    // not.
    return End >= 2 && Bytes.at(End - 2) == '\xFF' && Bytes.at(End - 1) == '\xD9';
}

} // namespace

// Only the leading bytes matter, so input shorter than a signature gives None.
TFormat FormatBySignature(const QByteArray &Bytes)
{
    static const QByteArray Jpeg = QByteArrayLiteral("\xFF\xD8\xFF");
    static const QByteArray Png = QByteArrayLiteral("\x89PNG\r\n\x1A\n");
    if (Bytes.startsWith(Jpeg))
        return TFormat::Jpeg;
    if (Bytes.startsWith(Png))
        return TFormat::Png;
    return TFormat::None;
}

bool Acceptable(const QByteArray &Bytes, QString *Why)
{
    const auto Refuse = [Why](const QString &Reason) {
        if (Why)
            *Why = Reason;
        return false;
    };
    // The byte cap comes first, so no later step reads oversized data.
    if (Bytes.size() > ByteCap)
        return Refuse(QStringLiteral("larger than %1 bytes").arg(ByteCap));
    const TFormat Format = FormatBySignature(Bytes);
    if (Format == TFormat::None)
        return Refuse(QStringLiteral("not a JPEG or PNG picture"));
    if (!Complete(Bytes, Format))
        return Refuse(QStringLiteral("the picture is cut short"));
    const QSize Size = HeaderSize(Bytes, Format);
    if (Size.width() <= 0 || Size.height() <= 0)
        return Refuse(QStringLiteral("no picture size in the header"));
    // The product is taken in 64 bits because a 50000 x 50000 header gives 2.5e9, which is past
    // the range of int.
    if (qint64(Size.width()) * Size.height() > PixelCap)
        return Refuse(QStringLiteral("%1 x %2 pixels is more than allowed").arg(Size.width()).arg(Size.height()));
    return true;
}

// One factor, the smaller of the two ratios, keeps the aspect ratio; 1000x2000 into 300x400 gives
// factors 0.3 and 0.2, so 200x400. Results are truncated but kept at least 1, so a very thin
// picture never loses a side.
QSize FittedSize(QSize Size, QSize Box)
{
    if (Size.isEmpty() || Box.isEmpty())
        return {};
    const double Factor = std::min(double(Box.width()) / Size.width(), double(Box.height()) / Size.height());
    return QSize(std::max(1, int(Size.width() * Factor)), std::max(1, int(Size.height() * Factor)));
}

QImage DecodeScaled(const QByteArray &Bytes, QSize Box)
{
    // The checks run again here, so the caps hold for any caller, not only for callers that called
    // Acceptable first.
    if (!Acceptable(Bytes) || Box.isEmpty())
        return {};
    InitialiseFreeImage();
    // FreeImage only reads the memory; the cast drops a const its C interface lacks.
    TMemory Memory(FreeImage_OpenMemory(reinterpret_cast<BYTE *>(const_cast<char *>(Bytes.constData())),
                                        DWORD(Bytes.size())));
    if (!Memory.Memory)
        return {};
    // Acceptable has already refused None, so only JPEG and PNG reach this line.
    const FREE_IMAGE_FORMAT Format = FormatBySignature(Bytes) == TFormat::Jpeg ? FIF_JPEG : FIF_PNG;
    TFreeImageBitmap Loaded(FreeImage_LoadFromMemory(Format, Memory.Memory, 0));
    if (!Loaded.Bitmap())
        return {};
    TFreeImageBitmap Wide(FreeImage_ConvertTo32Bits(Loaded.Bitmap()));
    if (!Wide.Bitmap())
        return {};
    // The target comes from the size of the decoded bitmap, not from the header read earlier.
    const QSize Target =
        FittedSize(QSize(int(FreeImage_GetWidth(Wide.Bitmap())), int(FreeImage_GetHeight(Wide.Bitmap()))), Box);
    if (Target.isEmpty())
        return {};
    const TFreeImageBitmap Scaled(FreeImage_Rescale(Wide.Bitmap(), Target.width(), Target.height(), FILTER_LANCZOS3));
    return ImageFromBitmap32(Scaled.Bitmap());
}

} // namespace velmora::PosterBytes
