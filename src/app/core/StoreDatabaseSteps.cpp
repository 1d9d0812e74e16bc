#include "app/core/StoreDatabaseSteps.h"

#include "store/DataBaseTest.h"
#include "store/Schema.h"

#include <QFileInfo>

namespace app {

bool StoreDatabaseSteps::NewDataBase(const QString& path)
{
    // The store would move on to a free name; here the configured name is the one wanted or none.
    if (QFileInfo::exists(path))
        return false;
    const auto created = store::NewDataBase(path);
    return created && created.value() == path;
}

bool StoreDatabaseSteps::AddDefaultUser(const QString& path)
{
    return store::AddDefaultUser(path).ok();
}

int StoreDatabaseSteps::TestDataBase(const QString& path)
{
    return store::TestDataBase(path);
}

} // namespace app
