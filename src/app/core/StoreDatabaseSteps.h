#pragma once

#include "app/core/DatabaseSteps.h"

namespace app {

// The settings start's database steps, done by the store.
class StoreDatabaseSteps final : public DatabaseSteps
{
public:
    bool NewDataBase(const QString& path) override;
    bool AddDefaultUser(const QString& path) override;
    int TestDataBase(const QString& path) override;
};

} // namespace app
