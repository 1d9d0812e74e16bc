/*
 * Each method of the in-memory start-up store first appends its name to calls, so a test can check
 * the order of the start-up's steps, then answers from the public fields. State carries from one
 * call to the next. upgradeFileTable clears oldFileTable, so a later storedIcons succeeds. A
 * successful updateLogin writes into owner, so a later readOwnerRow returns the new login.
 */
#include "support/app/FakeStartupStore.h"

using app::StartupStoreError;
using app::StartupStoreStatus;

StartupStoreStatus FakeStartupStore::open(const QString& path, Access access)
{
    // A read-only open is logged under its own name, so tests can tell the two kinds of open
    // apart.
    calls << (access == Access::ReadOnly ? QStringLiteral("open read-only") : QStringLiteral("open"));
    openedPath = path;
    if (failOpen)
        return StartupStoreStatus::fail(StartupStoreError::OpenFailed, QStringLiteral("file is not a database"), 26);
    // Set only on success, so isOpen stays false after a refused open.
    m_open = true;
    return {};
}

app::StartupStoreResult<QList<app::StoredIcon>> FakeStartupStore::storedIcons()
{
    calls << QStringLiteral("storedIcons");
    if (oldFileTable)
        return app::StartupStoreResult<QList<app::StoredIcon>>::fail(StartupStoreError::MissingColumn,
                                                                     QStringLiteral("no such column: file_type"));
    return icons;
}

StartupStoreStatus FakeStartupStore::upgradeFileTable()
{
    calls << QStringLiteral("upgradeFileTable");
    oldFileTable = false;
    return {};
}

app::StartupStoreResult<std::optional<app::OwnerRow>> FakeStartupStore::readOwnerRow()
{
    calls << QStringLiteral("readOwnerRow");
    if (failOwner)
        return app::StartupStoreResult<std::optional<app::OwnerRow>>::fail(StartupStoreError::Failed,
                                                                           QStringLiteral("no such table: test"), 1);
    return owner;
}

StartupStoreStatus FakeStartupStore::updateLogin(const std::optional<QString>& tempAdd, const QString& tempShow)
{
    calls << QStringLiteral("updateLogin");
    // NoSpace gets a full-disk message and code 13; any other updateFailure is reported with that
    // kind and a disk I/O message, code 10.
    if (failUpdate && updateFailure == StartupStoreError::NoSpace)
        return StartupStoreStatus::fail(updateFailure, QStringLiteral("database or disk is full"), 13);
    if (failUpdate)
        return StartupStoreStatus::fail(updateFailure, QStringLiteral("disk I/O error"), 10);
    // With no owner row there is nothing to change, yet the call still succeeds.
    if (owner) {
        owner->tempAdd = tempAdd;
        owner->tempShow = tempShow;
    }
    return {};
}

app::StartupStoreResult<bool> FakeStartupStore::searchTextsComplete()
{
    calls << QStringLiteral("searchTextsComplete");
    return searchTexts;
}
