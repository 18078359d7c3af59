/*
 * Turns SIGTERM, SIGHUP, SIGINT and the desktop's commit request into one program end on the UI
 * thread. The signal handler only writes a byte to a socket pair; a notifier in the event loop
 * reads it, runs the registered callback and leaves the application. The application object must
 * exist before registration.
 */
#include "platform/widgets/SessionEnd.h"

#include "platform/core/Messages.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int Pipe[2] = {-1, -1};

void Handler(int)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(Pipe[0], &b, 1);
    errno = saved;
}

std::function<void()>& OnEnd()
{
    static std::function<void()> f;
    return f;
}

void EndSession()
{
    // Never reset: a second signal during or after the callback does not run it again.
    static bool running = false;
    if (running)
        return;
    running = true;
    // Nobody is there to answer a box now; what it would say goes to stderr.
    SetMessageResponder([](const TMessageBox& box) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(box.Title), qPrintable(box.Text));
        return int(mrCancel);
    });
    if (OnEnd())
        OnEnd()();
    // _Exit skips the code waiting behind the box and all destructors; stdio is flushed by hand
    // first.
    if (QApplication::activeModalWidget()) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    QCoreApplication::exit(0);
}

} // namespace

void OnSessionEnd(std::function<void()> onEnd)
{
    OnEnd() = std::move(onEnd);
    // Later calls only replace the callback, unless socketpair failed before; then setup is tried
    // again.
    if (Pipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, Pipe) != 0)
            return;
        auto* notifier = new QSocketNotifier(Pipe[1], QSocketNotifier::Read, qApp);
        QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
            char buf[64];
            // Three signals before the loop wakes leave three bytes, drained here for one
            // EndSession.
            while (::read(Pipe[1], buf, sizeof buf) > 0) {
            }
            EndSession();
        });
        struct sigaction sa = {};
        sa.sa_handler = Handler;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (int sig : {SIGTERM, SIGHUP, SIGINT})
            sigaction(sig, &sa, nullptr);
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QObject::connect(
                gui, &QGuiApplication::commitDataRequest, gui,
                [](QSessionManager&) { EndSession(); }, Qt::DirectConnection);
    }
}
