/*
 * Decides whether a file is a library of this program, a library of the foreign article schema, or
 * unusable, and can also count its documents per category. testDataBase opens the file through
 * ScopedConnection and passes the database to examine. examine first reads the catalogue, then
 * picks the schema by which tables exist, checks that schema's columns and runs its count queries.
 * checkBeforeOpening builds on this to refuse a missing file, a write-ahead log that cannot be
 * folded in, or a foreign or broken file before the program opens it. DataBaseTestReportLines
 * turns a result into report lines.
 */
#include "store/DataBaseTest.h"

#include "store/internal/DataBaseTest.h"
#include "store/internal/Schema.h"
#include "store/sqlite/FileAccess.h"
#include "store/sqlite/ScopedConnection.h"
#include "store/sqlite/Sql.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace store {

namespace {

// Stops at the first missing column, so the error names only that one, for example "no such
// column: Code_Info.Code_Keys".
StoreStatus hasColumns(const QSqlDatabase& db, const QString& table, const QStringList& columns)
{
    for (const QString& column : columns) {
        if (!hasColumn(db, table, column))
            return storeError(StoreErrorKind::MissingColumn,
                              QStringLiteral("no such column: %1.%2").arg(table, column));
    }
    return {};
}

// Fills the kind, the count and, when asked, the per-category counts of `result`.
StoreStatus examine(const QSqlDatabase& db, bool report, DataBaseTestResult& result)
{
    QSqlQuery q(db);
    // Reading the catalogue is the first read: a file that is not a database fails here.
    if (auto read = runQuery(q, QStringLiteral("SELECT count(*) FROM sqlite_master")); !read)
        return read;
    q.finish();

    // The foreign schema is chosen only when all three of its tables exist. A file lacking any one
    // of them is checked as an own library instead.
    const bool foreign = hasTable(db, QStringLiteral("article")) && hasTable(db, QStringLiteral("Aclass")) &&
                         hasTable(db, QStringLiteral("ANclass"));
    QString countSql;
    QString categorySql;
    if (foreign) {
        for (const StoreStatus& columns :
             {hasColumns(db, QStringLiteral("article"),
                         {QStringLiteral("classid"), QStringLiteral("Nclassid"), QStringLiteral("title"),
                          QStringLiteral("content"), QStringLiteral("dateandtime"), QStringLiteral("writer"),
                          QStringLiteral("writefrom"), QStringLiteral("name"), QStringLiteral("Nkey")}),
              hasColumns(db, QStringLiteral("Aclass"), {QStringLiteral("classid"), QStringLiteral("class")}),
              hasColumns(db, QStringLiteral("ANclass"),
                         {QStringLiteral("Nclassid"), QStringLiteral("Nclass"), QStringLiteral("ClassID"),
                          QStringLiteral("ClassNum")})}) {
            if (!columns)
                return columns;
        }
        // Joins each article to both category tables, so an article whose class or subclass row is
        // missing is not counted.
        countSql = QStringLiteral("SELECT count(*) FROM article a, Aclass c, ANclass n "
                                  "WHERE a.classid = c.classid AND a.Nclassid = n.Nclassid");
        // Lists only categories whose stored ClassNum is above 0. Their counts come from that
        // column, not from counting articles.
        categorySql = QStringLiteral("SELECT c.class, n.Nclass, n.ClassNum FROM Aclass c, ANclass n "
                                     "WHERE n.ClassID = c.classid AND n.ClassNum > 0 ORDER BY c.class, n.Nclass");
    } else {
        if (!hasTable(db, QStringLiteral("Code_Info")))
            return storeError(StoreErrorKind::MissingTable, QStringLiteral("no such table: Code_Info"));
        if (auto columns = hasColumns(db, QStringLiteral("Code_Info"),
                                      {QStringLiteral("Class_ID"), QStringLiteral("SmallClass_ID"),
                                       QStringLiteral("Code_Title"), QStringLiteral("Code_Content"),
                                       QStringLiteral("Code_Explain"), QStringLiteral("Code_Update"),
                                       QStringLiteral("Code_Promulgator"), QStringLiteral("Code_Provenance"),
                                       QStringLiteral("Code_Author"), QStringLiteral("Code_Keys")});
            !columns)
            return columns;
        countSql = QStringLiteral("SELECT count(*) FROM Code_Info");
        // As in the foreign branch, the per-category figures are the stored Code_Num values, and
        // small classes with 0 are left out.
        categorySql = QStringLiteral("SELECT C.Class_Name, S.SmallClass_Name, S.Code_Num FROM Class_Info C, "
                                     "SmallClass_Info S WHERE C.Class_ID = S.Class_ID AND S.Code_Num > 0 "
                                     "ORDER BY C.Class_Name, S.SmallClass_Name");
    }
    if (auto counted = runQuery(q, countSql); !counted)
        return counted;
    // A count query that yields no row is reported as the query's last error.
    if (!q.next())
        return sqlError(q.lastError());
    result.total = q.value(0).toLongLong();
    q.finish();
    if (report) {
        if (auto read = runQuery(q, categorySql); !read)
            return read;
        qint64 sum = 0;
        while (q.next()) {
            const CategoryCount count{textOf(q.value(0)), textOf(q.value(1)), q.value(2).toLongLong()};
            result.categories.append(count);
            sum += count.count;
        }
        if (auto ended = rowsEnded(q); !ended)
            return ended;
        // others is the part of the total that the listed counts do not cover, and it is never
        // negative. A total of 120 with category counts 50 and 40 gives 30; stored counts summing
        // to more than the total give 0.
        result.others = sum < result.total ? result.total - sum : 0;
    }
    // The kind is set only after every step has succeeded, so any early return leaves it for
    // testDataBase to mark as invalid.
    result.kind = foreign ? DataBase_Article : DataBase_Own;
    return {};
}

} // namespace

