#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace velmora {

// An application-wide event filter that hands every wheel turn to the enabled control under
// the mouse pointer rather than the focused one. The lists named by AddFocusTaker also take
// the focus when the wheel turns over them.
class TMouseWheelRouter : public QObject
{
    Q_OBJECT

public:
    explicit TMouseWheelRouter(QObject *Parent = nullptr);

    void AddFocusTaker(QWidget *Widget);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QList<QPointer<QWidget>> FFocusTakers;
    bool FForwarding = false;
};

} // namespace velmora
