#include "app/core/LibraryLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

// Not handed down to the programs this one starts (an attachment's editor, a browser): they may run on after it.
constexpr int Private = O_CLOEXEC | O_NOCTTY;

// In the page SQLite keeps for its locks (from 1 GiB on), past the 512 bytes it locks there.
constexpr off_t ClaimByte = off_t(0x40000000) + 1024;

// A maker moving onto the library it made may meet a start that tests its lock file for a moment.
constexpr int MoveAttempts = 50;
constexpr unsigned long MovePauseMs = 20;

bool sameFile(int fd, const QString& path)
{
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(fd, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

QString problemWith(const QString& path, int error)
{
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") + qt_error_string(error);
}

bool refused(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// The library file, locked: the descriptor, or -1 with `state` and `problem` saying why not.
int lockLibraryFile(const QString& library, LibraryLock::State& state, QString& problem)
{
    const QByteArray name = QFile::encodeName(library);
    // The file may have been put in place of another since it was opened: the lock is taken on the one named.
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool writable = true;
        int fd = ::open(name.constData(), O_RDWR | Private);
        if (fd < 0 && refused(errno)) {
            writable = false;
            fd = ::open(name.constData(), O_RDONLY | Private);
        }
        if (fd < 0) {
            state = refused(errno) ? LibraryLock::State::Unreadable : LibraryLock::State::Untestable;
            problem = problemWith(library, errno);
            return -1;
        }
        // A reader's lock keeps writers out as a writer's keeps out everyone.
        struct flock lock = {};
        lock.l_type = writable ? F_WRLCK : F_RDLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = ClaimByte;
        lock.l_len = 1;
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
            const int error = errno;
            ::close(fd);
            const bool taken = error == EAGAIN || error == EACCES;
            state = taken ? LibraryLock::State::HeldElsewhere : LibraryLock::State::Untestable;
            problem = taken ? QString() : problemWith(library, error);
            return -1;
        }
        if (sameFile(fd, library)) {
            state = writable ? LibraryLock::State::Held : LibraryLock::State::Shared;
            return fd;
        }
        ::close(fd);
    }
    state = LibraryLock::State::HeldElsewhere;
    return -1;
}

// Whether a maker holds its lock file beside `library`. Every maker's lock file may be read by all: one that may
// not was not left by a maker.
bool makerAtWork(const QString& library)
{
    const int fd = ::open(QFile::encodeName(LibraryLock::lockPath(library)).constData(), O_RDONLY | Private);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace

QString LibraryLock::lockPath(const QString& library)
{
    return library + QStringLiteral(".open.lock");
}

LibraryLock::LibraryLock(const QString& library)
    : m_library(library)
{
    if (QFileInfo::exists(library))
        lockFile();
    else
        lockToMake();
}

void LibraryLock::lockFile()
{
    m_fd = lockLibraryFile(m_library, m_state, m_problem);
    // Made a moment ago: its maker takes this lock next.
    if (m_fd >= 0 && makerAtWork(m_library)) {
        ::close(m_fd);
        m_fd = -1;
        m_state = State::HeldElsewhere;
    }
}

void LibraryLock::lockToMake()
{
    const QString path = lockPath(m_library);
    const QByteArray name = QFile::encodeName(path);
    // A maker that ends removes the file under the name another start has just opened: that one's lock would
    // guard nothing, so it takes the lock of the new file instead.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | Private, 0644);
        if (fd >= 0)
            ::fchmod(fd, 0644); // whatever the umask: a start of another account tests it
        if (fd < 0 && refused(errno) && QFileInfo::exists(path))
            fd = ::open(name.constData(), O_RDONLY | Private);
        if (fd < 0) {
            const int error = errno;
            // Where no lock file can be made, no library can be made either.
            m_state = refused(error) && !QFileInfo::exists(path) ? State::Unreadable : State::Untestable;
            m_problem = problemWith(path, error);
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            m_state = error == EWOULDBLOCK ? State::HeldElsewhere : State::Untestable;
            m_problem = error == EWOULDBLOCK ? QString() : problemWith(path, error);
            return;
        }
        if (!sameFile(fd, path)) {
            ::close(fd);
            continue;
        }
        // Made meanwhile by another, which holds it by now: its own lock tells.
        if (QFileInfo::exists(m_library)) {
            ::unlink(name.constData());
            ::close(fd);
            lockFile();
            return;
        }
        m_fd = fd;
        m_making = true;
        m_state = State::Held;
        return;
    }
    m_state = State::HeldElsewhere;
}

bool LibraryLock::holdMadeLibrary()
{
    if (!m_making)
        return m_fd >= 0;
    for (int attempt = 0; attempt < MoveAttempts; ++attempt) {
        State state = State::Untestable;
        QString problem;
        const int fd = lockLibraryFile(m_library, state, problem);
        if (fd >= 0) {
            // Given up once the library is held: no start finds it unguarded in between.
            ::unlink(QFile::encodeName(lockPath(m_library)).constData());
            ::close(m_fd);
            m_fd = fd;
            m_making = false;
            m_state = state;
            return true;
        }
        if (state != State::HeldElsewhere)
            return false;
        QThread::msleep(MovePauseMs);
    }
    return false;
}

LibraryLock::~LibraryLock()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so that nobody takes a lock on a file that is about to go.
    if (m_making && sameFile(m_fd, lockPath(m_library)))
        ::unlink(QFile::encodeName(lockPath(m_library)).constData());
    ::close(m_fd);
}

} // namespace app
