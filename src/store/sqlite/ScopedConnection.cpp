#include "store/sqlite/ScopedConnection.h"

#include "store/sqlfunctions/SqlFunctions.h"
#include "store/sqlite/FileAccess.h"
#include "store/sqlite/HeldFile.h"
#include "store/sqlite/Sql.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QTemporaryDir>
#include <QUrl>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {

// How a file that is only read is opened, so that SQLite creates nothing beside it.
enum class ReadAs {
    Plain,       // a file in rollback mode, or a log and its index already there: SQLite only reads
    Immutable,   // write-ahead mode, nobody on it: SQLite would create the log and its index
    PrivateCopy, // a log without its index, which a reader would create
};

bool inWriteAheadMode(const HeldFile& file)
{
    char header[20];
    return file.isOpen() && ::pread(file.descriptor(), header, sizeof header, 0) == qint64(sizeof header) &&
           QByteArray::fromRawData(header, 16) == QByteArrayLiteral("SQLite format 3\0") &&
           (header[18] == 2 || header[19] == 2);
}

// Whether another process holds one of SQLite's locks on the file: in write-ahead mode every connection
// keeps its shared lock while open. Our own locks never show here.
bool lockedElsewhere(const HeldFile& file)
{
    if (!file.isOpen())
        return false;
    constexpr off_t kPendingByte = 0x40000000; // SQLite's lock bytes: pending, reserved, then 510 shared
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kPendingByte;
    lock.l_len = 2 + 510;
    return ::fcntl(file.descriptor(), F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

ReadAs readAs(const QString& path, const HeldFile& held)
{
    const QString file = resolvedFile(path);
    if (!inWriteAheadMode(held))
        return ReadAs::Plain;
    const bool log = QFileInfo::exists(file + QStringLiteral("-wal"));
    const bool index = QFileInfo::exists(file + QStringLiteral("-shm"));
    if (log)
        return index ? ReadAs::Plain : ReadAs::PrivateCopy;
    // A program that opens the file after this check writes to a log of its own first; the file itself
    // changes only when a large log is folded in, which a read rarely outlasts.
    return lockedElsewhere(held) ? ReadAs::Plain : ReadAs::Immutable;
}

QString immutableUri(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           QStringLiteral("?immutable=1");
}

// Copies the whole file behind the descriptor; the descriptor stays open (see HeldFile).
bool copyFrom(const HeldFile& held, const QString& copy)
{
    QFile out(copy);
    if (!held.isOpen() || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (off_t offset = 0;;) {
        const ssize_t read = ::pread(held.descriptor(), buffer.data(), size_t(buffer.size()), offset);
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        if (out.write(buffer.constData(), read) != read)
            return false;
        offset += read;
    }
}

// The file and its log, copied into a private folder where SQLite may fold the log in. SQLite keeps no
// lock on the log itself, so it may be opened like any file.
StoreResult<QString> copyWithLog(const QString& path, const HeldFile& held, const QTemporaryDir& folder)
{
    const QString file = resolvedFile(path);
    const QString copy = folder.filePath(QStringLiteral("library.db"));
    const QString wal = QStringLiteral("-wal");
    if (!copyFrom(held, copy))
        return storeError(StoreErrorKind::File, QStringLiteral("Cannot read %1").arg(file));
    if (!QFile::copy(file + wal, copy + wal))
        return storeError(StoreErrorKind::File, QStringLiteral("Cannot read %1").arg(file + wal));
    for (const QString& suffix : {QString(), wal})
        QFile::setPermissions(copy + suffix, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

// Where SQLite keeps a log's salts: in the log's header, and in the header of its index, which copies them.
constexpr qint64 kLogHeaderBytes = 32;
constexpr qint64 kIndexHeaderBytes = 48;
constexpr qsizetype kLogSaltAt = 16;
constexpr qsizetype kIndexSaltAt = 32;
constexpr qsizetype kSaltBytes = 8;

// QSQLITE's own wait for a busy file, where the caller gives none.
constexpr int kDriverBusyTimeoutMs = 5000;
// How long the log of a replaced file waits for our readers to move on: a check before a write, in the window.
constexpr int kLetGoWaitMs = 50;

StoreError replacedError(const QString& path)
{
    return storeError(StoreErrorKind::Replaced,
                      QStringLiteral("%1 was put in place of a library still open here, which it shares its log with "
                                     "by name: it cannot be written until that one is closed")
                          .arg(path));
}

// The log of a file whose name went to another is found by that name; left with pages in it, it would give them to
// the file there now, and SQLite's own close would delete what is at the name. The pages go into the old file
// through the connection's descriptor and the log is emptied through its own; should readers keep the checkpoint
// from emptying it, the log is emptied all the same: its pages belong to a file nobody finds any more. Then the
// close leaves the names alone.
void letGoOfReplacedFile(sqlite3* db)
{
    if (!db)
        return;
    // A transaction left open is given up first: it holds the checkpoint off, and it is not to be written anyway.
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    int logFrames = -1;
    const std::lock_guard folding(ScopedConnection::checkpointMutex());
    const int checkpointed = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, nullptr);
    if ((checkpointed != SQLITE_OK || logFrames > 0) && writesAhead(db)) {
        sqlite3_file* log = nullptr;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log && log->pMethods)
            log->pMethods->xTruncate(log, 0);
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

std::optional<std::pair<quint64, quint64>> identityOf(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::pair(quint64(info.st_dev), quint64(info.st_ino));
}

} // namespace

ScopedConnection::ScopedConnection(QString name, QString path, Access access, int busyTimeoutMs)
    : m_name(std::move(name))
    , m_path(std::move(path))
    , m_access(access)
    , m_busyTimeoutMs(busyTimeoutMs >= 0 ? busyTimeoutMs : kDriverBusyTimeoutMs)
{
}

StoreResult<std::unique_ptr<ScopedConnection>> ScopedConnection::open(const QString& path, Access access,
                                                                      int busyTimeoutMs)
{
    if (!QFileInfo(path).isFile())
        return storeError(StoreErrorKind::FileMissing, QStringLiteral("No database file at %1").arg(path));
    static QAtomicInteger<quint64> counter;
    const QString name = QStringLiteral("ravelo_%1").arg(counter.fetchAndAddRelaxed(1));
    QStringList options;
    QString databaseName = path;
    // Held before SQLite opens the file and until it has closed it.
    auto held = std::make_unique<HeldFile>(resolvedFile(path));
    if (held->tookTheNameOfAHeldFile() && access == Access::ReadWrite)
        return replacedError(path);
    std::unique_ptr<QTemporaryDir> privateFolder;
    if (access == Access::ReadOnly) {
        options << QStringLiteral("QSQLITE_OPEN_READONLY");
        switch (held->tookTheNameOfAHeldFile() ? ReadAs::Immutable : readAs(path, *held)) {
        case ReadAs::Plain: break;
        case ReadAs::Immutable:
            options << QStringLiteral("QSQLITE_OPEN_URI");
            databaseName = immutableUri(path);
            break;
        case ReadAs::PrivateCopy: {
            privateFolder = std::make_unique<QTemporaryDir>();
            if (!privateFolder->isValid())
                return storeError(StoreErrorKind::File, QStringLiteral("Cannot create a temporary folder"));
            auto copy = copyWithLog(path, *held, *privateFolder);
            if (!copy)
                return copy.error();
            databaseName = copy.value();
            break;
        }
        }
    }
    if (busyTimeoutMs >= 0)
        options << QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
    std::optional<StoreError> failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databaseName);
        db.setConnectOptions(options.join(QLatin1Char(';')));
        if (!db.open())
            failure = sqlError(db.lastError());
        else if (auto registered = registerSearchFunctions(db); !registered)
            failure = registered.error();
    }
    if (failure) {
        QSqlDatabase::removeDatabase(name);
        return *failure;
    }
    std::unique_ptr<ScopedConnection> connection(new ScopedConnection(name, path, access, busyTimeoutMs));
    connection->m_privateFolder = std::move(privateFolder);
    connection->m_held = std::move(held);
    connection->fileReplaced(); // learns the file's log, where it has one already
    return connection;
}

ScopedConnection::~ScopedConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (m_access == Access::ReadWrite && db.isOpen() && m_held && m_held->isLastHolder() && fileReplaced()) {
            if (!m_held->logLetGo() && logAtNameIsOurs()) {
                letGoOfReplacedFile(sqliteHandle(db));
            } else {
                // Emptied already, or another's: what is at the name is left as it is.
                sqlite3* handle = sqliteHandle(db);
                if (!sqlite3_get_autocommit(handle))
                    sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool ScopedConnection::fileReplaced() const
{
    if (!m_held)
        return false;
    // The log before the file: one found while the file still has its name is the file's.
    const QString file = resolvedFile(m_path);
    const auto log = identityOf(file + QStringLiteral("-wal"));
    if (m_held->isNamedBy(m_path)) {
        if (log) {
            m_log = log;
            m_logIndex = identityOf(file + QStringLiteral("-shm"));
        }
        return false;
    }
    // A log another program brought along with its file, or wrote into ours, is left alone.
    if (m_access == Access::ReadWrite && log && !m_held->logLetGo() && logAtNameIsOurs())
        letGoOfLogAtName();
    return true;
}

std::mutex& ScopedConnection::checkpointMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool ScopedConnection::lostItsName() const
{
    return m_held && !m_held->isNamedBy(m_path);
}

bool ScopedConnection::logAtNameIsOurs() const
{
    const QString file = resolvedFile(m_path);
    const QString logPath = file + QStringLiteral("-wal");
    const QString indexPath = file + QStringLiteral("-shm");
    if (!m_log || identityOf(logPath) != m_log || !m_logIndex || identityOf(indexPath) != m_logIndex)
        return false;
    // A log is begun with salts that its index repeats; another log written into the same file has its own.
    QFile log(logPath);
    QFile index(indexPath);
    if (!log.open(QIODevice::ReadOnly) || !index.open(QIODevice::ReadOnly))
        return false;
    const QByteArray logHeader = log.read(kLogHeaderBytes);
    if (logHeader.isEmpty())
        return true; // emptied: nothing in it to give anyone
    const QByteArray indexHeader = index.read(kIndexHeaderBytes);
    return logHeader.size() == kLogHeaderBytes && indexHeader.size() == kIndexHeaderBytes &&
           logHeader.mid(kLogSaltAt, kSaltBytes) == indexHeader.mid(kIndexSaltAt, kSaltBytes);
}

void ScopedConnection::letGoOfLogAtName() const
{
    sqlite3* db = sqliteHandle(database());
    // A transaction of this connection holds the checkpoint off; it is tried again at the next check.
    if (!db || !sqlite3_get_autocommit(db))
        return;
    // The pages go into the old file through the connection's descriptor, and the log is emptied through its own.
    sqlite3_busy_timeout(db, kLetGoWaitMs);
    int logFrames = -1;
    int checkpointed = SQLITE_BUSY;
    {
        const std::lock_guard folding(checkpointMutex());
        checkpointed = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, nullptr);
    }
    sqlite3_busy_timeout(db, m_busyTimeoutMs);
    if (checkpointed == SQLITE_OK && logFrames == 0)
        m_held->setLogLetGo();
}

QSqlDatabase ScopedConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

QString ScopedConnection::fileToAttach() const
{
    const QSqlDatabase db = database();
    const bool immutable = db.connectOptions().contains(QLatin1String("QSQLITE_OPEN_URI"));
    return QFileInfo(immutable ? m_path : db.databaseName()).absoluteFilePath();
}

} // namespace store
