/*
 * Builds and posts events that carry a worker's message number, two integer parameters and an
 * optional owned payload.
 */
#include "TWorkerMessage.h"

#include <QCoreApplication>

namespace velmora {

QEvent::Type WorkerMessageEventType(int Number)
{
    // Message 1248, for example, becomes event type QEvent::User + 1248.
    return static_cast<QEvent::Type>(QEvent::User + Number);
}

TWorkerMessage::TWorkerMessage(int Number, qint64 WParam, qint64 LParam, std::unique_ptr<TWorkerPayload> Payload)
    : QEvent(WorkerMessageEventType(Number)), FNumber(Number), FWParam(WParam), FLParam(LParam),
      FPayload(std::move(Payload))
{
}

void PostWorkerMessage(QObject *Receiver, int Number, qint64 WParam, qint64 LParam,
                       std::unique_ptr<TWorkerPayload> Payload)
{
    // Qt takes ownership of the posted event and deletes it, payload included.
    QCoreApplication::postEvent(Receiver, new TWorkerMessage(Number, WParam, LParam, std::move(Payload)));
}

} // namespace velmora
