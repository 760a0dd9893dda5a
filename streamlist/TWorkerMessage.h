#pragma once

#include <QEvent>
#include <QObject>
#include <QString>

#include <memory>

namespace velmora {

// Numbers of the messages workers post to a window. Each travels as a TWorkerMessage event
// under QEvent::Type(QEvent::User + number).
constexpr int WM_QUICKSEARCH_PROGRESS = 1246;
constexpr int WM_QUICKSEARCH_MATCH = 1247;
constexpr int WM_STATUS_MESSAGE = 1248;
constexpr int WM_QUICKSEARCH_FINISHED = 1249;
constexpr int WM_LOG_MESSAGE = 1250;
constexpr int WM_VIDEO_THUMBNAIL_LOADED = 4318;

QEvent::Type WorkerMessageEventType(int Number);

// The object a worker hands over with a message. The sender creates it; the event owns it from
// posting on, so it is freed with the event once the receiver has handled it, and also when the
// receiver is gone before the event was delivered.
class TWorkerPayload
{
public:
    virtual ~TWorkerPayload() = default;
};

struct TQuickSearchMatch final : TWorkerPayload
{
    QString FileName;
};

struct TStatusMessage final : TWorkerPayload
{
    QString Status;
};

struct TLogMessage final : TWorkerPayload
{
    QString Event;
    bool Debug = false;
};

class TWorkerMessage final : public QEvent
{
public:
    TWorkerMessage(int Number, qint64 WParam, qint64 LParam, std::unique_ptr<TWorkerPayload> Payload = {});

    int Number() const { return FNumber; }
    qint64 WParam() const { return FWParam; }
    qint64 LParam() const { return FLParam; }
    TWorkerPayload *Payload() const { return FPayload.get(); }
    // The receiver takes the payload when it keeps it beyond the handler.
    std::unique_ptr<TWorkerPayload> TakePayload() { return std::move(FPayload); }

private:
    int FNumber;
    qint64 FWParam;
    qint64 FLParam;
    std::unique_ptr<TWorkerPayload> FPayload;
};

// Posts a message to Receiver from any thread (QCoreApplication::postEvent is thread-safe).
void PostWorkerMessage(QObject *Receiver, int Number, qint64 WParam = 0, qint64 LParam = 0,
                       std::unique_ptr<TWorkerPayload> Payload = {});

} // namespace velmora
