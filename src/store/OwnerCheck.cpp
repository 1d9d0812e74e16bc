#include "store/OwnerCheck.h"

#include "store/Connection.h"
#include "store/Sql.h"

#include <QSqlQuery>
#include <optional>

namespace store {

namespace {

// The owner name of a file; a Null name is kept apart from the empty one.
std::optional<QVariant> ownerName(const QString& path, StoreError* error)
{
    ReadOnlyConnection connection(path);
    if (!connection.isOpen()) {
        fail(error, connection.error());
        return std::nullopt;
    }
    QSqlQuery q(connection.database());
    if (!runQuery(q, QStringLiteral("SELECT temp_name FROM test LIMIT 1"), {}, error))
        return std::nullopt;
    if (!q.next()) {
        fail(error, StoreError::make(StoreErrorKind::NotFound, QStringLiteral("No owner row in %1").arg(path)));
        return std::nullopt;
    }
    return q.value(0);
}

} // namespace

OwnerCheckResult IsSameOwner(const QString& currentPath, const QString& otherPath)
{
    OwnerCheckResult result;
    const std::optional<QVariant> current = ownerName(currentPath, &result.error);
    if (!current)
        return result;
    const std::optional<QVariant> other = ownerName(otherPath, &result.error);
    if (!other)
        return result;
    if (current->isNull() || other->isNull()) {
        result.sameOwner = true;
        return result;
    }
    const QString c = current->toString();
    const QString o = other->toString();
    result.sameOwner = o == c || o.isEmpty();
    return result;
}

} // namespace store
