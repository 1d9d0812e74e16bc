// The program's side of a library shared with other processes, for test_filelocks.
//
//   lock_driver hold  <db> test|none   opens <db> as the program does, tests it as the settings dialog's
//                                      Apply does (or not), prints "ready", then saves the title of each
//                                      line read ("saved" after each) until it is killed
//   lock_driver visit <db>             a second start of the program: opens <db> and closes it again

#include "store/Connection.h"
#include "store/DataBaseTest.h"
#include "store/Library.h"
#include "store/internal/ScopedConnection.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

using namespace store;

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
        if (const QString failed = saveTitle(id, QString::fromStdString(line)); !failed.isEmpty())
            return fail(failed);
        std::cout << "saved" << std::endl;
    }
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
    return fail(QStringLiteral("usage: lock_driver hold <db> test|none | visit <db>"));
}
