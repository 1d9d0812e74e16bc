#pragma once

#include "store/StoreError.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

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
    // one whose log lost its index is read from a private copy of both. A file put at the path while a connection
    // of ours still holds the one that was there shares that one's log and index by their names: ReadWrite is
    // refused (Replaced), and ReadOnly reads the file by itself, as immutable.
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
    // The path no longer names the file this connection has open (HeldFile::isNamedBy). A log at the name is folded
    // into the old file and emptied only while it is provably the old file's own (the log and its index found there
    // before, still speaking of one log): then another program that opens the file there now reads it without the
    // old file's pages. A log that another program wrote there, even into the old log's own file, is never folded,
    // emptied or removed, and neither is its index: the last of our connections closes without touching either.
    // A connection that may write lets go as soon as it finds the file replaced; readers of ours that keep the log
    // from being emptied are waited for briefly, and the next call tries again.
    bool fileReplaced() const;
    // The same, without letting go of anything: the path names another file now, or none.
    bool lostItsName() const;
    // Held by whatever of ours folds a log in, so that two of ours never keep each other from it.
    static std::mutex& checkpointMutex();

private:
    ScopedConnection(QString name, QString path, Access access, int busyTimeoutMs);
    void letGoOfLogAtName() const;
    // The log at the name is the one this file had when it still had the name.
    bool logAtNameIsOurs() const;

    QString m_name;
    QString m_path;
    Access m_access;
    int m_busyTimeoutMs;
    // Device and inode of the log found at the file's name while the path still named the file: the file's own.
    mutable std::optional<std::pair<quint64, quint64>> m_log;
    mutable std::optional<std::pair<quint64, quint64>> m_logIndex; // the same, of the log's index
    std::unique_ptr<QTemporaryDir> m_privateFolder;                // removed after the connection
    std::unique_ptr<HeldFile> m_held;                              // released after the connection
};

} // namespace store
