/*
 * Carries out the settings start's database steps through the store's free functions, turning each
 * store failure into a DatabaseStepResult that carries its text.
 */
#include "app/core/StoreDatabaseSteps.h"

#include "store/DataBaseTest.h"
#include "store/Schema.h"

#include <QFileInfo>

namespace app {

DatabaseStepResult StoreDatabaseSteps::NewDataBase(const QString& path)
{
    // The store would move on to a free name; here the configured name is the one wanted or none.
    if (QFileInfo::exists(path))
        return DatabaseStepResult::fail(DatabaseStepError::CreateFailed, QStringLiteral("the file exists: ") + path);
    const auto created = store::NewDataBase(path);
    if (!created)
        return DatabaseStepResult::fail(DatabaseStepError::CreateFailed, created.errorText());
    // A library made under any name other than path counts as a failure, and the message names
    // where it was made.
    if (created.value() != path)
        return DatabaseStepResult::fail(DatabaseStepError::CreateFailed,
                                        QStringLiteral("created as ") + created.value());
    return DatabaseStepResult::success();
}

DatabaseStepResult StoreDatabaseSteps::AddDefaultUser(const QString& path)
{
    // Adds the default user row; a store failure becomes UserRowFailed with the store's text.
    const auto added = store::AddDefaultUser(path);
    if (!added)
        return DatabaseStepResult::fail(DatabaseStepError::UserRowFailed, added.errorText());
    return DatabaseStepResult::success();
}

// Returns the store's findings unchanged, with no mapping.
store::DataBaseTestResult StoreDatabaseSteps::TestDataBase(const QString& path)
{
    return store::TestDataBaseFindings(path);
}

} // namespace app
