/*
 * Sets up a socket pair: the signal handler writes into one end and a notifier watches the other,
 * so the stored function is called from the event loop rather than inside the handler.
 */
#include "TSignalCloser.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora {

namespace {

int SignalPipe[2] = {-1, -1};

extern "C" void WriteSignalByte(int Signal)
{
    const char Byte = static_cast<char>(Signal);
    [[maybe_unused]] const ssize_t Written = ::write(SignalPipe[1], &Byte, 1);
}

} // namespace

TSignalCloser::TSignalCloser(std::function<void()> OnSignal, QObject *Parent)
    : QObject(Parent), FOnSignal(std::move(OnSignal))
{
    // If this fails, no notifier or handler is set and Installed() answers false.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalPipe) != 0)
        return;
    ::fcntl(SignalPipe[1], F_SETFL, O_NONBLOCK);
    FNotifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TSignalCloser::ReadSignal);
    struct sigaction Action = {};
    Action.sa_handler = WriteSignalByte;
    sigemptyset(&Action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing.
    Action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &Action, nullptr);
    ::sigaction(SIGINT, &Action, nullptr);
}

TSignalCloser::~TSignalCloser()
{
    // Handlers are reset before the descriptors close, so a late signal cannot write to a closed
    // descriptor.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    delete FNotifier;
    for (int &Descriptor : SignalPipe) {
        if (Descriptor >= 0)
            ::close(Descriptor);
        Descriptor = -1;
    }
}

void TSignalCloser::ReadSignal()
{
    char Byte = 0;
    // One byte is read per activation, so each signal gives one call.
    [[maybe_unused]] const ssize_t Read = ::read(SignalPipe[0], &Byte, 1);
    if (FOnSignal)
        FOnSignal();
}

} // namespace velmora
