/*
 * Builds the picture shown for a stream-list entry and keeps it in the entry-picture cache keyed
 * by file identity. MakeEntryPictureImage first looks in the cache, then tries the Matroska cover
 * arts, then a freedesktop cached thumbnail. For a video that has neither, it returns
 * NeedsFrameGrab, and GrabVideoFramePicture then runs ffmpeg for one frame and stores the result.
 * Decoding and high-quality shrinking go through FreeImage, and video pictures are framed between
 * film strips by FrameAsFilm. Each finished picture is converted to premultiplied ARGB before it
 * is kept or returned.
 */
#include "EntryPicture.h"

#include "EntryPictureCache.h"
#include "FreeImageBitmap.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "TMKVCoverArts.h"
#include "TStreamItem.h"
#include "TempFiles.h"
#include "ToolRunner.h"

#include <FreeImage.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QUrl>

#include <array>

namespace velmora {

namespace {

QImage Finished(const QImage &Image)
{
    // Premultiplied pixels are what the painter blends fastest, and entry pictures are painted often.
    return Image.isNull() ? Image : Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Size scaled to fit Box keeping its aspect ratio, the shorter side rounded to the nearest pixel.
QSize FittedSize(QSize Size, QSize Box)
{
    // The comparison is done in 64 bits to avoid overflow. 1920 by 1080 into 300 by 300 is bound
    // by width, which gives 300 by 169 (168.75 rounded); qMax keeps every side at least 1.
    if (qint64(Size.width()) * Box.height() >= qint64(Size.height()) * Box.width())
        return QSize(Box.width(), qMax(1, int(qRound64(double(Size.height()) * Box.width() / Size.width()))));
    return QSize(qMax(1, int(qRound64(double(Size.width()) * Box.height() / Size.height()))), Box.height());
}

bool HasVideo(const TStreamItem &Item)
{
    // The entry counts as video only when it has Matroska tags listing video content; without tags
    // it is treated as a still picture.
    return Item.MKVTags && Item.MKVTags->ContentTypes.testFlag(mkvctVideo);
}

} // namespace

QImage DecodePicture(const QString &FileName)
{
    InitialiseFreeImage();
    const QByteArray Path = QFile::encodeName(FileName);
    // The format is detected from the file's content first, and from the file name's extension
    // only when that fails.
    FREE_IMAGE_FORMAT Format = FreeImage_GetFileType(Path.constData(), 0);
    if (Format == FIF_UNKNOWN)
        Format = FreeImage_GetFIFFromFilename(Path.constData());
    if (Format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(Format))
        return {};
    TFreeImageBitmap Loaded(FreeImage_Load(Format, Path.constData(), 0));
    if (!Loaded.Bitmap())
        return {};
    FIBITMAP *Source = Loaded.Bitmap();
    // Pictures of 16 bits per channel and the like come down to ordinary ones first.
    TFreeImageBitmap Standard(FreeImage_GetImageType(Source) == FIT_BITMAP ? nullptr : FreeImage_ConvertToStandardType(Source, TRUE));
    if (Standard.Bitmap())
        Source = Standard.Bitmap();
    else if (FreeImage_GetImageType(Source) != FIT_BITMAP)
        return {};
    // Converting to 32 bits gives pictures without alpha an opaque alpha channel.
    TFreeImageBitmap Converted(FreeImage_ConvertTo32Bits(Source));
    return Converted.Bitmap() ? ImageFromBitmap32(Converted.Bitmap()) : QImage();
}

QImage ShrinkToFit(const QImage &Picture, QSize Box)
{
    if (Picture.isNull() || Box.isEmpty())
        return {};
    // A picture that already fits is returned unchanged, in its own format.
    if (Picture.width() <= Box.width() && Picture.height() <= Box.height())
        return Picture;
    const QSize Target = FittedSize(Picture.size(), Box);
    InitialiseFreeImage();
    QImage Source = Picture.convertToFormat(QImage::Format_ARGB32);
    // The last argument, TRUE, hands FreeImage the top-down rows of the QImage, and
    // ImageFromBitmap32 flips them back afterwards.
    TFreeImageBitmap Dib(FreeImage_ConvertFromRawBits(Source.bits(), Source.width(), Source.height(), int(Source.bytesPerLine()),
                                          32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE));
    if (!Dib.Bitmap())
        return {};
    // FreeImage's Lanczos3 filter does the downscaling to the fitted size.
    TFreeImageBitmap Scaled(FreeImage_Rescale(Dib.Bitmap(), Target.width(), Target.height(), FILTER_LANCZOS3));
    if (!Scaled.Bitmap())
        return {};
    QImage Result = ImageFromBitmap32(Scaled.Bitmap());
    // Only a premultiplied input gets a premultiplied result; any other input comes back as
    // ARGB32.
    return Picture.format() == QImage::Format_ARGB32_Premultiplied ? Finished(Result) : Result;
}

QImage FrameAsFilm(const QImage &Picture, QSize Size, const QImage &FilmLeft, const QImage &FilmRight)
{
    if (Picture.isNull() || Size.isEmpty())
        return Picture;
    const int LeftWidth = FilmLeft.isNull() ? 0 : FilmLeft.width();
    const int RightWidth = FilmRight.isNull() ? 0 : FilmRight.width();
    // The inner area leaves room for both film strips and 2 pixels of height. 200 by 150 with
    // 12-pixel strips gives 176 by 148, so a 320 by 180 frame becomes 176 by 99 content.
    const QSize Inner(qMax(1, Size.width() - LeftWidth - RightWidth), qMax(1, Size.height() - 2));
    const QSize Fitted = FittedSize(Picture.size(), Inner);
    // A picture wider than its fitted size is shrunk through FreeImage; a smaller one is enlarged
    // with Qt's smooth scaling.
    QImage Content = Fitted.width() < Picture.width()
                         ? ShrinkToFit(Picture, Fitted)
                         : Picture.scaled(Fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (Content.isNull())
        return {};

    QImage Canvas(Size, QImage::Format_ARGB32_Premultiplied);
    Canvas.fill(Qt::transparent);
    QPainter Painter(&Canvas);
    // The black band is 3 pixels taller than the content and as wide as content plus strips,
    // clamped to Size. In the example it is 200 by 102 at (0, 24).
    const int BandHeight = qMin(Size.height(), Content.height() + 3);
    const int BandWidth = qMin(Size.width(), Content.width() + LeftWidth + RightWidth);
    const QRect Band((Size.width() - BandWidth) / 2, (Size.height() - BandHeight) / 2, BandWidth, BandHeight);
    Painter.fillRect(Band, Qt::black);
    Painter.setClipRect(Band);
    // The strips are tiled down the band's left and right edges, and the clip cuts the last tile
    // off at the band's bottom.
    if (LeftWidth > 0)
        for (int y = Band.top(); y <= Band.bottom(); y += FilmLeft.height())
            Painter.drawImage(Band.left(), y, FilmLeft);
    if (RightWidth > 0)
        for (int y = Band.top(); y <= Band.bottom(); y += FilmRight.height())
            Painter.drawImage(Band.right() + 1 - RightWidth, y, FilmRight);
    // The content is centered between the strips, at (12, 25) in the example.
    Painter.drawImage(Band.left() + LeftWidth + (Band.width() - LeftWidth - RightWidth - Content.width()) / 2,
                      Band.top() + (Band.height() - Content.height()) / 2, Content);
    Painter.end();
    return Canvas;
}

QString FreedesktopThumbnailFileName(const QString &FileName, bool Large)
{
    // An unset or relative XDG_CACHE_HOME falls back to .cache in the home directory.
    QString Cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (Cache.isEmpty() || !QDir::isAbsolutePath(Cache))
        Cache = QDir::homePath() + QStringLiteral("/.cache");
    // The thumbnail name is the MD5 hex digest of the file's absolute file URI, followed by .png,
    // under thumbnails/large or thumbnails/normal.
    const QByteArray Uri = QUrl::fromLocalFile(QFileInfo(FileName).absoluteFilePath()).toEncoded();
    const QString Hash = QString::fromLatin1(QCryptographicHash::hash(Uri, QCryptographicHash::Md5).toHex());
    return Cache + QStringLiteral("/thumbnails/") + (Large ? QStringLiteral("large") : QStringLiteral("normal")) +
           QLatin1Char('/') + Hash + QStringLiteral(".png");
}

QImage LoadFreedesktopThumbnail(const QString &FileName)
{
    const QFileInfo Info(FileName);
    if (!Info.isFile())
        return {};
    // The large thumbnail is tried before the normal one.
    for (const bool Large : {true, false}) {
        QImage Thumbnail(FreedesktopThumbnailFileName(FileName, Large));
        if (Thumbnail.isNull())
            continue;
        // A thumbnail of an earlier version of the file would show the wrong picture.
        const QString MTime = Thumbnail.text(QStringLiteral("Thumb::MTime"));
        // A thumbnail without an MTime text is accepted as it is.
        if (!MTime.isEmpty() && MTime.toLongLong() != Info.lastModified().toSecsSinceEpoch())
            continue;
        return Thumbnail.convertToFormat(QImage::Format_ARGB32);
    }
    return {};
}

QStringList FrameGrabArguments(const QString &FileName, double Seconds, int Width, const QString &OutFile)
{
    // "file:" keeps a name with a colon from being read as a protocol; the quotes keep the
    // commas of min() inside one filter option.
    return {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
            QStringLiteral("-nostdin"), QStringLiteral("-y"),
            QStringLiteral("-ss"), QString::number(qMax(0.0, Seconds), 'f', 3),
            QStringLiteral("-i"), QStringLiteral("file:") + FileName,
            QStringLiteral("-frames:v"), QStringLiteral("1"),
            QStringLiteral("-vf"),
            QStringLiteral("scale=w='min(iw,%1)':h='min(ih,%1)':force_original_aspect_ratio=decrease").arg(Width),
            QStringLiteral("-update"), QStringLiteral("1"),
            QStringLiteral("-f"), QStringLiteral("image2"), QStringLiteral("-c:v"), QStringLiteral("png"),
            QStringLiteral("file:") + OutFile};
}

QImage GrabVideoFramePicture(const QString &FileName, double PlayTime, QSize Size, const QImage &FilmLeft,
                             const QImage &FilmRight, const std::atomic<bool> *Cancel)
{
    try {
        // The identity is taken before ffmpeg runs, so the grabbed picture is cached under the
        // file's state at that time.
        const std::optional<TFileIdentity> Identity = EntryPictureIdentity(FileName);
        const TTempFile Out = TTempFile::Create(QStringLiteral(".png"));
        // A tenth into the video, past black openings; from the start when that gives nothing.
        for (const double Seconds : {PlayTime > 0 ? PlayTime / 10 : 0.0, 0.0}) {
            TToolRunOptions Options;
            Options.DeadlineMs = FrameGrabDeadlineMs;
            Options.Cancel = Cancel;
            const QStringList Arguments = FrameGrabArguments(FileName, Seconds, Size.width(), Out.FileName());
            // Every attempt writes to the same temporary PNG; -y and -update 1 make ffmpeg
            // overwrite it.
            const int Code = RunProcessWithResult(FFmpegPath, Arguments, Options).ExitCode;
            // A file that stalls ffmpeg once would only stall it again from the start.
            if (Code == mkvrcProcessTimedOut || Code == mkvrcProcessCancelled)
                break;
            if (Code == 0) {
                const QImage Frame = DecodePicture(Out.FileName());
                if (!Frame.isNull()) {
                    QImage Picture = Finished(FrameAsFilm(ShrinkToFit(Frame, Size), Size, FilmLeft, FilmRight));
                    // The grabbed frame is cached under the frame variant for this size, marked as
                    // a cached thumbnail.
                    KeepEntryPicture(Identity, FramePictureVariant(Size), TEntryPictureResult::CachedThumbnail, Picture);
                    return Picture;
                }
            }
            // A failed try at 0 s ends the loop without a second try at the same time.
            if (Seconds == 0)
                break;
        }
    } catch (...) {
    }
    // Any exception, from the temporary file or the tool run, ends in a null picture.
    return {};
}

TEntryPictureResult MakeEntryPictureImage(const QString &FileName, bool IsVideo, bool PreferPortrait, QSize Size,
                                          const QImage &FilmLeft, const QImage &FilmRight, QImage &Result)
{
    // Result is cleared first, so every return without a picture leaves it null.
    Result = QImage();
    // A row shown again for an unchanged file extracts no cover and reads no thumbnail.
    const std::optional<TFileIdentity> Identity = EntryPictureIdentity(FileName);
    if (const auto Cached = FindEntryPicture(Identity, PreferPortrait, Size, IsVideo, Result))
        return *Cached;
    const QString Variant = EntryPictureVariant(PreferPortrait, Size, IsVideo);
    QImage Picture;
    {
        TMKVCoverArts Covers;
        if (Covers.LoadFromFile(FileName, false) == mkvrcSuccess && Covers.Loaded) {
            static constexpr std::array<TMKVCoverArtType, 4> Portrait{mkvcatPortraitSquare600, mkvcatPortraitSquare120,
                                                                      mkvcatLandscape600, mkvcatLandscape120};
            static constexpr std::array<TMKVCoverArtType, 4> Landscape{mkvcatLandscape600, mkvcatLandscape120,
                                                                       mkvcatPortraitSquare600, mkvcatPortraitSquare120};
            // Only the first kind present in the preferred order is extracted; if that one fails
            // to decode, no other cover is tried.
            for (const TMKVCoverArtType Kind : PreferPortrait ? Portrait : Landscape) {
                if (Covers.ID(Kind).isEmpty())
                    continue;
                // Only the chosen kind is extracted, through its bit.
                Covers.ExtractCoverArts(CoverArtTypeBit(Kind));
                const QString Extracted = Covers.ExtractedFile(Kind);
                if (!Extracted.isEmpty() && QFileInfo::exists(Extracted))
                    Picture = DecodePicture(Extracted);
                break;
            }
        }
        // The set deletes its extracted copy here.
    }
    if (!Picture.isNull()) {
        const QImage Shrunk = ShrinkToFit(Picture, Size);
        // If shrinking fails, the full-size cover is used instead of nothing.
        Result = Finished(Shrunk.isNull() ? Picture : Shrunk);
        KeepEntryPicture(Identity, Variant, TEntryPictureResult::Cover, Result);
        return TEntryPictureResult::Cover;
    }

    const QImage Cached = LoadFreedesktopThumbnail(FileName);
    if (!Cached.isNull()) {
        QImage Shown = ShrinkToFit(Cached, Size);
        if (Shown.isNull())
            Shown = Cached;
        // Only video thumbnails get the film frame; a cover never gets one.
        if (IsVideo)
            Shown = FrameAsFilm(Shown, Size, FilmLeft, FilmRight);
        Result = Finished(Shown);
        KeepEntryPicture(Identity, Variant, TEntryPictureResult::CachedThumbnail, Result);
        return TEntryPictureResult::CachedThumbnail;
    }
    // Nothing is cached here; GrabVideoFramePicture stores its frame under the frame variant.
    if (IsVideo)
        return TEntryPictureResult::NeedsFrameGrab; // the grabbed frame is kept when it comes
    // A non-video file with no picture is cached as None, so later lookups skip the cover and
    // thumbnail search.
    KeepEntryPicture(Identity, Variant, TEntryPictureResult::None, QImage());
    return TEntryPictureResult::None;
}

TEntryPictureResult MakeEntryPicture(TStreamItem &Item, bool PreferPortrait, QSize Size, const QImage &FilmLeft,
                                     const QImage &FilmRight)
{
    QImage Picture;
    const TEntryPictureResult Result =
        MakeEntryPictureImage(Item.FileName, HasVideo(Item), PreferPortrait, Size, FilmLeft, FilmRight, Picture);
    // An entry without a new picture keeps whatever Thumbnail it already had.
    if (!Picture.isNull())
        Item.Thumbnail = std::make_unique<QImage>(Picture);
    return Result;
}

} // namespace velmora
