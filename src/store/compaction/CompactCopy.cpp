#include "store/compaction/CompactCopy.h"

#include "store/search/SearchTexts.h"
#include "store/sqlfunctions/SqlFunctions.h"
#include "store/sqlite/JobProgress.h"
#include "store/sqlite/ScopedConnection.h"
#include "store/sqlite/Sql.h"

#include <QFileInfo>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <iterator>
#include <sqlite3.h>

namespace store {

namespace {

// The full-text indexes that a compaction rebuilds when deletions left stale entries in them, and the
// tables that hold their data: those are not copied, the rebuild writes them anew.
const char* const kRebuiltIndexes[] = {"Code_Text_Fts", "Code_Text_Short"};
const char* const kIndexDataSuffixes[] = {"_data", "_idx", "_docsize"};
// What the rebuild reads and resets, copied before it; every other table is copied after it, into the pages
// that its merges of index segments set free.
const char* const kCopiedBeforeRebuild[] = {"Code_Text", "Code_Text_Stale", "Code_Text_Short_Build",
                                            "Code_Text_Fts_config", "Code_Text_Short_config"};

constexpr const char* kSourceSchema = "compact_source";

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

template <std::size_t N> bool isOneOf(const QString& name, const char* const (&names)[N])
{
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* n) { return sameName(name, QLatin1String(n)); });
}

bool isRebuiltIndexData(const QString& table)
{
    for (const char* index : kRebuiltIndexes) {
        for (const char* suffix : kIndexDataSuffixes) {
            if (sameName(table, QLatin1String(index) + QLatin1String(suffix)))
                return true;
        }
    }
    return false;
}

// Names of tables cannot be bound: they are quoted, as SQLite quotes identifiers.
QString quotedName(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

StoreResult<QVariant> valueOf(QSqlDatabase db, const QString& sql, std::initializer_list<QVariant> values = {})
{
    QSqlQuery q(db);
    if (auto ran = runQuery(q, sql, values); !ran)
        return ran.error();
    if (!q.next()) {
        if (auto ended = rowsEnded(q); !ended)
            return ended.error();
        return QVariant();
    }
    return q.value(0);
}

// The file settings that VACUUM INTO keeps, read from the library and set on the empty copy before its
// first page is written. The encoding must also match before the library can be attached to it.
StoreStatus adoptFileSettings(QSqlDatabase source, QSqlDatabase copy, qint64 bytesPerPage)
{
    const auto encoding = valueOf(source, QStringLiteral("PRAGMA encoding"));
    const auto autoVacuum = valueOf(source, QStringLiteral("PRAGMA auto_vacuum"));
    if (!encoding)
        return encoding.error();
    if (!autoVacuum)
        return autoVacuum.error();
    // Pragmas take no bound values: the texts are SQLite's own answers, checked against what it gives.
    QString encodingName = QStringLiteral("UTF-8");
    for (const char* known : {"UTF-16le", "UTF-16be"}) {
        if (encoding->toString().compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            encodingName = QLatin1String(known);
    }
    QSqlQuery q(copy);
    for (const QString& sql : {QStringLiteral("PRAGMA page_size = %1").arg(bytesPerPage),
                               QStringLiteral("PRAGMA auto_vacuum = %1").arg(autoVacuum->toInt()),
                               QStringLiteral("PRAGMA encoding = '%1'").arg(encodingName)}) {
        if (!q.exec(sql))
            return sqlError(q.lastError());
    }
    return {};
}

struct SchemaRow
{
    QString type;
    QString name;
    qint64 rootPage = 0;
    QString sql;
};

StoreResult<QList<SchemaRow>> sourceSchema(QSqlDatabase copy)
{
    QSqlQuery q(copy);
    if (auto read = runQuery(q, QStringLiteral("SELECT type, name, rootpage, sql FROM %1.sqlite_schema ORDER BY rowid")
                                    .arg(QLatin1String(kSourceSchema)));
        !read)
        return read.error();
    QList<SchemaRow> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toString()});
    if (auto ended = rowsEnded(q); !ended)
        return ended.error();
    return rows;
}

bool isStoredTable(const SchemaRow& row)
{
    return row.type == QLatin1String("table") && row.rootPage > 0;
}

