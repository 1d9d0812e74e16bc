#include "store/Connection.h"

#include "store/Library.h"
#include "store/internal/DataBaseTest.h"
#include "store/internal/FileAccess.h"

#include <QFileInfo>

namespace store {

namespace {

// How long opening waits for another program that holds the file locked.
constexpr int kLockWaitMs = 3000;

constexpr int kReadOnlyRollback = 776; // SQLITE_READONLY_ROLLBACK: a hot journal needs a writer to recover

// The file must pass the database test before anything may write to it: opening for writing would give a
// zero-byte file a header and rewrite the header counters of a file that is not ours.
StoreStatus checkBeforeOpening(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return storeError(StoreErrorKind::FileMissing, QStringLiteral("No database file at %1").arg(path));
    const QString file = resolvedFile(path);
    const QString folder = QFileInfo(file).absolutePath();
    // SQLite must fold a left-over log into the file and then delete it, which a locked folder forbids; a
    // reader would still write the log's index beside it.
    if (QFileInfo::exists(file + QStringLiteral("-wal")) && !mayWrite(folder))
        return storeError(StoreErrorKind::ReadOnly,
                          QStringLiteral("%1 was left with a write-ahead log when it was last used, and its folder "
                                         "%2 may not be written, so the log cannot be folded in. Allow writing in "
                                         "the folder, or copy the library to a folder you may write.")
                              .arg(path, folder));
    DataBaseTestResult tested = testDataBase(path, false, ScopedConnection::Access::ReadOnly, kLockWaitMs);
    if (tested.kind == DataBase_Invalid && tested.error.code == kReadOnlyRollback)
        tested = testDataBase(path, false, ScopedConnection::Access::ReadWrite, kLockWaitMs);
    switch (tested.kind) {
    case DataBase_Own: return {};
    case DataBase_Article:
        return storeError(StoreErrorKind::MissingTable,
                          QStringLiteral("%1 is a library of another program (no table Code_Info)").arg(path));
    case DataBase_Invalid: break;
    }
    StoreError error = tested.error;
    if (error.kind == StoreErrorKind::Busy)
        error.text = QStringLiteral("%1 is in use by another program (%2)").arg(path, error.text);
    else
        error.text = QStringLiteral("%1 cannot be used as a library: %2").arg(path, error.text);
    return error;
}

} // namespace

Library& MainConnection::library()
{
    // Never destroyed: at exit Qt's own registry of connections may be gone before it. The program closes
    // it on its way out.
    static Library* main = new Library;
    return *main;
}

StoreStatus MainConnection::open(const QString& path)
{
    close();
    if (auto usable = checkBeforeOpening(path); !usable)
        return usable;
    removeCompactionScratch(path);
    return library().open(path, Library::OpenMode::Program);
}

void MainConnection::close()
{
    library().close();
}

bool MainConnection::isOpen()
{
    return library().isOpen();
}

QString MainConnection::path()
{
    return library().path();
}

} // namespace store
