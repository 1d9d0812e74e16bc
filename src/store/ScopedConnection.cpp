/*
 * Opens a SQLite file as its own named Qt SQL connection and removes that connection again when
 * the object is destroyed. open checks that the file exists, registers the connection under a
 * fresh name, applies the read-only and busy-timeout options, opens it and registers the search
 * functions; on any failure it unregisters the name before returning the error. database() looks
 * the connection up by name without reopening it.
 */
#include "store/internal/ScopedConnection.h"

#include "store/internal/SearchFunctions.h"
#include "store/internal/Sql.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>

namespace store {

ScopedConnection::ScopedConnection(QString name, QString path, Access access)
    : m_name(std::move(name))
    , m_path(std::move(path))
    , m_access(access)
{
}

StoreResult<std::unique_ptr<ScopedConnection>> ScopedConnection::open(const QString& path, Access access,
                                                                      int busyTimeoutMs)
{
    if (!QFileInfo(path).isFile())
        return storeError(StoreErrorKind::FileMissing, QStringLiteral("No database file at %1").arg(path));
    // Shared by every call, so opens from different threads still get distinct connection names.
    static QAtomicInteger<quint64> counter;
    const QString name = QStringLiteral("ravelo_%1").arg(counter.fetchAndAddRelaxed(1));
    QStringList options;
    if (access == Access::ReadOnly)
        options << QStringLiteral("QSQLITE_OPEN_READONLY");
    if (busyTimeoutMs >= 0)
        options << QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
    std::optional<StoreError> failure;
    {
        // The handle lives in this inner block, so no copy of it is left when removeDatabase runs
        // below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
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
    return std::unique_ptr<ScopedConnection>(new ScopedConnection(name, path, access));
}

ScopedConnection::~ScopedConnection()
{
    {
        // Scoped for the same reason: the local handle must be gone before the name is removed.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase ScopedConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

} // namespace store
