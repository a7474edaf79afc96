/*
 * Carries a signal from its handler to the event loop through a socket pair: noteSignal writes one
 * byte, and the notifier on the other end drains the bytes and calls the handler.
 */
#include "desktop/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace desktop {

namespace {
int signalWriteEnd = -1;
int signalReadEnd = -1;

void noteSignal(int)
{
    // write may change errno, which the interrupted code might be about to read.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(signalWriteEnd, &byte, 1);
    errno = savedErrno;
}
}

void OnTerminationSignals(std::function<void()> handler)
{
    int ends[2];
    // Non-blocking ends keep noteSignal from stalling on a full buffer and let the draining loop
    // below stop once it is empty.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return;
    signalWriteEnd = ends[0];
    signalReadEnd = ends[1];
    auto* notifier = new QSocketNotifier(ends[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [readEnd = ends[1], handler] {
        char bytes[16];
        while (read(readEnd, bytes, sizeof bytes) > 0) {
        }
        handler();
    });

    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

int TerminationSignalDescriptor()
{
    return signalReadEnd;
}

}
