/*
 * The constructor tries to mount a tmpfs of the given size on the folder; fill() then either
 * writes a filler file until the mount is full or, with no mount, drops the soft file-size limit
 * to zero with SIGXFSZ ignored. The old limit and handler are kept for the destructor to put back.
 */
#include "support/FullDisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

FullDisk::FullDisk(const QString& folder, int megabytes)
    : m_folder(QDir::cleanPath(folder))
{
    const QByteArray options = "size=" + QByteArray::number(megabytes) + "m,mode=0700";
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        options.constData()) == 0;
}

FullDisk::~FullDisk()
{
    if (m_limited) {
        ::setrlimit(RLIMIT_FSIZE, &m_limit);
        ::sigaction(SIGXFSZ, &m_signal, nullptr);
    }
    // Files the test left open are let go with the mount.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool FullDisk::fill()
{
    if (!m_mounted) {
        // A second fill() with the limit already set has nothing more to do.
        if (m_limited)
            return true;
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        if (::getrlimit(RLIMIT_FSIZE, &m_limit) != 0 || ::sigaction(SIGXFSZ, &ignore, &m_signal) != 0)
            return false;
        rlimit none = m_limit;
        none.rlim_cur = 0;
        m_limited = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
        if (!m_limited)
            ::sigaction(SIGXFSZ, &m_signal, nullptr);
        return m_limited;
    }
    const QByteArray filler = QFile::encodeName(QDir(m_folder).filePath(fillerName()));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Large blocks first, then ever smaller ones, until the file system refuses a single byte.
    const QByteArray block(64 * 1024, 'x');
    // Block sizes go 65536, 4096, 256, 16, 1, then 0 ends the loop, so each smaller write fills
    // what the larger one left.
    for (qsizetype size = block.size(); size > 0; size = size > 1 ? size / 16 : 0) {
        while (::write(fd, block.constData(), std::size_t(size)) > 0) {
        }
        // Any error but a full disk ends the filling early; the statvfs check then decides.
        if (errno != ENOSPC)
            break;
    }
    ::close(fd);
    struct statvfs room = {};
    return ::statvfs(QFile::encodeName(m_folder).constData(), &room) == 0 && room.f_bavail == 0;
}
