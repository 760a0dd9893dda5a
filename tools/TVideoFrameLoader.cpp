#include "TVideoFrameLoader.h"

#include "VideoFrameGrab.h"

#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace velmora {

// What the loader and its queued and running requests share. The requests hold it, so it
// outlives a loader whose ffmpeg runs overstay Close's wait.
struct TVideoFrameListingState
{
    std::mutex Mutex;
    std::condition_variable Ended;
    // Cleared by Close under the mutex; while set, the loader object exists.
    TVideoFrameLoader *Loader = nullptr;
    QString FileName;
    QString GUID;
    int Running = 0;
    std::atomic<bool> Cancel{false};

    bool IsCurrentLocked(const QString &Name, const QString &Guid) const
    {
        return Loader && !GUID.isEmpty() && Name == FileName && Guid == GUID;
    }
};

namespace {

QThreadPool &FramePool()
{
    // One queue for every receiver; its workers stay a while after the last frame, so a burst of
    // clicks does not start a thread per frame.
    static QThreadPool Pool;
    static std::once_flag Once;
    std::call_once(Once, [] { Pool.setMaxThreadCount(TVideoFrameLoader::MaxRunning()); });
    return Pool;
}

void RunRequest(const std::shared_ptr<TVideoFrameListingState> &State, const TLoadThreadParameters &Parameters)
{
    {
        const std::lock_guard Lock(State->Mutex);
        // Left or closed while queued: the request ends here, before any process starts.
        if (!State->IsCurrentLocked(Parameters.FileName, Parameters.ListingGUID))
            return;
        ++State->Running;
    }
    std::optional<TLoadThreadThumbnailPacket> Packet;
    try {
        Packet = GrabVideoFrame(Parameters, &State->Cancel);
    } catch (...) {
    }
    const std::lock_guard Lock(State->Mutex);
    --State->Running;
    if (Packet && State->IsCurrentLocked(Parameters.FileName, Parameters.ListingGUID)) {
        // Posted under the mutex: Close cannot pass it, so the loader exists while the call is
        // queued, and Qt drops the call if the loader is destroyed before it is delivered.
        TVideoFrameLoader *Loader = State->Loader;
        QMetaObject::invokeMethod(
            Loader,
            [Loader, Weak = std::weak_ptr(State), Answer = std::move(*Packet)] {
                const auto Shared = Weak.lock();
                if (!Shared)
                    return;
                {
                    const std::lock_guard Again(Shared->Mutex);
                    if (!Shared->IsCurrentLocked(Answer.FileName, Answer.ListingGUID))
                        return;
                }
                emit Loader->ThumbnailLoaded(Answer);
            },
            Qt::QueuedConnection);
    }
    State->Ended.notify_all();
}

} // namespace

TVideoFrameLoader::TVideoFrameLoader(QObject *Parent)
    : QObject(Parent), FState(std::make_shared<TVideoFrameListingState>())
{
    static const int PacketType = qRegisterMetaType<TLoadThreadThumbnailPacket>();
    Q_UNUSED(PacketType);
    FState->Loader = this;
}

TVideoFrameLoader::~TVideoFrameLoader()
{
    Close();
}

int TVideoFrameLoader::MaxRunning()
{
    return qMax(1, QThread::idealThreadCount());
}

QString TVideoFrameLoader::StartListing(const QString &FileName)
{
    const QString Guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    const std::lock_guard Lock(FState->Mutex);
    FState->FileName = FileName;
    FState->GUID = Guid;
    return Guid;
}

void TVideoFrameLoader::StopListing()
{
    const std::lock_guard Lock(FState->Mutex);
    FState->FileName.clear();
    FState->GUID.clear();
}

bool TVideoFrameLoader::IsCurrent(const QString &FileName, const QString &ListingGUID) const
{
    const std::lock_guard Lock(FState->Mutex);
    return FState->IsCurrentLocked(FileName, ListingGUID);
}

bool TVideoFrameLoader::Request(const TLoadThreadParameters &Parameters)
{
    if (!IsCurrent(Parameters.FileName, Parameters.ListingGUID))
        return false;
    FramePool().start([State = FState, Parameters] { RunRequest(State, Parameters); });
    return true;
}

bool TVideoFrameLoader::Close(int WaitMs)
{
    std::unique_lock Lock(FState->Mutex);
    FState->Loader = nullptr;
    FState->FileName.clear();
    FState->GUID.clear();
    FState->Cancel = true;
    return FState->Ended.wait_for(Lock, std::chrono::milliseconds(qMax(0, WaitMs)),
                                  [this] { return FState->Running == 0; });
}

} // namespace velmora
