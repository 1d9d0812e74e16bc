#pragma once

#include <QString>

namespace app {

// The database steps the settings start needs from the store; the store supplies the real ones,
// tests supply doubles.
class DatabaseSteps
{
public:
    // TestDataBase's result for a database of this program (DataBase_Own); 0 is invalid, 1 the foreign schema.
    static constexpr int OwnKind = 2;

    virtual ~DatabaseSteps() = default;
    // Creates an empty database with the schema at `path`; false when it could not be created.
    virtual bool NewDataBase(const QString& path) = 0;
    // Adds the default user row to the database at `path`.
    virtual bool AddDefaultUser(const QString& path) = 0;
    // Quietly tests the database at `path` and gives its kind (0, 1 or OwnKind); writes nothing to the log.
    virtual int TestDataBase(const QString& path) = 0;
};

} // namespace app