// Makes the tables and indexes of the library in the copy, as VACUUM does: the statements stored in the
// library's schema, reserved names allowed. The indexes that are rebuilt are made as what they are, the
// full-text tables whose pages the rebuild writes; other virtual tables get only their stored tables now,
// like every plain table, and their entries at the end (their modules may be unknown here).
StoreStatus createSchema(QSqlDatabase copy, const QList<SchemaRow>& schema)
{
    QSqlQuery q(copy);
    auto run = [&](const QString& sql) -> StoreStatus {
        if (!q.exec(sql))
            return sqlError(q.lastError());
        return {};
    };
    for (const SchemaRow& row : schema) {
        if (row.type == QLatin1String("table") && row.rootPage == 0 && isOneOf(row.name, kRebuiltIndexes)) {
            if (auto made = run(row.sql); !made)
                return made;
        }
    }
    for (const SchemaRow& row : schema) {
        // sqlite_sequence comes with the first table that counts with AUTOINCREMENT.
        if (!isStoredTable(row) || sameName(row.name, QStringLiteral("sqlite_sequence")))
            continue;
        const auto made = valueOf(
            copy, QStringLiteral("SELECT count(*) FROM main.sqlite_schema WHERE name = ? COLLATE NOCASE"), {row.name});
        if (!made)
            return made.error();
        if (made->toLongLong() == 0) { // a rebuilt index's own tables exist already
            if (auto created = run(row.sql); !created)
                return created;
        }
    }
    for (const SchemaRow& row : schema) {
        if (row.type == QLatin1String("index") && !row.sql.isEmpty()) {
            if (auto made = run(row.sql); !made)
                return made;
        }
    }
    return {};
}

// Copies a table's rows. A plain INSERT of every column transfers the stored records as they are, as VACUUM
// does, and keeps the row ids wherever they are a key or an index refers to them; a table with neither
// would number its rows anew, so its row ids are copied as a column.
StoreStatus copyRows(QSqlDatabase copy, const QString& table)
{
    const QString name = quotedName(table);
    const QString source = QLatin1String(kSourceSchema);
    const auto indexes = valueOf(copy, QStringLiteral("SELECT count(*) FROM pragma_index_list(?, ?)"), {table, source});
    if (!indexes)
        return indexes.error();
    QSqlQuery q(copy);
    QStringList columns;
    bool keyed = indexes->toLongLong() > 0;
    if (!keyed) {
        if (auto read = runQuery(q, QStringLiteral("SELECT name, pk FROM pragma_table_info(?, ?)"), {table, source});
            !read)
            return read;
        while (q.next()) {
            columns << q.value(0).toString();
            keyed = keyed || q.value(1).toLongLong() > 0; // an INTEGER PRIMARY KEY: the row id itself
        }
        if (auto ended = rowsEnded(q); !ended)
            return ended;
    }
    // A column may take a name of the row id: one of the others still reaches it.
    QString rowId;
    for (const char* alias : {"rowid", "oid", "_rowid_"}) {
        if (rowId.isEmpty() && std::none_of(columns.begin(), columns.end(), [&](const QString& column) {
                return sameName(column, QLatin1String(alias));
            }))
            rowId = QLatin1String(alias);
    }
    QString sql;
    if (keyed || columns.isEmpty() || rowId.isEmpty()) {
        sql = QStringLiteral("INSERT INTO main.%1 SELECT * FROM %2.%1").arg(name, source);
    } else {
        QStringList quoted{rowId};
        for (const QString& column : columns)
            quoted << quotedName(column);
        sql = QStringLiteral("INSERT INTO main.%1 (%3) SELECT %3 FROM %2.%1").arg(name, source, quoted.join(u','));
    }
    if (!q.exec(sql))
        return sqlError(q.lastError());
    return {};
}

} // namespace

