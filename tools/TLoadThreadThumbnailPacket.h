#pragma once

#include <QImage>
#include <QMetaType>
#include <QString>

namespace velmora {

// The answer for one grabbed frame. It travels by value in a queued signal, so whoever holds a
// copy owns it and nothing is left to free when a receiver is gone.
struct TLoadThreadThumbnailPacket
{
    QString FileName;
    QString ListingGUID;
    double FramePosition = 0;
    QString FrameName; // the position as time text (MillisecondsToTimeText)
    int ThreadNumber = 0; // the request's number, so a receiver knows which frame this is
    QImage Bitmap;        // at its display size, 32 bits per pixel, fully opaque
    QString ChapterName;
};

} // namespace velmora

Q_DECLARE_METATYPE(velmora::TLoadThreadThumbnailPacket)