DataBaseTestResult testDataBase(const QString& path, bool report, ScopedConnection::Access access, int busyTimeoutMs)
{
    DataBaseTestResult result;
    auto connection = ScopedConnection::open(path, access, busyTimeoutMs);
    // A failed open returns with the error set and the kind left at DataBaseTestResult's default,
    // unlike a failed examine, which sets DataBase_Invalid explicitly.
    if (!connection) {
        result.error = connection.error();
        return result;
    }
    if (auto examined = examine(connection.value()->database(), report, result); !examined) {
        result.kind = DataBase_Invalid;
        result.error = examined.error();
    }
    return result;
}

namespace {

// How long opening waits for another program that holds the file locked.
constexpr int kLockWaitMs = 3000;

constexpr int kReadOnlyRollback = 776; // SQLITE_READONLY_ROLLBACK: a hot journal needs a writer to recover

} // namespace

StoreStatus checkBeforeOpening(const QString& path)
{
    // isFile is false both for a missing path and for a folder, so neither reaches SQLite.
    if (!QFileInfo(path).isFile())
        return storeError(StoreErrorKind::FileMissing, QStringLiteral("No database file at %1").arg(path));
    const QString file = resolvedFile(path);
    const QString folder = QFileInfo(file).absolutePath();
    // SQLite must fold a left-over log into the file and then delete it, which a locked folder forbids; a
    // reader would still write the log's index beside it.
    if (QFileInfo::exists(file + QStringLiteral("-wal")) && !mayWrite(folder))
        return storeError(StoreErrorKind::ReadOnly,
                          QStringLiteral("%1 was left with a write-ahead log when it was last used, and its folder "
                                         "%2 may not be written, so the log cannot be folded in. Allow writing in "
                                         "the folder, or copy the library to a folder you may write.")
                              .arg(path, folder));
    // The first test runs read-only. Only the hot-journal code makes it retry with write access,
    // so that SQLite can roll the journal back; every other failure stands as the first test
    // reported it.
    DataBaseTestResult tested = testDataBase(path, false, ScopedConnection::Access::ReadOnly, kLockWaitMs);
    if (tested.kind == DataBase_Invalid && tested.error.code == kReadOnlyRollback)
        tested = testDataBase(path, false, ScopedConnection::Access::ReadWrite, kLockWaitMs);
    // An own library passes. A foreign one is refused as MissingTable even though it is a valid
    // database.
    switch (tested.kind) {
    case DataBase_Own: return {};
    case DataBase_Article:
        return storeError(StoreErrorKind::MissingTable,
                          QStringLiteral("%1 is a library of another program (no table Code_Info)").arg(path));
    case DataBase_Invalid: break;
    }
    // The path is put in front of the driver's text. A busy file reads "<path> is in use by
    // another program (<text>)"; any other failure reads "<path> cannot be used as a library:
    // <text>".
    StoreError error = tested.error;
    if (error.kind == StoreErrorKind::Busy)
        error.text = QStringLiteral("%1 is in use by another program (%2)").arg(path, error.text);
    else
        error.text = QStringLiteral("%1 cannot be used as a library: %2").arg(path, error.text);
    return error;
}

DataBaseKind TestDataBase(const QString& path)
{
    // Read-only and kind only: no per-category counts are gathered.
    return testDataBase(path, false, ScopedConnection::Access::ReadOnly).kind;
}

DataBaseTestResult TestDataBaseReport(const QString& path)
{
    // Read-only, with the per-category counts and others filled in for DataBaseTestReportLines.
    return testDataBase(path, true, ScopedConnection::Access::ReadOnly);
}

QStringList DataBaseTestReportLines(const DataBaseTestResult& result, const DataBaseTestTexts& texts)
{
    // Every report starts with a blank line and then the testing heading.
    QStringList lines{QString(), texts.Msg_TestingDataBase};
    // An invalid result lists only the error heading, its code and its text, and stops there.
    if (result.kind == DataBase_Invalid) {
        lines << texts.Msg_ErrorOccurs << texts.Msg_ErrorNumber + QString::number(result.error.code)
              << texts.Msg_ErrorDescription + result.error.text;
        return lines;
    }
    lines << texts.Msg_DataBaseInfo << texts.Msg_RecordTotal + QString::number(result.total) << QString();
    // One line per category, for example "A-B: 12" followed by Str_ItemsUnit, in the name order
    // the category query returned.
    for (const CategoryCount& count : result.categories)
        lines << count.className + QLatin1Char('-') + count.smallClassName + QStringLiteral(": ") +
                     QString::number(count.count) + texts.Str_ItemsUnit;
    // The others line appears only when some of the total is not covered by the listed categories.
    if (result.others > 0)
        lines << texts.Msg_OtherRecords + QString::number(result.others) + texts.Str_ItemsUnit;
    return lines;
}

} // namespace store
