/*
 * Each fake step appends its path to a list for the test to inspect, then answers from the
 * switches the test set.
 */
#include "support/app/FakeDatabaseSteps.h"

#include <QFile>

using app::DatabaseStepError;
using app::DatabaseStepResult;

DatabaseStepResult FakeDatabaseSteps::NewDataBase(const QString& path)
{
    // Recorded before the check, so a refused create still appears in created.
    created << path;
    QFile file(path);
    if (failCreate || !file.open(QIODevice::WriteOnly))
        return DatabaseStepResult::fail(DatabaseStepError::CreateFailed, QStringLiteral("refused by the test"));
    return DatabaseStepResult::success();
}

DatabaseStepResult FakeDatabaseSteps::AddDefaultUser(const QString& path)
{
    users << path;
    return DatabaseStepResult::success();
}

store::DataBaseTestResult FakeDatabaseSteps::TestDataBase(const QString& path)
{
    tested << path;
    // Starts from found, so the test's kind overrides only that one field.
    store::DataBaseTestResult result = found;
    result.kind = kind;
    return result;
}
