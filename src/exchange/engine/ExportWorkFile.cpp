/*
 * Creates a uniquely named work file beside an export target, guarded by a lock file that is made
 * with O_EXCL and held with flock, and clears a folder of work files whose lock nobody holds.
 * create builds the name from the target's name, the process id and a random token, takes the
 * lock, and returns an object that owns the lock descriptor. Its destructor removes the work file
 * and its SQLite side files, then the lock file, and only then closes the descriptor, which
 * releases the flock. removeLeftovers deletes a set of files only after its own non-blocking flock
 * on their lock succeeds.
 */
#include "exchange/engine/ExportWorkFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace exchange {

namespace {

const QString LockSuffix = QStringLiteral(".lock");

// ".<target>.<pid>-<token>.part.lock"
const QRegularExpression& lockName()
{
    // Matches only the shape create produces, for example ".lib.db.4711-a3k9zq.part.lock": any
    // other hidden ".lock" file in the folder is left alone.
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.\\d+-[0-9a-z]{6}\\.part\\.lock$"));
    return pattern;
}

// SQLite's files beside a database: the rollback journal the export writes, and those of a log in case.
const char* const SideFiles[] = {"", "-journal", "-wal", "-shm"};

// Six characters from 36 give about 2.2 billion names per stem; a clash is caught by O_EXCL in
// create, which then draws again.
QString token()
{
    static const char letters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QLatin1Char(letters[QRandomGenerator::global()->bounded(36)]);
    return text;
}

// False when either stat fails or when the path now names another inode, for example after a
// cleanup elsewhere removed the lock file between open and flock.
bool sameFile(int fd, const QString& path)
{
    struct stat opened
    {
    };
    struct stat named
    {
    };
    return ::fstat(fd, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

ExportWorkFile::ExportWorkFile(QString path, int lock)
    : m_path(std::move(path))
    , m_lock(lock)
{
}

// A renamed or never-written work file makes QFile::remove simply fail. The lock goes last and the
// descriptor is closed last, so the flock covers every removal.
ExportWorkFile::~ExportWorkFile()
{
    for (const char* side : SideFiles)
        QFile::remove(m_path + QLatin1String(side));
    QFile::remove(m_path + LockSuffix);
    ::close(m_lock);
}

std::unique_ptr<ExportWorkFile> ExportWorkFile::create(const QString& target)
{
    const QFileInfo info(target);
    const QString stem =
        info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QLatin1Char('.') +
                                    QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-'));
    // At most 100 names are tried. EEXIST only means the token is taken; any other open error,
    // such as a missing folder or no write permission, ends at once with nullptr.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = stem + token() + QStringLiteral(".part");
        const QString lockPath = path + LockSuffix;
        const int lock = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (lock < 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        // Another export may be judging this lock at the moment it was made, find it free and remove it:
        // then the name is given up for another.
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0 || !sameFile(lock, lockPath) || QFileInfo::exists(path)) {
            ::close(lock);
            // flock fails while another process's removeLeftovers holds this lock, sameFile fails
            // when that cleanup already unlinked it, and an existing work file belongs to someone
            // else: each case draws a new token.
            continue;
        }
        // The descriptor and its flock now belong to the object until it is destroyed.
        return std::unique_ptr<ExportWorkFile>(new ExportWorkFile(path, lock));
    }
    return nullptr;
}

QStringList ExportWorkFile::removeLeftovers(const QString& folder)
{
    QStringList stuck;
    const QDir dir(folder);
    // Hidden is needed because every name starts with a dot; QDir::Name sorting makes the order of
    // the returned list repeatable.
    const QStringList names =
        dir.entryList({QStringLiteral(".*") + LockSuffix}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (!lockName().match(name).hasMatch())
            continue;
        const QString lockPath = dir.filePath(name);
        // A read-only descriptor suffices for flock. A lock that vanished since the listing is
        // skipped.
        const int lock = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC);
        if (lock < 0)
            continue;
        // Held: its export still runs.
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            ::close(lock);
            continue;
        }
        // Strips ".lock", giving for example ".../.lib.db.4711-a3k9zq.part" as the work file to
        // clear.
        const QString path = lockPath.chopped(LockSuffix.size());
        bool removed = true;
        for (const char* side : SideFiles) {
            const QString file = path + QLatin1String(side);
            if (QFileInfo::exists(file) && !QFile::remove(file)) {
                stuck << file;
                removed = false;
            }
        }
        // The lock goes last, so that what it guards is found again when something stayed.
        if (removed && !QFile::remove(lockPath))
            stuck << lockPath;
        ::close(lock);
    }
    // Empty when everything found was removed, or was still held by a running export.
    return stuck;
}

} // namespace exchange
