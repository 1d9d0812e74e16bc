#include "store/Connection.h"

#include "store/Library.h"
#include "store/internal/DataBaseTest.h"

namespace store {

Library& MainConnection::library()
{
    // Never destroyed: at exit Qt's own registry of connections may be gone before it. The program closes
    // it on its way out.
    static Library* main = new Library;
    return *main;
}

StoreStatus MainConnection::open(const QString& path)
{
    close();
    if (auto usable = checkBeforeOpening(path); !usable)
        return usable;
    return library().open(path, Library::OpenMode::Program);
}

void MainConnection::close()
{
    library().close();
}

bool MainConnection::isOpen()
{
    return library().isOpen();
}

QString MainConnection::path()
{
    return library().path();
}

} // namespace store
