#include "TThumbnailGrabber.h"

#include "EntryPicture.h"
#include "MKVToolCommands.h"

namespace velmora {

TThumbnailGrabber::TThumbnailGrabber(QObject *Parent) : QObject(Parent)
{
    // ffmpeg runs several threads of its own; two grabs at a time keep the machine usable.
    FPool.setMaxThreadCount(2);
}

TThumbnailGrabber::~TThumbnailGrabber()
{
    FClosing = true;
    FPool.clear();
    FPool.waitForDone();
}

void TThumbnailGrabber::Request(const QString &FileName, double PlayTime, QSize Size, const QImage &FilmLeft,
                                const QImage &FilmRight)
{
    Start(FileName, [this, FileName, PlayTime, Size, FilmLeft, FilmRight] {
        return GrabVideoFramePicture(FileName, PlayTime, Size, FilmLeft, FilmRight, &FClosing);
    });
}

void TThumbnailGrabber::RequestEntryPicture(const QString &FileName, bool IsVideo, bool PreferPortrait,
                                            double PlayTime, QSize Size, const QImage &FilmLeft,
                                            const QImage &FilmRight)
{
    Start(FileName, [this, FileName, IsVideo, PreferPortrait, PlayTime, Size, FilmLeft, FilmRight] {
        QImage Picture;
        if (MakeEntryPictureImage(FileName, IsVideo, PreferPortrait, Size, FilmLeft, FilmRight, Picture) ==
            TEntryPictureResult::NeedsFrameGrab)
            Picture = GrabVideoFramePicture(FileName, PlayTime, Size, FilmLeft, FilmRight, &FClosing);
        return Picture;
    });
}

void TThumbnailGrabber::CancelAll()
{
    ++*FGeneration;
    FPool.clear();
    FPending.clear();
}

void TThumbnailGrabber::Start(const QString &FileName, std::function<QImage()> Make)
{
    if (FPending.contains(FileName))
        return;
    FPending.insert(FileName);
    const int Generation = *FGeneration;
    FPool.start([this, FileName, Make = std::move(Make), Generation, Current = FGeneration] {
        if (*Current != Generation)
            return;
        // Cover and frame runs of this job stop when the grabber goes.
        const TReadingCancelScope Stop(&FClosing);
        QImage Picture;
        try {
            Picture = Make();
        } catch (...) {
            // No picture: the entry keeps the default one.
        }
        // The destructor waits for this task, so the grabber is alive here; the queued call is
        // dropped if it is destroyed before the call is delivered.
        QMetaObject::invokeMethod(
            this,
            [this, FileName, Picture, Generation] {
                if (*FGeneration != Generation)
                    return;
                FPending.remove(FileName);
                emit Grabbed(FileName, Picture);
            },
            Qt::QueuedConnection);
    });
}

} // namespace velmora
