#pragma once

#include "platform/base/Result.h"
#include "store/DataBaseTest.h"
#include "store/Records.h"

#include <QString>

namespace app {

enum class DatabaseStepError {
    CreateFailed,  // the file could not be created with its tables, or one of that name exists
    UserRowFailed, // the default user row could not be written
    LeftToHolder,  // not made here: another start has the library claimed and makes it; nothing is wrong
};

using DatabaseStepResult = base::Result<void, DatabaseStepError>;

// The database steps the settings start needs from the store; the store supplies the real ones,
// tests supply doubles.
class DatabaseSteps
{
public:
    virtual ~DatabaseSteps() = default;
    // Creates an empty database with the schema at exactly `path`.
    virtual DatabaseStepResult NewDataBase(const QString& path) = 0;
    // Adds the default user row to the database at `path`.
    virtual DatabaseStepResult AddDefaultUser(const QString& path) = 0;
    // Quietly tests the database at `path`; writes nothing to the log.
    virtual store::DataBaseTestResult TestDataBase(const QString& path) = 0;
};

} // namespace app
