#include "TThumbnailGrabber.h"

#include "EntryPicture.h"

namespace velmora {

TThumbnailGrabber::TThumbnailGrabber(QObject *Parent) : QObject(Parent)
{
    // ffmpeg runs several threads of its own; two grabs at a time keep the machine usable.
    FPool.setMaxThreadCount(2);
}

TThumbnailGrabber::~TThumbnailGrabber()
{
    FPool.clear();
    FPool.waitForDone();
}

void TThumbnailGrabber::Request(const QString &FileName, double PlayTime, QSize Size, const QImage &FilmLeft,
                                const QImage &FilmRight)
{
    if (FPending.contains(FileName))
        return;
    FPending.insert(FileName);
    FPool.start([this, FileName, PlayTime, Size, FilmLeft, FilmRight] {
        const QImage Picture = GrabVideoFramePicture(FileName, PlayTime, Size, FilmLeft, FilmRight);
        // The destructor waits for this task, so the grabber is alive here; the queued call is
        // dropped if it is destroyed before the call is delivered.
        QMetaObject::invokeMethod(
            this,
            [this, FileName, Picture] {
                FPending.remove(FileName);
                emit Grabbed(FileName, Picture);
            },
            Qt::QueuedConnection);
    });
}

} // namespace velmora
