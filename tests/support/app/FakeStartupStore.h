#pragma once

#include "app/core/StartupStore.h"

#include <QStringList>

// The program's database as start-up and the settings dialog see it, held in memory; records the calls.
class FakeStartupStore final : public app::StartupStore
{
public:
    app::StartupStoreStatus open(const QString& path, Access access) override;
    bool isOpen() const override { return m_open; }
    app::StartupStoreResult<QList<app::StoredIcon>> storedIcons() override;
    app::StartupStoreStatus upgradeFileTable() override;
    app::StartupStoreResult<std::optional<app::OwnerRow>> readOwnerRow() override;
    app::StartupStoreStatus updateLogin(const std::optional<QString>& tempAdd, const QString& tempShow) override;
    app::StartupStoreResult<bool> searchTextsComplete() override;

    // What the file holds.
    std::optional<app::OwnerRow> owner = app::OwnerRow{QStringLiteral("Ravelo"), QStringLiteral("Home.ico"), {}, {}};
    QList<app::StoredIcon> icons;
    bool oldFileTable = false;
    bool searchTexts = true;
    // Failures to report.
    bool failOpen = false;
    bool failOwner = false;
    bool failUpdate = false;
    // How updateLogin fails: a disk I/O error, or with NoSpace as on a full disk.
    app::StartupStoreError updateFailure = app::StartupStoreError::Failed;

    QStringList calls;
    QString openedPath;

private:
    bool m_open = false;
};
