// The program's side of a library shared with other processes, for test_filelocks.
//
//   lock_driver hold  <db> test|none   opens <db> as the program does, tests it as the settings dialog's
//                                      Apply does (or not), prints "ready", then saves the title of each
//                                      line read ("saved" after each, or "= error <text>", the text also
//                                      on standard error) until it is killed, or quits at the end of its input;
//                                      a line "?" is answered "at rest" once what it wrote is in the file
//                                      alone and nothing of it is left beside it, else "= error not at rest"
//   lock_driver visit <db>             a second start of the program: opens <db> and closes it again
//   lock_driver locker <db>            prints the process that holds a lock on <db> which keeps others from writing
//                                      it, as the system tells another process ("none" when nobody does)
//   lock_driver shell <db>             another program on plain SQLite, as its shell: runs each line read as
//                                      SQL, prints the rows ("a|b") and then "= ok" or "= error: ..."; the file
//                                      is opened at once and kept open, idle between lines
//   lock_driver compact <db> <uid>     compacts <db> as the user <uid> (set as the effective user and group
//                                      first), prints "= ok" or "= error <kind> <text>"; before it renames a
//                                      file over a compaction's lock file it prints "renaming" and waits for a
//                                      line, so that another account's compaction can take the old one then

#include "store/Connection.h"
#include "store/DataBaseTest.h"
#include "store/Library.h"
#include "store/Maintenance.h"
#include "store/sqlite/ScopedConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <iostream>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

using namespace store;

namespace {

bool pauseBeforeLockFileRenames = false;

} // namespace

// The store's renames come here first (this program is linked with it): a lock file of a compaction is
// renamed only once the test says so.
extern "C" int rename(const char* from, const char* to) noexcept
{
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    if (pauseBeforeLockFileRenames && QByteArray(to).endsWith(".compact.lock")) {
        std::cout << "renaming" << std::endl;
        std::string line;
        std::getline(std::cin, line);
    }
    return real(from, to);
}

namespace {

int fail(const QString& why)
{
    QTextStream(stderr) << why << Qt::endl;
    return 1;
}

DocumentId firstDocument()
{
    QSqlQuery q(MainConnection::library().connection()->database());
    if (!q.exec(QStringLiteral("SELECT Code_ID FROM Code_Info ORDER BY Code_ID LIMIT 1")) || !q.next())
        return DocumentId();
    return DocumentId(q.value(0).toString());
}

QString saveTitle(const DocumentId& id, const QString& title)
{
    const auto loaded = MainConnection::library().loadCodeInfo(id);
    if (!loaded)
        return loaded.errorText();
    SaveRequest request;
    request.codeId = id;
    request.classId = loaded->Class_ID;
    request.smallClassId = loaded->SmallClass_ID;
    request.title = title;
    request.keys = loaded->Code_Keys;
    const auto saved = MainConnection::library().addCodeContent(request);
    return saved ? QString() : saved.errorText();
}

int hold(const QString& db, const QString& operation)
{
    if (auto opened = MainConnection::open(db); !opened)
        return fail(opened.errorText());
    if (operation == QLatin1String("test") && TestDataBaseReport(db).kind != DataBase_Own)
        return fail(QStringLiteral("the test did not recognise the library"));
    const DocumentId id = firstDocument();
    if (id.isNew())
        return fail(QStringLiteral("no document"));
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "?") {
            std::cout << (MainConnection::library().waitForLogFolded(30000) ? "at rest" : "= error not at rest")
                      << std::endl;
            continue;
        }
        if (const QString failed = saveTitle(id, QString::fromStdString(line)); !failed.isEmpty()) {
            QTextStream(stderr) << failed << Qt::endl;
            std::cout << "= error " << failed.toStdString() << std::endl;
            continue;
        }
        std::cout << "saved" << std::endl;
    }
    // The end of its input is the program's quit.
    MainConnection::close();
    return 0;
}

int printRow(void*, int columns, char** values, char**)
{
    for (int i = 0; i < columns; ++i)
        std::cout << (i ? "|" : "") << (values[i] ? values[i] : "");
    std::cout << '\n';
    return 0;
}

int shell(const QString& db)
{
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(db).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return fail(QStringLiteral("cannot open %1").arg(db));
    // As a person's shell after ".timeout": a busy file is waited for a while, not failed at once.
    sqlite3_busy_timeout(handle, 10000);
    std::string line;
    while (std::getline(std::cin, line)) {
        char* error = nullptr;
        if (sqlite3_exec(handle, line.c_str(), printRow, nullptr, &error) == SQLITE_OK)
            std::cout << "= ok" << std::endl;
        else
            std::cout << "= error: " << (error ? error : "") << std::endl;
        sqlite3_free(error);
    }
    sqlite3_close(handle);
    return 0;
}

int printLocker(const QString& db)
{
    const int fd = ::open(QFile::encodeName(db).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("cannot open %1").arg(db));
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET; // the whole file, SQLite's lock bytes included
    const bool asked = ::fcntl(fd, F_GETLK, &lock) == 0;
    ::close(fd);
    if (!asked)
        return fail(QStringLiteral("cannot test the locks of %1").arg(db));
    if (lock.l_type == F_UNLCK)
        std::cout << "none" << std::endl;
    else
        std::cout << lock.l_pid << std::endl;
    return 0;
}

int compactAs(const QString& db, uid_t uid)
{
    if (::setegid(gid_t(uid)) != 0 || ::seteuid(uid) != 0)
        return fail(QStringLiteral("cannot act as the user %1").arg(uid));
    pauseBeforeLockFileRenames = true;
    const StoreStatus compacted = CompactDataFile(db);
    if (compacted)
        std::cout << "= ok" << std::endl;
    else
        std::cout << "= error " << int(compacted.kind()) << ' ' << compacted.errorText().toStdString() << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("hold"))
        return hold(args[2], args[3]);
    if (args.size() == 3 && args[1] == QLatin1String("visit")) {
        if (auto opened = MainConnection::open(args[2]); !opened)
            return fail(opened.errorText());
        MainConnection::close();
        return 0;
    }
    if (args.size() == 3 && args[1] == QLatin1String("locker"))
        return printLocker(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("shell"))
        return shell(args[2]);
    if (args.size() == 4 && args[1] == QLatin1String("compact"))
        return compactAs(args[2], uid_t(args[3].toUInt()));
    return fail(QStringLiteral(
        "usage: lock_driver hold <db> test|none | visit <db> | locker <db> | shell <db> | compact <db> <uid>"));
}
