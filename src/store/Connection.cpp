#include "store/Connection.h"

#include "store/Schema.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace store {

namespace {

QString g_mainPath;

StoreError missingFile(const QString& path)
{
    return StoreError::make(StoreErrorKind::FileMissing, QStringLiteral("No database file at %1").arg(path));
}

} // namespace

bool MainConnection::open(const QString& path, StoreError* error)
{
    close();
    if (!QFileInfo(path).isFile())
        return fail(error, missingFile(path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(connectionName));
    db.setDatabaseName(path);
    if (!db.open()) {
        const StoreError e = StoreError::fromSql(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QLatin1String(connectionName));
        return fail(error, e);
    }
    g_mainPath = path;
    {
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        pragma.exec(QStringLiteral("PRAGMA cache_size = -16000"));
        // While the program works on the file, commits append to a write-ahead log instead of rewriting
        // pages through a rollback journal; FULL syncs the log at every commit, so a saved document
        // survives a power cut. close() puts the file back in rollback mode so that other readers need
        // no -shm file.
        pragma.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        pragma.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    }
    // A file of our schema gets the search shadow and list indexes it may lack (older or foreign writers);
    // a file without our tables is reported by the first query that needs them.
    StoreError searchError;
    if (hasTable(db, QStringLiteral("Code_Info")) && !ensureSearchSupport(db, &searchError)) {
        db = QSqlDatabase(); // no handle may outlive the connection's removal
        close();
        return fail(error, searchError);
    }
    return true;
}

void MainConnection::close()
{
    if (!QSqlDatabase::contains(QLatin1String(connectionName)))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(connectionName), false);
        if (db.isOpen()) {
            QSqlQuery pragma(db);
            pragma.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(connectionName));
    g_mainPath.clear();
}

bool MainConnection::isOpen()
{
    return QSqlDatabase::contains(QLatin1String(connectionName)) &&
           QSqlDatabase::database(QLatin1String(connectionName), false).isOpen();
}

QString MainConnection::path()
{
    return g_mainPath;
}

QSqlDatabase MainConnection::database()
{
    return QSqlDatabase::database(QLatin1String(connectionName), false);
}

bool mainDatabase(QSqlDatabase* db, StoreError* error)
{
    if (!MainConnection::isOpen())
        return fail(error, StoreError::make(StoreErrorKind::NotOpen, QStringLiteral("No database is open")));
    *db = MainConnection::database();
    return true;
}

ReadOnlyConnection::ReadOnlyConnection(const QString& path)
{
    static QAtomicInteger<quint64> counter;
    m_name = QStringLiteral("ravelo_ro_%1").arg(counter.fetchAndAddRelaxed(1));
    if (!QFileInfo(path).isFile()) {
        m_error = missingFile(path);
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open())
        m_error = StoreError::fromSql(db.lastError());
}

ReadOnlyConnection::~ReadOnlyConnection()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase ReadOnlyConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

} // namespace store
