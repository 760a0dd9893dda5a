#pragma once

#include "TLoadThreadParameters.h"
#include "TLoadThreadThumbnailPacket.h"

#include <QObject>
#include <QString>

#include <memory>

namespace velmora {

struct TVideoFrameListingState;

// A receiver's way to frames: the frame panel and the editor's chapter list each own one. Frames
// are grabbed on one process-wide queue that runs at most MaxRunning() ffmpeg processes at once,
// whoever asked, so clicking through a folder never piles up decoders.
//
// A listing is one file's set of frames, known by (file name, GUID). Starting a new listing
// leaves the old one: its requests still queued are dropped before their ffmpeg starts, and the
// answers of its running ones are dropped. Answers come as ThumbnailLoaded, queued to the
// loader's thread, one per frame that could be made, in any order. Destroying the loader (its
// window closing) empties its part of the queue, stops its running ffmpeg processes and waits
// for them within a bounded time; nothing is delivered after that.
class TVideoFrameLoader : public QObject
{
    Q_OBJECT

public:
    explicit TVideoFrameLoader(QObject *Parent = nullptr);
    ~TVideoFrameLoader() override;

    TVideoFrameLoader(const TVideoFrameLoader &) = delete;
    TVideoFrameLoader &operator=(const TVideoFrameLoader &) = delete;

    // Leaves the current listing and starts one of FileName; answers its GUID text.
    QString StartListing(const QString &FileName);
    // Leaves the current listing without starting another.
    void StopListing();
    bool IsCurrent(const QString &FileName, const QString &ListingGUID) const;

    // Queues one frame of the current listing. A request naming another listing is refused
    // (false), as is every request after Close.
    bool Request(const TLoadThreadParameters &Parameters);

    // Leaves the listing, drops what is queued, stops the running ffmpeg processes and waits for
    // them at most WaitMs. Answers whether they all ended in time. Nothing is delivered after it.
    bool Close(int WaitMs = 5000);

    // ffmpeg processes the queue runs at once: the number of cores.
    static int MaxRunning();

signals:
    void ThumbnailLoaded(const velmora::TLoadThreadThumbnailPacket &Packet);

private:
    std::shared_ptr<TVideoFrameListingState> FState;
};

} // namespace velmora
