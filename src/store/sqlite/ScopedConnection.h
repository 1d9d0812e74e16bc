#pragma once

#include "store/StoreError.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace store {

class HeldFile;

// One connection of this thread to a database file, removed when the object goes. Every connection the
// store opens (the program's, a job's, a file under test, a file being built) is one of these.
class ScopedConnection
{
public:
    enum class Access { ReadOnly, ReadWrite };

    // Refuses a path without a file: SQLite would silently create an empty database there. A busy timeout
    // of 0 fails at once when another connection holds the file; -1 keeps the driver's default. ReadOnly
    // creates nothing beside the file: one in write-ahead mode that nobody holds is read as immutable, and
    // one whose log lost its index is read from a private copy of both.
    static StoreResult<std::unique_ptr<ScopedConnection>> open(const QString& path, Access access,
                                                               int busyTimeoutMs = -1);
    ~ScopedConnection();
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    QSqlDatabase database() const;
    // The file another connection attaches to read what this one reads: the private copy if this one reads
    // one, else the file itself. Attached as a file that may be written, not as this one may be opened (only
    // read, or as immutable): SQLite leaves the CHECK constraints of a read-only file unread, and then no
    // INSERT ... SELECT * from it transfers its stored records as they are.
    QString fileToAttach() const;
    const QString& path() const { return m_path; }
    Access access() const { return m_access; }

private:
    ScopedConnection(QString name, QString path, Access access);

    QString m_name;
    QString m_path;
    Access m_access;
    std::unique_ptr<QTemporaryDir> m_privateFolder; // removed after the connection
    std::unique_ptr<HeldFile> m_held;               // released after the connection
};

} // namespace store
