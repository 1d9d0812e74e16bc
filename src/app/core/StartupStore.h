#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace app {

enum class StartupStoreError {
    OpenFailed,    // the database file could not be opened
    MissingColumn, // tab_file of an older version: no file_type yet
    ReadOnly,      // a change to a library opened to be read only
    NoSpace,       // the disk that holds the library is full
    Failed,        // any other failure of the store
};

template <typename T> using StartupStoreResult = base::Result<T, StartupStoreError>;
using StartupStoreStatus = base::Result<void, StartupStoreError>;

// A category icon kept in the database (a tab_file row of type 3), as stored: the name is outside input.
struct StoredIcon
{
    QString fileName;
    QByteArray contents;
};

// The owner row (`test`), null columns kept apart from empty ones: a null temp_add means no password was
// ever stored.
struct OwnerRow
{
    QString userName; // temp_name
    QString rootIcon; // temp_txt
    std::optional<QString> tempShow;
    std::optional<QString> tempAdd;
};

// What start-up and the settings dialog need of the program's database. The store does it for the program;
// tests hand in doubles.
class StartupStore
{
public:
    virtual ~StartupStore() = default;
    enum class Access { ReadWrite, ReadOnly };
    // Opens the program's connection to the current database; ReadOnly writes nothing to the file, ever.
    virtual StartupStoreStatus open(const QString& path, Access access) = 0;
    virtual bool isOpen() const = 0;
    virtual StartupStoreResult<QList<StoredIcon>> storedIcons() = 0;
    // Adds the columns an older tab_file lacks.
    virtual StartupStoreStatus upgradeFileTable() = 0;
    // Nothing when the table holds no row.
    virtual StartupStoreResult<std::optional<OwnerRow>> readOwnerRow() = 0;
    // temp_add and temp_show of the owner row; a null tempAdd clears the stored password.
    virtual StartupStoreStatus updateLogin(const std::optional<QString>& tempAdd, const QString& tempShow) = 0;
    // False when some bodies lack their search texts: the rebuild is a long job after the main window shows.
    virtual StartupStoreResult<bool> searchTextsComplete() = 0;
};

} // namespace app
