/*
 * Keeps category icons as tab_file rows of FileType_Icon and reads them back. Each entry point
 * gets the database through databaseOf, which fails with NotOpen when the library has no open
 * connection. MirrorIcons writes all files in one transaction: it updates or adds icon rows by
 * file name and skips names held only by rows of other kinds. RemoveIconRow and StoredIcons delete
 * and list icon rows.
 */
#include "store/Icons.h"

#include "store/Library.h"
#include "store/Records.h"
#include "store/sqlite/ScopedConnection.h"
#include "store/sqlite/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace store {

namespace {

// Size in kilobytes with two decimals and a K: 1536 bytes gives "1.50K".
QString kiloBytes(qint64 bytes)
{
    return QString::number(static_cast<double>(bytes) / 1024.0, 'f', 2) + QLatin1Char('K');
}

StoreResult<QSqlDatabase> databaseOf(Library& library)
{
    if (!library.isOpen() || !library.connection())
        return storeError(StoreErrorKind::NotOpen, QStringLiteral("No database is open"));
    return library.connection()->database();
}

} // namespace

StoreResult<bool> IconInUse(Library& library, const QString& iconName)
{
    auto db = databaseOf(library);
    if (!db)
        return db.error();
    // Big classes are checked first; the first count above zero answers true without asking the
    // second table.
    for (const char* sql : {"SELECT count(*) FROM Class_Info WHERE Icon_Name = ? COLLATE NOCASE",
                            "SELECT count(*) FROM SmallClass_Info WHERE Icon_Name = ? COLLATE NOCASE"}) {
        QSqlQuery q(db.value());
        if (auto ran = runQuery(q, QString::fromLatin1(sql), {iconName}); !ran)
            return ran.error();
        // A count query without grouping yields one row, so no row is treated as a failure of the
        // query.
        if (!q.next())
            return sqlError(q.lastError());
        if (q.value(0).toLongLong() > 0)
            return true;
    }
    return false;
}

StoreResult<IconMirrorReport> MirrorIcons(Library& library, const QList<IconFile>& files, const QDateTime& now)
{
    auto db = databaseOf(library);
    if (!db)
        return db.error();
    auto transaction = library.transaction();
    if (!transaction)
        return transaction.error();
    IconMirrorReport report;
    // One timestamp for every row written in this run.
    const QString date = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (const IconFile& file : files) {
        QSqlQuery find(db.value());
        if (auto ran = runQuery(find,
                                QStringLiteral("SELECT file_id, file_type, file_cont FROM tab_file WHERE file_name = ? "
                                               "ORDER BY file_id"),
                                {file.fileName});
            !ran)
            return ran.error();
        // Only the first icon row by file_id counts; otherRow marks any row of another kind under
        // the same name.
        std::optional<qint64> iconRow;
        bool otherRow = false;
        bool sameContent = false;
        while (find.next()) {
            // A NULL file_type reads as 0 through toInt, so it is tested apart and counts as
            // another kind.
            if (find.value(1).toInt() == FileType_Icon && !find.value(1).isNull()) {
                if (!iconRow) {
                    iconRow = find.value(0).toLongLong();
                    sameContent = find.value(2).toByteArray() == file.content;
                }
            } else {
                otherRow = true;
            }
        }
        if (auto ended = rowsEnded(find); !ended)
            return ended.error();
        // An icon row wins over rows of other kinds: it is updated even when an attachment shares
        // its name. Equal content is skipped and not reported.
        if (iconRow) {
            if (sameContent)
                continue;
            QSqlQuery update(db.value());
            if (auto ran = runQuery(update,
                                    QStringLiteral("UPDATE tab_file SET file_cont = ?, file_size = ?, file_date = ?, "
                                                   "file_path = ? WHERE file_id = ?"),
                                    {file.content, kiloBytes(file.content.size()), date, file.path, *iconRow});
                !ran)
                return ran.error();
            report.updated.append(file.fileName);
            continue;
        }
        // The name is held only by an attachment or link, so no icon row is added beside it.
        if (otherRow) {
            report.blocked.append(file.fileName);
            continue;
        }
        QSqlQuery insert(db.value());
        // code_id is NULL, not the empty id, so adopting the empty-id attachments at a document's
        // first save does not pick up icon rows.
        if (auto ran = runQuery(insert,
                                QStringLiteral("INSERT INTO tab_file (code_id, file_name, file_cont, file_size, "
                                               "file_date, file_path, file_type) VALUES (NULL, ?, ?, ?, ?, ?, ?)"),
                                {file.fileName, file.content, kiloBytes(file.content.size()), date, file.path,
                                 static_cast<int>(FileType_Icon)});
            !ran)
            return ran.error();
        report.added.append(file.fileName);
    }
    // A failure at any file returns before this commit.
    if (auto committed = transaction.value().commit(); !committed)
        return committed.error();
    return report;
}

StoreStatus RemoveIconRow(Library& library, const QString& iconName)
{
    auto db = databaseOf(library);
    if (!db)
        return db.error();
    QSqlQuery q(db.value());
    // Matches the name exactly, unlike IconInUse, and deletes icon rows only; deleting zero rows
    // is no failure.
    return runQuery(q, QStringLiteral("DELETE FROM tab_file WHERE file_name = ? AND file_type = ?"),
                    {iconName, static_cast<int>(FileType_Icon)});
}

StoreResult<QList<StoredIcon>> StoredIcons(Library& library)
{
    auto db = databaseOf(library);
    if (!db)
        return db.error();
    QSqlQuery q(db.value());
    if (auto ran = runQuery(q,
                            QStringLiteral("SELECT file_name, file_cont FROM tab_file WHERE file_type = ? "
                                           "ORDER BY file_id"),
                            {static_cast<int>(FileType_Icon)});
        !ran)
        return ran.error();
    QList<StoredIcon> icons;
    // Rows come in file_id order.
    while (q.next())
        icons.append({textOf(q.value(0)), q.value(1).toByteArray()});
    if (auto ended = rowsEnded(q); !ended)
        return ended.error();
    return icons;
}

} // namespace store