StoreStatus writeCopyWithRebuiltIndexes(QSqlDatabase source, const QString& sourceFile, const QString& target,
                                        qint64 bytesPerPage, qint64 pages, base::Progress& progress)
{
    auto connection = ScopedConnection::open(target, ScopedConnection::Access::ReadWrite);
    if (!connection)
        return connection.error();
    QSqlDatabase copy = connection.value()->database();
    JobProgress job(copy, progress);
    auto written = [=] { return std::min(pages, QFileInfo(target).size() / bytesPerPage); };
    job.setMeasure(written);
    if (!job.step(0, pages))
        return JobProgress::cancelledError();
    if (auto adopted = adoptFileSettings(source, copy, bytesPerPage); !adopted)
        return job.why(adopted.error());
    QSqlQuery q(copy);
    auto run = [&](const QString& sql, std::initializer_list<QVariant> values = {}) -> StoreStatus {
        if (auto ran = runQuery(q, sql, values); !ran)
            return job.why(ran.error());
        return {};
    };
    for (const char* sql : {"PRAGMA journal_mode = OFF", "PRAGMA synchronous = OFF", "PRAGMA foreign_keys = OFF",
                            "PRAGMA ignore_check_constraints = ON", "PRAGMA cache_size = -16000"}) {
        if (auto set = run(QLatin1String(sql)); !set)
            return set;
    }
    // Attached by its name, which another program may have given to another file since the library was opened.
    int moved = 0;
    if (sqlite3_file_control(sqliteHandle(source), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
        return storeError(StoreErrorKind::Replaced,
                          QStringLiteral("%1 was replaced by another file while it was compacted").arg(sourceFile));
    if (auto attached = run(QStringLiteral("ATTACH DATABASE ? AS %1").arg(QLatin1String(kSourceSchema)), {sourceFile});
        !attached)
        return attached;
    if (auto begun = run(QStringLiteral("BEGIN")); !begun)
        return begun;
    const auto schema = sourceSchema(copy);
    if (!schema)
        return job.why(schema.error());
    // VACUUM writes its schema the same way.
    if (auto writable = run(QStringLiteral("PRAGMA writable_schema = ON")); !writable)
        return writable;
    if (auto made = createSchema(copy, schema.value()); !made)
        return job.why(made.error());
    if (auto readOnly = run(QStringLiteral("PRAGMA writable_schema = OFF")); !readOnly)
        return readOnly;

    auto copyTables = [&](bool beforeRebuild) -> StoreStatus {
        for (const SchemaRow& row : schema.value()) {
            if (!isStoredTable(row) || isRebuiltIndexData(row.name) ||
                isOneOf(row.name, kCopiedBeforeRebuild) != beforeRebuild ||
                sameName(row.name, QStringLiteral("sqlite_sequence")))
                continue;
            if (!job.step(written(), pages))
                return JobProgress::cancelledError();
            // A stored table made by a virtual one when it was created holds that table's first rows.
            if (auto emptied = run(QStringLiteral("DELETE FROM main.%1").arg(quotedName(row.name))); !emptied)
                return emptied;
            if (auto copied = copyRows(copy, row.name); !copied)
                return job.why(copied.error());
        }
        return {};
    };
    if (auto copied = copyTables(true); !copied)
        return copied;
    if (!job.step(written(), pages))
        return JobProgress::cancelledError();
    if (auto purged = purgeStaleIndexEntries(copy); !purged)
        return job.why(purged.error());
    if (auto copied = copyTables(false); !copied)
        return copied;
    if (!job.step(written(), pages))
        return JobProgress::cancelledError();

    // The counters of AUTOINCREMENT as they stand, not as the copied rows would set them.
    const auto counted = valueOf(copy, QStringLiteral("SELECT count(*) FROM %1.sqlite_schema WHERE name = "
                                                      "'sqlite_sequence'")
                                           .arg(QLatin1String(kSourceSchema)));
    if (!counted)
        return job.why(counted.error());
    if (counted->toLongLong() > 0) {
        if (auto emptied = run(QStringLiteral("DELETE FROM main.sqlite_sequence")); !emptied)
            return emptied;
        if (auto copied = run(QStringLiteral("INSERT INTO main.sqlite_sequence SELECT * FROM %1.sqlite_sequence")
                                  .arg(QLatin1String(kSourceSchema)));
            !copied)
            return copied;
    }
    // Views, triggers and the other virtual tables: their entries as they are, which is what VACUUM copies.
    // Made last, so that no trigger ran while rows were copied.
    if (auto writable = run(QStringLiteral("PRAGMA writable_schema = ON")); !writable)
        return writable;
    static_assert(std::size(kRebuiltIndexes) == 2);
    if (auto entries = run(QStringLiteral("INSERT INTO main.sqlite_schema SELECT * FROM %1.sqlite_schema WHERE type "
                                          "IN ('view', 'trigger') OR (type = 'table' AND rootpage = 0 AND "
                                          "lower(name) NOT IN (lower(?), lower(?)))")
                               .arg(QLatin1String(kSourceSchema)),
                           {QLatin1String(kRebuiltIndexes[0]), QLatin1String(kRebuiltIndexes[1])});
        !entries)
        return entries;
    if (auto readOnly = run(QStringLiteral("PRAGMA writable_schema = OFF")); !readOnly)
        return readOnly;
    for (const char* setting : {"user_version", "application_id"}) {
        const auto value =
            valueOf(copy, QStringLiteral("PRAGMA %1.%2").arg(QLatin1String(kSourceSchema), QLatin1String(setting)));
        if (!value)
            return job.why(value.error());
        if (auto set = run(QStringLiteral("PRAGMA main.%1 = %2").arg(QLatin1String(setting)).arg(value->toLongLong()));
            !set)
            return set;
    }
    if (auto committed = run(QStringLiteral("COMMIT")); !committed)
        return committed;
    job.disarm();
    return run(QStringLiteral("DETACH DATABASE %1").arg(QLatin1String(kSourceSchema)));
}

} // namespace store
