/*
 * Turns one requested video frame into a thumbnail. GrabVideoFrame reads the file's video facts
 * and works out the display size before anything else, has ffmpeg write the frame at the position
 * into a temporary bitmap, then decodes that bitmap with FreeImage at exactly that size. It fills
 * a packet that carries the listing's GUID, thread number and chapter so the receiver can match it
 * to its request. Each failure ends in an empty optional.
 */
#include "VideoFrameGrab.h"

#include "FreeImageBitmap.h"
#include "MKVToolPaths.h"
#include "MillisecondsToTimeText.h"
#include "TMediaInfoVideo.h"
#include "TempFiles.h"
#include "ToolRunner.h"

#include <FreeImage.h>

#include <QFile>

#include <cmath>

namespace velmora {

namespace {

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double Value)
{
    // nearbyint follows the current rounding mode, which is to-nearest-even unless changed.
    return int(std::nearbyint(Value));
}

} // namespace

QString FramePositionText(double Seconds)
{
    return QString::number(Seconds, 'g', 15);
}

QStringList VideoFrameArguments(const QString &FileName, double Seconds, const QString &OutFile)
{
    // "file:" keeps a name with a colon from being read as a protocol; "-update 1" says the
    // output is one picture, not a numbered sequence.
    return {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
            QStringLiteral("-nostdin"), QStringLiteral("-y"),
            QStringLiteral("-ss"), FramePositionText(Seconds),
            QStringLiteral("-i"), QStringLiteral("file:") + FileName,
            QStringLiteral("-frames:v"), QStringLiteral("1"),
            QStringLiteral("-update"), QStringLiteral("1"),
            QStringLiteral("file:") + OutFile};
}

QSize VideoFrameDisplaySize(int Width, int Height, double PixelAspectRatio, QSize Box)
{
    const double P = PixelAspectRatio;
    if (Width <= 0 || Height <= 0 || !std::isfinite(P) || P <= 0 || Box.width() <= 0 || Box.height() <= 0)
        return {};
    double W = Width;
    double H = Height;
    // Only one branch runs, and a ratio of exactly 1 keeps both sides. For example 720x480 with
    // ratio 2 becomes 720x240.
    if (P < 1)
        W = std::trunc(W * P);
    else if (P > 1)
        H = std::trunc(H / P);
    // Truncation can reach zero, as with a width of 1 and a ratio of 0.5.
    if (W <= 0 || H <= 0)
        return {};
    // The smaller factor makes the picture fit, so one side meets the box. For 720x240 in 240x180,
    // S = min(1/3, 0.75), which gives 240x80.
    const double S = std::min(Box.width() / W, Box.height() / H);
    const QSize Result(RoundHalfEven(S * W), RoundHalfEven(S * H));
    // A very thin picture can still round to zero. 1000x1 in 240x180 gives S = 0.24 and a height
    // of 0.24, which rounds to 0.
    return Result.isEmpty() ? QSize() : Result;
}

QSize VideoFrameDisplaySize(const QString &Width, const QString &Height, double PixelAspectRatio, QSize Box)
{
    bool WidthOk = false;
    bool HeightOk = false;
    // Surrounding spaces are allowed, but any other text, such as a unit after the number, fails
    // the conversion.
    const int W = Width.trimmed().toInt(&WidthOk);
    const int H = Height.trimmed().toInt(&HeightOk);
    if (!WidthOk || !HeightOk)
        return {};
    return VideoFrameDisplaySize(W, H, PixelAspectRatio, Box);
}

QImage LoadFrameAtSize(const QString &FileName, QSize Size)
{
    if (Size.isEmpty())
        return {};
    InitialiseFreeImage();
    const QByteArray Path = QFile::encodeName(FileName);
    const FREE_IMAGE_FORMAT Format = FreeImage_GetFileType(Path.constData(), 0);
    if (Format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(Format))
        return {};
    const TFreeImageBitmap Loaded(FreeImage_Load(Format, Path.constData(), 0));
    // Only standard bitmaps go on, so float and high-bit-depth images are refused.
    if (!Loaded.Bitmap() || FreeImage_GetImageType(Loaded.Bitmap()) != FIT_BITMAP)
        return {};
    // The frame is stretched to Size without keeping its own proportions. This is where the pixel
    // aspect ratio taken into account by VideoFrameDisplaySize gets applied.
    const TFreeImageBitmap Scaled(FreeImage_Rescale(Loaded.Bitmap(), Size.width(), Size.height(), FILTER_LANCZOS3));
    if (!Scaled.Bitmap())
        return {};
    const TFreeImageBitmap Converted(FreeImage_ConvertTo32Bits(Scaled.Bitmap()));
    QImage Image = ImageFromBitmap32(Converted.Bitmap());
    // A conversion that yields a null or differently sized image is treated as no frame.
    if (Image.size() != Size)
        return {};
    // The top byte of each QRgb is alpha, and it is forced to 255 whatever the conversion left
    // there.
    for (int y = 0; y < Size.height(); ++y) {
        auto *Line = reinterpret_cast<QRgb *>(Image.scanLine(y));
        for (int x = 0; x < Size.width(); ++x)
            Line[x] |= 0xFF000000U;
    }
    return Image;
}

std::optional<TLoadThreadThumbnailPacket> GrabVideoFrame(const TLoadThreadParameters &Parameters,
                                                         const std::atomic<bool> *Cancel)
{
    try {
        TMediaInfoVideo Facts;
        // MediaInfo's width and height arrive as text, hence the string overload below.
        ReadMediaInfo(Parameters.FileName, Facts);
        // Sizes first: a frame that could never be shown is not worth an ffmpeg run.
        const QSize Size = VideoFrameDisplaySize(Facts.Width, Facts.Height, Facts.AspectRatio,
                                                 QSize(Parameters.VideoFrameWidth, Parameters.VideoFrameHeight));
        if (Size.isEmpty())
            return std::nullopt;
        // Out stays in scope until the end of the try block, so the bitmap is still there when
        // LoadFrameAtSize reads it.
        const TTempFile Out = TTempFile::Create(QStringLiteral(".bmp"));
        TToolRunOptions Options;
        Options.DeadlineMs = VideoFrameDeadlineMs;
        Options.Cancel = Cancel;
        const TToolResult Run = RunProcessWithResult(
            FFmpegPath, VideoFrameArguments(Parameters.FileName, Parameters.FramePosition, Out.FileName()), Options);
        // The exit code is not trusted either way: what counts is a picture in the file.
        if (Run.ExitCode == mkvrcProcessCancelled || Run.ExitCode == mkvrcProcessTimedOut)
            return std::nullopt;
        // Any other exit code falls through, and whether the file decodes decides the result.
        QImage Frame = LoadFrameAtSize(Out.FileName(), Size);
        if (Frame.isNull())
            return std::nullopt;
        TLoadThreadThumbnailPacket Packet;
        Packet.FileName = Parameters.FileName;
        Packet.ListingGUID = Parameters.ListingGUID;
        Packet.FramePosition = Parameters.FramePosition;
        // Seconds become whole milliseconds by truncation, so 65.4279 s becomes 65427 ms before
        // formatting.
        Packet.FrameName = MillisecondsToTimeText(qint64(std::trunc(Parameters.FramePosition * 1000)));
        Packet.ThreadNumber = Parameters.ThreadNumber;
        Packet.Bitmap = std::move(Frame);
        Packet.ChapterName = Parameters.ChapterName;
        return Packet;
    } catch (...) {
        // No temporary folder, no memory: no frame, as for any other failure.
        return std::nullopt;
    }
}

} // namespace velmora
