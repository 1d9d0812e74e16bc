/*
 * Decides whether another database file has the same owner as the current one. It reads the first
 * `test` row of each file through its own read-only connection. A read error in either file, or a
 * file with no owner row, ends the check with that error.
 */
#include "store/OwnerCheck.h"

#include "store/sqlite/ScopedConnection.h"
#include "store/sqlite/Sql.h"

#include <QSqlQuery>
#include <optional>

namespace store {

namespace {

// The owner name of a file; a Null name is kept apart from the empty one.
StoreResult<QVariant> ownerName(const QString& path)
{
    auto connection = ScopedConnection::open(path, ScopedConnection::Access::ReadOnly);
    if (!connection)
        return connection.error();
    QSqlQuery q(connection.value()->database());
    if (auto read = runQuery(q, QStringLiteral("SELECT temp_name FROM test LIMIT 1")); !read)
        return read.error();
    // An empty `test` table is an error (NotFound), not a Null name.
    if (!q.next())
        return storeError(StoreErrorKind::NotFound, QStringLiteral("No owner row in %1").arg(path));
    return q.value(0);
}

} // namespace

StoreResult<bool> IsSameOwner(const QString& currentPath, const QString& otherPath)
{
    const auto current = ownerName(currentPath);
    if (!current)
        return current.error();
    const auto other = ownerName(otherPath);
    if (!other)
        return other.error();
    // A Null name on either side allows the import before any text is compared.
    if (current->isNull() || other->isNull())
        return true;
    const QString c = current->toString();
    const QString o = other->toString();
    // The comparison is case-sensitive, so "Ann" against "ann" is false. An empty other name gives
    // true, but an empty current name against a non-empty other gives false.
    return o == c || o.isEmpty();
}

} // namespace store
