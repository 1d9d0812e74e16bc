#pragma once

#include "app/core/DatabaseSteps.h"

#include <QStringList>

// Records the start's database steps; "creates" a database as an empty file so the settings find it
// afterwards, and reports whatever kind the test sets.
class FakeDatabaseSteps final : public app::DatabaseSteps
{
public:
    app::DatabaseStepResult NewDataBase(const QString& path) override;
    app::DatabaseStepResult AddDefaultUser(const QString& path) override;
    store::DataBaseTestResult TestDataBase(const QString& path) override;

    bool failCreate = false;
    store::DataBaseKind kind = store::DataBase_Own;
    // The rest of what the test reports: why an invalid file is, a newer schema, write access.
    store::DataBaseTestResult found = [] {
        store::DataBaseTestResult writable;
        writable.fileWritable = writable.folderWritable = true;
        return writable;
    }();
    QStringList created;
    QStringList users;
    QStringList tested;
};
