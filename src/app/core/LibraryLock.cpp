#include "app/core/LibraryLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

// Not handed down to the programs this one starts (an attachment's editor, a browser): they may run on after it.
constexpr int Private = O_CLOEXEC;

bool sameFile(int fd, const QString& path)
{
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(fd, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

QString LibraryLock::lockPath(const QString& library)
{
    return library + QStringLiteral(".open.lock");
}

LibraryLock::LibraryLock(const QString& library)
    : m_path(lockPath(library))
{
    const QByteArray name = QFile::encodeName(m_path);
    // A holder that ends removes the file under the name another start has just opened: that one's lock would
    // guard nothing, so it takes the lock of the new file instead.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Readable by all: another account that opens the same library must be able to test the lock.
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | Private, 0644);
        // A lock file this account may not write, or one on a mount that may only be read, still takes a lock.
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            fd = ::open(name.constData(), O_RDONLY | Private);
        if (fd < 0) {
            m_state = State::NoLockFile;
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            m_state = error == EWOULDBLOCK ? State::HeldElsewhere : State::NoLockFile;
            return;
        }
        if (sameFile(fd, m_path)) {
            m_fd = fd;
            m_state = State::Held;
            return;
        }
        ::close(fd);
    }
    m_state = State::HeldElsewhere;
}

LibraryLock::~LibraryLock()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so that nobody takes a lock on a file that is about to go.
    if (sameFile(m_fd, m_path))
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

} // namespace app
