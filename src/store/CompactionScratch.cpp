#include "store/internal/CompactionScratch.h"

#include "store/internal/FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store::CompactionScratch {

namespace {

const QString CopySuffix = QStringLiteral(".compact");

struct Claims
{
    std::mutex mutex;
    QHash<QString, int> locks; // library -> the lock file's descriptor, held by a compaction of ours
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

// The lock file, held; -1 when another compaction holds it. A lock taken on a file that its holder removed
// in the meantime guards nothing: then again with the new one.
int takeLock(const QString& file)
{
    const QByteArray name = QFile::encodeName(lockPath(file));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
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

QString libraryOfCopy(const QString& copy)
{
    return copy.endsWith(CopySuffix) ? copy.chopped(CopySuffix.size()) : QString();
}

bool claim(const QString& path)
{
    const QString file = resolvedFile(path);
    Claims& held = claims();
    const std::lock_guard lock(held.mutex);
    // A compaction of ours that gave up its copy without a word: one at a time per library, so this one
    // takes its place.
    if (!held.locks.contains(file)) {
        const int fd = takeLock(file);
        if (fd < 0)
            return false;
        held.locks.insert(file, fd);
    }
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
