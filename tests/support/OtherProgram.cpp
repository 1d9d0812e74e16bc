/*
 * The inner scope destroys the query and connection handles first, so none is left on the named
 * connection when removeDatabase drops it.
 */
#include "support/OtherProgram.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

void writeDatabase(const QString& path, const QStringList& statements)
{
    const QString name = QStringLiteral("another program");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString& sql : statements)
            QVERIFY2(q.exec(sql), qPrintable(sql));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
