/*
 * Performs schema upgrades of the library, each as a Library method plus a free function that
 * forwards to MainConnection::library(). createTestTable wraps store::createTestTable in a
 * transaction and commits only if that succeeds. upgradeFileTable adds file_type and three
 * file_var columns to tab_file, sets file_type to 0 on every row, and does nothing once file_type
 * exists.
 */
#include "store/Connection.h"
#include "store/Library.h"
#include "store/Schema.h"
#include "store/internal/Schema.h"
#include "store/sqlite/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace store {

StoreStatus Library::createTestTable()
{
    auto transaction = this->transaction();
    if (!transaction)
        return transaction.error();
    if (auto created = store::createTestTable(database()); !created)
        return created;
    return transaction->commit();
}

StoreStatus Library::upgradeFileTable()
{
    if (auto open = checkOpen(); !open)
        return open;
    QSqlDatabase db = database();
    if (!hasTable(db, QStringLiteral("tab_file")))
        return storeError(StoreErrorKind::MissingTable, QStringLiteral("no such table: tab_file"));
    // A present file_type means the upgrade has already run, so the call succeeds without opening
    // a transaction.
    if (hasColumn(db, QStringLiteral("tab_file"), QStringLiteral("file_type")))
        return {};
    auto transaction = this->transaction();
    if (!transaction)
        return transaction.error();
    QSqlQuery q(db);
    const QStringList columns{QStringLiteral("file_type INTEGER"), QStringLiteral("file_var1 TEXT"),
                              QStringLiteral("file_var2 TEXT"), QStringLiteral("file_var3 TEXT")};
    for (const QString& column : columns) {
        // Each column is checked by its name, the text before the first space (for example
        // "file_var1" from "file_var1 TEXT"). A table that already has some of the columns only
        // gets the ones it lacks.
        if (hasColumn(db, QStringLiteral("tab_file"), column.section(QLatin1Char(' '), 0, 0)))
            continue;
        // If an ALTER fails, its error is returned before the commit, so the transaction is not
        // committed.
        if (!q.exec(QStringLiteral("ALTER TABLE tab_file ADD COLUMN ") + column))
            return sqlError(q.lastError());
    }
    // Every attachment that existed before the upgrade is a stored file.
    if (!q.exec(QStringLiteral("UPDATE tab_file SET file_type = 0")))
        return sqlError(q.lastError());
    return transaction->commit();
}

StoreStatus CreateTestTable()
{
    return MainConnection::library().createTestTable();
}

StoreStatus UpgradeFileTable()
{
    return MainConnection::library().upgradeFileTable();
}

} // namespace store
