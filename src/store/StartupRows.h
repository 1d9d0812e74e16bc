#pragma once

#include "store/StoreError.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace store {

class Library;

// The owner row as start-up reads it: a null column is kept apart from an empty one, since a null temp_add
// means that no password was ever stored.
struct OwnerRow
{
    QString temp_name;
    QString temp_txt;
    std::optional<QString> temp_show;
    std::optional<QString> temp_add;
};

// A category icon kept in tab_file (file_type 3), its name as stored.
struct StoredIcon
{
    QString file_name;
    QByteArray file_cont;
};

// The first row of `test`; nothing when the table is empty.
StoreResult<std::optional<OwnerRow>> readOwnerRow(Library& library);
// temp_add (null: no password) and temp_show of every row of `test`.
StoreStatus updateOwnerLogin(Library& library, const std::optional<QString>& tempAdd, const QString& tempShow);
// The stored category icons; MissingColumn for a tab_file without file_type.
StoreResult<QList<StoredIcon>> readStoredIcons(Library& library);

} // namespace store
