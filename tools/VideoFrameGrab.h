#pragma once

#include "TLoadThreadParameters.h"
#include "TLoadThreadThumbnailPacket.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

namespace velmora {

// The position as ffmpeg reads it: shortest form, up to 15 significant digits, a point before
// any fraction whatever the user's locale ("120", "65.42").
QString FramePositionText(double Seconds);

// The ffmpeg arguments that write the one frame at Seconds of FileName into OutFile. "-ss" stands
// before "-i" so ffmpeg seeks in the input instead of decoding everything before the position;
// the output file exists already (it was claimed exclusively), hence "-y".
QStringList VideoFrameArguments(const QString &FileName, double Seconds, const QString &OutFile);

// The frame's size in Box: the pixel aspect ratio shortens one side (never lengthens the other),
// then the picture is scaled to touch the box, halves rounding to the even neighbour; small
// videos are enlarged. Empty when a size is not positive or the ratio is not a positive number.
QSize VideoFrameDisplaySize(int Width, int Height, double PixelAspectRatio, QSize Box);
// The same from MediaInfo's texts; empty when a text is not a whole number.
QSize VideoFrameDisplaySize(const QString &Width, const QString &Height, double PixelAspectRatio, QSize Box);

// Decodes a picture file and resizes it to exactly Size with Lanczos-3, 32 bits per pixel and
// fully opaque. Null when the file is empty, not a picture, or Size is empty.
QImage LoadFrameAtSize(const QString &FileName, QSize Size);

// How long one ffmpeg run may take: a broken input must not hold a worker for ever.
constexpr int VideoFrameDeadlineMs = 30000;

// Grabs the frame Parameters ask for with ffmpeg (FFmpegPath), blocking the calling thread.
// Nothing when it cannot be made (no video facts, ffmpeg missing or failing, a position past the
// end, output that does not decode); never throws. The exchange file is removed on every way out.
// Cancel, when set, stops a running ffmpeg at once.
std::optional<TLoadThreadThumbnailPacket> GrabVideoFrame(const TLoadThreadParameters &Parameters,
                                                         const std::atomic<bool> *Cancel = nullptr);

} // namespace velmora
