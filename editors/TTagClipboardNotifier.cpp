/*
 * Supplies the single notifier, created on first call, and relays each Notify straight to Changed.
 */
#include "TTagClipboardNotifier.h"

namespace velmora {

TTagClipboardNotifier &TTagClipboardNotifier::Instance()
{
    static TTagClipboardNotifier Notifier;
    return Notifier;
}

void TTagClipboardNotifier::Notify(const QString &FileName)
{
    emit Changed(FileName);
}

} // namespace velmora
