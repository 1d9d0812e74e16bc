/*
 * Routes SIGTERM and SIGHUP into the Qt event loop through a non-blocking pipe. The handler writes
 * the signal number as one byte; a socket notifier on the read end wakes readSignals, which drains
 * the pipe and emits ended once. The pipe ends and the earlier dispositions are file globals, so
 * only one object installs handlers, and its destructor restores them and closes the pipe.
 */
#include "launch/EndSignals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace app {

namespace {

constexpr int Handled[] = {SIGTERM, SIGHUP};

// The pipe from the handler to the event loop; -1 while nobody listens.
int g_readEnd = -1;
int g_writeEnd = -1;
struct sigaction g_previous[std::size(Handled)];

void onSignal(int number)
{
    // errno is saved and put back, so the code the signal interrupted sees the value it had.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a signal that ends the program: this one may go.
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

EndSignals::EndSignals(QObject* parent)
    : QObject(parent)
{
    // Another object already holds the pipe: this one keeps no notifier, and isListening reports
    // false.
    if (g_readEnd >= 0)
        return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("No pipe for the end of the session: SIGTERM and SIGHUP end the program at once");
        return;
    }
    g_readEnd = ends[0];
    g_writeEnd = ends[1];
    m_notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::readSignals);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(Handled); ++i) {
        sigaction(Handled[i], nullptr, &g_previous[i]);
        // A signal ignored at start stays ignored; its earlier disposition is still saved and
        // restored later.
        if (g_previous[i].sa_handler != SIG_IGN)
            sigaction(Handled[i], &action, nullptr);
    }
}

EndSignals::~EndSignals()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < std::size(Handled); ++i)
        sigaction(Handled[i], &g_previous[i], nullptr);
    delete m_notifier;
    ::close(g_readEnd);
    ::close(g_writeEnd);
    g_readEnd = g_writeEnd = -1;
}

void EndSignals::readSignals()
{
    unsigned char byte = 0;
    int first = 0;
    while (::read(g_readEnd, &byte, 1) == 1) {
        if (first == 0)
            first = byte;
    }
    if (first == 0 || m_received)
        return;
    m_received = true;
    Q_EMIT ended(first);
}

} // namespace app
