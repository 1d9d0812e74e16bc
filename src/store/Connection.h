#pragma once

#include "store/StoreError.h"

#include <QSqlDatabase>
#include <QString>

namespace store {

// The program's one connection to its current database (`DataBaseName`), opened at start.
class MainConnection
{
public:
    static constexpr const char* connectionName = "ravelo_main";

    // Refuses a path without a file: SQLite would silently create an empty database there.
    static bool open(const QString& path, StoreError* error = nullptr);
    static void close();
    static bool isOpen();
    static QString path();
    static QSqlDatabase database();
};

// A short-lived read-only connection to another database file (a file under test, an import source).
// The file is checked first so that nothing is created; the connection is removed when this object goes.
class ReadOnlyConnection
{
public:
    explicit ReadOnlyConnection(const QString& path);
    ~ReadOnlyConnection();
    ReadOnlyConnection(const ReadOnlyConnection&) = delete;
    ReadOnlyConnection& operator=(const ReadOnlyConnection&) = delete;

    bool isOpen() const { return !m_error.isError(); }
    const StoreError& error() const { return m_error; }
    QSqlDatabase database() const;

private:
    QString m_name;
    StoreError m_error;
};

// Fetches the current connection or reports NotOpen.
bool mainDatabase(QSqlDatabase* db, StoreError* error);

} // namespace store
