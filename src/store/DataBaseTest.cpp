#include "store/DataBaseTest.h"

#include "store/internal/Schema.h"
#include "store/internal/ScopedConnection.h"
#include "store/internal/Sql.h"

#include <QSqlQuery>

namespace store {

namespace {

bool hasColumns(const QSqlDatabase& db, const QString& table, const QStringList& columns, StoreError* error)
{
    for (const QString& column : columns) {
        if (!hasColumn(db, table, column)) {
            *error =
                storeError(StoreErrorKind::MissingColumn, QStringLiteral("no such column: %1.%2").arg(table, column));
            return false;
        }
    }
    return true;
}

// Runs a query; a failure is kept in `error`.
bool run(QSqlQuery& q, const QString& sql, StoreError* error)
{
    StoreStatus ran = runQuery(q, sql);
    if (!ran)
        *error = ran.error();
    return ran.ok();
}

DataBaseTestResult runTest(const QString& path, bool report)
{
    DataBaseTestResult result;
    auto connection = ScopedConnection::open(path, ScopedConnection::Access::ReadOnly);
    if (!connection) {
        result.error = connection.error();
        return result;
    }
    const QSqlDatabase db = connection.value()->database();
    QSqlQuery q(db);
    // Reading the catalogue is the first read: a file that is not a database fails here.
    if (!run(q, QStringLiteral("SELECT count(*) FROM sqlite_master"), &result.error))
        return result;
    q.finish();

    const bool foreign = hasTable(db, QStringLiteral("article")) && hasTable(db, QStringLiteral("Aclass")) &&
                         hasTable(db, QStringLiteral("ANclass"));
    QString countSql;
    QString categorySql;
    if (foreign) {
        if (!hasColumns(db, QStringLiteral("article"),
                        {QStringLiteral("classid"), QStringLiteral("Nclassid"), QStringLiteral("title"),
                         QStringLiteral("content"), QStringLiteral("dateandtime"), QStringLiteral("writer"),
                         QStringLiteral("writefrom"), QStringLiteral("name"), QStringLiteral("Nkey")},
                        &result.error) ||
            !hasColumns(db, QStringLiteral("Aclass"), {QStringLiteral("classid"), QStringLiteral("class")},
                        &result.error) ||
            !hasColumns(db, QStringLiteral("ANclass"),
                        {QStringLiteral("Nclassid"), QStringLiteral("Nclass"), QStringLiteral("ClassID"),
                         QStringLiteral("ClassNum")},
                        &result.error))
            return result;
        countSql = QStringLiteral("SELECT count(*) FROM article a, Aclass c, ANclass n "
                                  "WHERE a.classid = c.classid AND a.Nclassid = n.Nclassid");
        categorySql = QStringLiteral("SELECT c.class, n.Nclass, n.ClassNum FROM Aclass c, ANclass n "
                                     "WHERE n.ClassID = c.classid AND n.ClassNum > 0 ORDER BY c.class, n.Nclass");
    } else {
        if (!hasTable(db, QStringLiteral("Code_Info"))) {
            result.error = storeError(StoreErrorKind::MissingTable, QStringLiteral("no such table: Code_Info"));
            return result;
        }
        if (!hasColumns(db, QStringLiteral("Code_Info"),
                        {QStringLiteral("Class_ID"), QStringLiteral("SmallClass_ID"), QStringLiteral("Code_Title"),
                         QStringLiteral("Code_Content"), QStringLiteral("Code_Explain"), QStringLiteral("Code_Update"),
                         QStringLiteral("Code_Promulgator"), QStringLiteral("Code_Provenance"),
                         QStringLiteral("Code_Author"), QStringLiteral("Code_Keys")},
                        &result.error))
            return result;
        countSql = QStringLiteral("SELECT count(*) FROM Code_Info");
        categorySql = QStringLiteral("SELECT C.Class_Name, S.SmallClass_Name, S.Code_Num FROM Class_Info C, "
                                     "SmallClass_Info S WHERE C.Class_ID = S.Class_ID AND S.Code_Num > 0 "
                                     "ORDER BY C.Class_Name, S.SmallClass_Name");
    }
    if (!run(q, countSql, &result.error) || !q.next())
        return result;
    result.total = q.value(0).toLongLong();
    q.finish();
    if (report) {
        if (!run(q, categorySql, &result.error))
            return result;
        qint64 sum = 0;
        while (q.next()) {
            const CategoryCount count{textOf(q.value(0)), textOf(q.value(1)), q.value(2).toLongLong()};
            result.categories.append(count);
            sum += count.count;
        }
        if (auto ended = rowsEnded(q); !ended) {
            result.error = ended.error();
            return result;
        }
        result.others = sum < result.total ? result.total - sum : 0;
    }
    result.kind = foreign ? DataBase_Article : DataBase_Own;
    return result;
}

} // namespace

DataBaseKind TestDataBase(const QString& path)
{
    return runTest(path, false).kind;
}

DataBaseTestResult TestDataBaseReport(const QString& path)
{
    return runTest(path, true);
}

QStringList DataBaseTestReportLines(const DataBaseTestResult& result, const DataBaseTestTexts& texts)
{
    QStringList lines{QString(), texts.Msg_TestingDataBase};
    if (result.kind == DataBase_Invalid) {
        lines << texts.Msg_ErrorOccurs << texts.Msg_ErrorNumber + QString::number(result.error.code)
              << texts.Msg_ErrorDescription + result.error.text;
        return lines;
    }
    lines << texts.Msg_DataBaseInfo << texts.Msg_RecordTotal + QString::number(result.total) << QString();
    for (const CategoryCount& count : result.categories)
        lines << count.className + QLatin1Char('-') + count.smallClassName + QStringLiteral(": ") +
                     QString::number(count.count) + texts.Str_ItemsUnit;
    if (result.others > 0)
        lines << texts.Msg_OtherRecords + QString::number(result.others) + texts.Str_ItemsUnit;
    return lines;
}

} // namespace store
