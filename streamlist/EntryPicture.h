#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>

namespace velmora {

class TStreamItem;

enum class TEntryPictureResult {
    Cover,            // the file's cover art was read into the item's Thumbnail
    CachedThumbnail,  // the desktop's thumbnail cache had a picture of the file
    NeedsFrameGrab,   // nothing at hand; a frame of the video has to be grabbed (slow)
    None              // no picture can be made
};

// Makes the entry picture of Item into its Thumbnail, fitting Size: the cover art of the kind the
// setting prefers, else the desktop's cached thumbnail (framed as film for video entries). It
// never grabs frames itself, so it is quick enough for the main thread; a video entry without
// either answers NeedsFrameGrab and keeps no Thumbnail.
TEntryPictureResult MakeEntryPicture(TStreamItem &Item, bool PreferPortrait, QSize Size, const QImage &FilmLeft,
                                     const QImage &FilmRight);

// The same for a file by name, into Picture, touching no stream item, so it may run on any thread.
TEntryPictureResult MakeEntryPictureImage(const QString &FileName, bool IsVideo, bool PreferPortrait, QSize Size,
                                          const QImage &FilmLeft, const QImage &FilmRight, QImage &Picture);

// Reads a picture file with FreeImage into 32 bits per pixel (opaque alpha when it has none).
// Null when the file cannot be read.
QImage DecodePicture(const QString &FileName);
// The picture shrunk with Lanczos resampling to fit Box, keeping its aspect ratio. A picture
// that already fits is returned unchanged (pictures are never enlarged). Null on failure.
QImage ShrinkToFit(const QImage &Picture, QSize Box);
// The picture on a Size canvas between two film strips, centred on a black band.
QImage FrameAsFilm(const QImage &Picture, QSize Size, const QImage &FilmLeft, const QImage &FilmRight);

// The desktop thumbnail cache's file for FileName ("thumbnails/large" or "thumbnails/normal" in
// XDG_CACHE_HOME or ~/.cache; the name is the MD5 of the file's URI).
QString FreedesktopThumbnailFileName(const QString &FileName, bool Large);
// The cached thumbnail of FileName, large before normal; a thumbnail made from an older version
// of the file does not count. Null when there is none.
QImage LoadFreedesktopThumbnail(const QString &FileName);

// The arguments that make ffmpeg write one frame at Seconds of FileName, at most Width wide and
// high, into the picture file OutFile.
QStringList FrameGrabArguments(const QString &FileName, double Seconds, int Width, const QString &OutFile);
// How long one ffmpeg run of a frame grab may take: a broken or endless input must not hold the
// worker for ever.
constexpr int FrameGrabDeadlineMs = 30000;
// Grabs one frame of the video with ffmpeg (FFmpegPath; blocking: any thread), shrunk to fit Size
// and framed as film. Null when no frame could be had. Cancel, when given and set, stops a
// running ffmpeg at once (its owner is closing).
QImage GrabVideoFramePicture(const QString &FileName, double PlayTime, QSize Size, const QImage &FilmLeft,
                             const QImage &FilmRight, const std::atomic<bool> *Cancel = nullptr);

} // namespace velmora
