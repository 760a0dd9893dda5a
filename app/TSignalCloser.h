#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace velmora {

// Turns SIGTERM and SIGINT into a call on the main thread. The handler only writes a byte to a
// pipe; everything else happens when the event loop reads it.
class TSignalCloser : public QObject
{
    Q_OBJECT

public:
    explicit TSignalCloser(std::function<void()> OnSignal, QObject *Parent = nullptr);
    ~TSignalCloser() override;

    bool Installed() const { return FNotifier != nullptr; }

private:
    void ReadSignal();

    std::function<void()> FOnSignal;
    QSocketNotifier *FNotifier = nullptr;
};

} // namespace velmora
