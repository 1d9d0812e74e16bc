/*
 * Adapts store::Library and the store's row functions to the StartupStore interface that start-up
 * uses. Each method forwards to the store and passes any store error through startupError, which
 * picks the StartupStoreError kind. Rows are copied into the app's own StoredIcon and OwnerRow
 * types.
 */
#include "app/core/StoreStartup.h"

#include "store/Library.h"
#include "store/StartupRows.h"

namespace app {

namespace {

// SQLite's "database or disk is full", also as the low byte of an extended code.
constexpr int SqliteFull = 13;

// Checked in order: a missing-column or read-only error keeps that kind. Next, a low byte of 13
// gives NoSpace; code 13 and code 269 (0x10D) both do. Anything else keeps the kind passed in, so
// a full disk during open is reported as NoSpace, not OpenFailed.
base::Failure<StartupStoreError> startupError(const store::StoreError& error,
                                              StartupStoreError kind = StartupStoreError::Failed)
{
    if (error.kind == store::StoreErrorKind::MissingColumn)
        kind = StartupStoreError::MissingColumn;
    else if (error.kind == store::StoreErrorKind::ReadOnly)
        kind = StartupStoreError::ReadOnly;
    else if ((error.code & 0xff) == SqliteFull)
        kind = StartupStoreError::NoSpace;
    // Text and code travel with the kind unchanged.
    return {kind, error.text, error.code};
}

} // namespace

StoreStartup::StoreStartup(store::Library& library)
    : m_library(library)
{
}

StartupStoreStatus StoreStartup::open(const QString& path, Access access)
{
    // ReadWrite maps to the store's Program mode.
    const auto mode =
        access == Access::ReadOnly ? store::Library::OpenMode::ReadOnly : store::Library::OpenMode::Program;
    if (const store::StoreStatus opened = m_library.open(path, mode); !opened)
        return startupError(opened.error(), StartupStoreError::OpenFailed);
    return {};
}

bool StoreStartup::isOpen() const
{
    return m_library.isOpen();
}

StartupStoreResult<QList<StoredIcon>> StoreStartup::storedIcons()
{
    const store::StoreResult<QList<store::StoredIcon>> rows = store::readStoredIcons(m_library);
    if (!rows)
        return startupError(rows.error());
    QList<StoredIcon> icons;
    // Each store row is copied field by field into the app's StoredIcon.
    for (const store::StoredIcon& row : rows.value())
        icons.append({row.file_name, row.file_cont});
    return icons;
}

StartupStoreStatus StoreStartup::upgradeFileTable()
{
    if (const store::StoreStatus upgraded = m_library.upgradeFileTable(); !upgraded)
        return startupError(upgraded.error());
    return {};
}

StartupStoreResult<std::optional<OwnerRow>> StoreStartup::readOwnerRow()
{
    const store::StoreResult<std::optional<store::OwnerRow>> row = store::readOwnerRow(m_library);
    if (!row)
        return startupError(row.error());
    // No row is a success holding an empty optional, kept apart from a failed read.
    if (!row.value())
        return std::optional<OwnerRow>();
    const store::OwnerRow& owner = *row.value();
    // temp_name, temp_txt, temp_show and temp_add become userName, rootIcon, tempShow and tempAdd,
    // in that order.
    return std::optional<OwnerRow>(OwnerRow{owner.temp_name, owner.temp_txt, owner.temp_show, owner.temp_add});
}

StartupStoreStatus StoreStartup::updateLogin(const std::optional<QString>& tempAdd, const QString& tempShow)
{
    if (const store::StoreStatus updated = store::updateOwnerLogin(m_library, tempAdd, tempShow); !updated)
        return startupError(updated.error());
    return {};
}

StartupStoreResult<bool> StoreStartup::searchTextsComplete()
{
    const store::StoreResult<bool> complete = m_library.searchTextsComplete();
    if (!complete)
        return startupError(complete.error());
    return complete.value();
}

} // namespace app
