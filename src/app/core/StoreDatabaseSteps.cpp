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
    QString created = path;
    store::StoreError error;
    if (!store::NewDataBase(&created, &error))
        return DatabaseStepResult::fail(DatabaseStepError::CreateFailed, error.text);
    if (created != path)
        return DatabaseStepResult::fail(DatabaseStepError::CreateFailed, QStringLiteral("created as ") + created);
    return DatabaseStepResult::success();
}

DatabaseStepResult StoreDatabaseSteps::AddDefaultUser(const QString& path)
{
    store::StoreError error;
    if (!store::AddDefaultUser(path, &error))
        return DatabaseStepResult::fail(DatabaseStepError::UserRowFailed, error.text);
    return DatabaseStepResult::success();
}

store::DataBaseKind StoreDatabaseSteps::TestDataBase(const QString& path)
{
    return store::TestDataBase(path);
}

} // namespace app
