/*
 * Redirects wheel turns application-wide to the enabled widget under the pointer. A turn aimed at
 * some other widget is copied in that widget's coordinates and sent there, and the original is
 * swallowed.
 */
#include "TMouseWheelRouter.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

namespace velmora {

TMouseWheelRouter::TMouseWheelRouter(QObject *Parent) : QObject(Parent) {}

void TMouseWheelRouter::AddFocusTaker(QWidget *Widget)
{
    FFocusTakers << Widget;
}

bool TMouseWheelRouter::eventFilter(QObject *Watched, QEvent *Event)
{
    // The copy sent below comes back through this same filter, and FForwarding lets it pass
    // instead of forwarding it again.
    if (Event->type() != QEvent::Wheel || FForwarding || !Watched->isWidgetType())
        return QObject::eventFilter(Watched, Event);
    auto *Wheel = static_cast<QWheelEvent *>(Event);
    QWidget *Under = QApplication::widgetAt(Wheel->globalPosition().toPoint());
    if (!Under || !Under->isEnabled())
        return QObject::eventFilter(Watched, Event);

    // Entries whose widget was destroyed read as null through QPointer and are skipped.
    for (const QPointer<QWidget> &Taker : std::as_const(FFocusTakers))
        if (Taker && (Under == Taker || Taker->isAncestorOf(Under)) && !Taker->hasFocus())
            Taker->setFocus(Qt::MouseFocusReason);

    auto *Receiver = static_cast<QWidget *>(Watched);
    if (Under == Receiver || Receiver->isAncestorOf(Under))
        return QObject::eventFilter(Watched, Event); // already on its way to the pointer's control

    QWheelEvent Forwarded(Under->mapFromGlobal(Wheel->globalPosition()), Wheel->globalPosition(),
                          Wheel->pixelDelta(), Wheel->angleDelta(), Wheel->buttons(), Wheel->modifiers(),
                          Wheel->phase(), Wheel->inverted(), Wheel->source());
    FForwarding = true;
    QApplication::sendEvent(Under, &Forwarded);
    FForwarding = false;
    // The original is swallowed, so the widget it was aimed at does not scroll as well.
    return true;
}

} // namespace velmora
