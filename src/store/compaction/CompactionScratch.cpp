#include "store/compaction/CompactionScratch.h"

#include "store/sqlite/FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace store::CompactionScratch {

namespace {

const QString CopySuffix = QStringLiteral(".compact");

struct Claims
{
    std::mutex mutex;
    QHash<QString, int> locks; // library -> the lock file's descriptor, held by a compaction of ours
    QList<int> keptForOthers;  // lock files held for compactions that hold the ones they replaced
};

Claims& claims()
{
    static Claims* held = new Claims;
    return *held;
}

QString lockPath(const QString& file)
{
    return file + CopySuffix + QStringLiteral(".lock");
}

bool sameFile(int fd, const QString& path)
{
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(fd, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Whether any process holds a lock on the file of these numbers, as /proc/locks tells; held when that cannot
// be read.
bool lockedByAnyone(const struct stat& info)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return true;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:02:131 0 EOF": the file as major:minor:inode, the numbers of the
    // device in hexadecimal; a lock waiting for another ("1: -> FLOCK ...") has one field more.
    const QByteArray file = QStringLiteral("%1:%2:%3")
                                .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                                .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                                .arg(info.st_ino)
                                .toLatin1();
    const QByteArray all = locks.readAll();
    for (const QByteArray& line : all.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        const int at = fields.size() > 1 && fields[1] == "->" ? 6 : 5;
        if (fields.size() > at && fields[at] == file)
            return true;
    }
    return false;
}

bool lockedByAnyone(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && lockedByAnyone(info);
}

// A lock file this user may not open was left by a compaction under another account. One that nobody holds
// is replaced by one of ours, held before it takes the name. Whether anybody holds it is read from
// /proc/locks, trusted only where our own lock shows there under its file's numbers (a layered file system
// may number files otherwise). It is read again once ours has the name: a compaction under that account
// may have taken the old file in between and found it still under its name, and then runs. Ours then stays
// held for as long as this process runs (that one removes it when it ends), and this compaction does not run.
int replaceUnheldLockFile(const QString& file)
{
    const QString path = lockPath(file);
    const QString mine = path + QStringLiteral(".new");
    const QByteArray name = QFile::encodeName(mine);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !sameFile(fd, mine)) {
        ::close(fd);
        return -1;
    }
    struct stat old = {};
    if (!lockedByAnyone(mine) || ::stat(QFile::encodeName(path).constData(), &old) != 0 || lockedByAnyone(old) ||
        ::rename(name.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(mine);
        ::close(fd);
        return -1;
    }
    if (lockedByAnyone(old)) {
        claims().keptForOthers.append(fd); // its mutex is held by whoever takes a lock
        return -1;
    }
    return fd;
}

// The lock file, held; -1 when another compaction holds it. A lock taken on a file that its holder removed
// in the meantime guards nothing: then again with the new one.
int takeLock(const QString& file)
{
    const QByteArray name = QFile::encodeName(lockPath(file));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno == EACCES || errno == EPERM ? replaceUnheldLockFile(file) : -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        if (sameFile(fd, lockPath(file)))
            return fd;
        ::close(fd);
    }
    return -1;
}

void dropLock(const QString& file, int fd)
{
    QFile::remove(lockPath(file));
    ::close(fd);
}

QStringList scratchFiles(const QString& file)
{
    QStringList files;
    const QString copy = file + CopySuffix;
    for (const QString& scratch : {copy, QString(copy + QStringLiteral(".2"))}) {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            files << scratch + QLatin1String(suffix);
    }
    files << lockPath(file) + QStringLiteral(".new"); // a replacement of a lock file, cut short
    return files;
}

void removeScratch(const QString& file)
{
    for (const QString& scratch : scratchFiles(file))
        QFile::remove(scratch);
}

} // namespace

QString copyPath(const QString& path)
{
    return resolvedFile(path) + CopySuffix;
}

bool claim(const QString& path)
{
    const QString file = resolvedFile(path);
    Claims& held = claims();
    const std::lock_guard lock(held.mutex);
    // A compaction of this process that runs holds it too: its copy is no scratch to remove.
    if (held.locks.contains(file))
        return false;
    const int fd = takeLock(file);
    if (fd < 0)
        return false;
    held.locks.insert(file, fd);
    removeScratch(file);
    return true;
}

void release(const QString& path)
{
    const QString file = resolvedFile(path);
    Claims& held = claims();
    const std::lock_guard lock(held.mutex);
    const auto claimed = held.locks.find(file);
    if (claimed == held.locks.end())
        return;
    dropLock(file, claimed.value());
    held.locks.erase(claimed);
}

void removeLeftovers(const QString& path)
{
    const QString file = resolvedFile(path);
    Claims& held = claims();
    const std::lock_guard lock(held.mutex);
    if (held.locks.contains(file))
        return;
    // A compaction killed between its claim and its first write leaves only the lock file.
    const QStringList files = scratchFiles(file) << lockPath(file);
    if (std::none_of(files.begin(), files.end(), [](const QString& f) { return QFileInfo::exists(f); }))
        return;
    const int fd = takeLock(file);
    if (fd < 0)
        return;
    removeScratch(file);
    dropLock(file, fd);
}

} // namespace store::CompactionScratch
