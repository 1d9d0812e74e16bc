#pragma once

#include "app/core/DatabaseSteps.h"

namespace app {

// The settings start's database steps, done by the store.
class StoreDatabaseSteps final : public DatabaseSteps
{
public:
    DatabaseStepResult NewDataBase(const QString& path) override;
    DatabaseStepResult AddDefaultUser(const QString& path) override;
    store::DataBaseTestResult TestDataBase(const QString& path) override;
};

} // namespace app
