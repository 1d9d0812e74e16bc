#include "store/Schema.h"

#include "store/FreeFileName.h"
#include "store/internal/DocumentRows.h"
#include "store/internal/Schema.h"
#include "store/sqlite/ScopedConnection.h"
#include "store/sqlite/Sql.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <iterator>

namespace store {

namespace {

// Widths are kept only where a person types the text; ids and counts are 64-bit INTEGERs. Names compare
// without regard to case, as they always have.
const char* const kTables[] = {
    "CREATE TABLE Code_Info ("
    "Code_ID TEXT NOT NULL PRIMARY KEY CHECK (length(Code_ID) <= 30),"
    "Class_ID INTEGER NOT NULL DEFAULT 1,"
    "SmallClass_ID INTEGER NOT NULL DEFAULT 1,"
    "Code_Title TEXT NOT NULL CHECK (length(Code_Title) <= 50),"
    "Code_Explain TEXT,"
    "Code_Content TEXT NULL,"
    "Code_Update TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')),"
    "Code_Promulgator TEXT,"
    "Code_Provenance TEXT,"
    "Code_Author TEXT NULL,"
    "Code_Keys TEXT NULL CHECK (length(Code_Keys) <= 100))",

    "CREATE TABLE Class_Info ("
    "Class_ID INTEGER PRIMARY KEY AUTOINCREMENT,"
    "Class_Name TEXT NOT NULL COLLATE NOCASE UNIQUE CHECK (length(Class_Name) <= 50),"
    "AutoColor_ID TEXT,"
    "Icon_Name TEXT CHECK (length(Icon_Name) <= 20))",

    "CREATE TABLE SmallClass_Info ("
    "SmallClass_ID INTEGER PRIMARY KEY AUTOINCREMENT,"
    "Class_ID INTEGER NOT NULL DEFAULT 1,"
    "SmallClass_Name TEXT NOT NULL COLLATE NOCASE CHECK (length(SmallClass_Name) <= 50),"
    "Code_Num INTEGER NOT NULL DEFAULT 0,"
    "Icon_Name TEXT CHECK (length(Icon_Name) <= 20),"
    "UNIQUE (Class_ID, SmallClass_Name))",

    // temp_add holds a password hash string, longer than the old enciphered text.
    "CREATE TABLE test ("
    "temp_name TEXT CHECK (length(temp_name) <= 50),"
    "temp_txt TEXT CHECK (length(temp_txt) <= 50),"
    "temp_show TEXT CHECK (length(temp_show) <= 50),"
    "temp_add TEXT CHECK (length(temp_add) <= 255))",

    // Attachment names and paths are never refused for their length.
    "CREATE TABLE tab_file ("
    "file_id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "code_id TEXT,"
    "file_name TEXT,"
    "file_cont BLOB,"
    "file_size TEXT,"
    "file_date TEXT,"
    "file_path TEXT,"
    "file_type INTEGER,"
    "file_var1 TEXT,"
    "file_var2 TEXT,"
    "file_var3 TEXT)",
};

const char* const kTestTable = kTables[3];

const char* const kSearchSupport[] = {
    // Covering indexes: a page of a category, its count and a title scan read no document body.
    "CREATE INDEX IF NOT EXISTS Code_Info_BySmallClass ON Code_Info (SmallClass_ID, Class_ID, Code_ID, Code_Title, "
    "Code_Keys)",
    "CREATE INDEX IF NOT EXISTS Code_Info_ByClass ON Code_Info (Class_ID, Code_ID, SmallClass_ID, Code_Title, "
    "Code_Keys)",
    "CREATE INDEX IF NOT EXISTS Code_Info_List ON Code_Info (Code_ID, Code_Title, Code_Keys, Class_ID, "
    "SmallClass_ID)",
    "CREATE INDEX IF NOT EXISTS tab_file_code ON tab_file (code_id)",
    // The body as the reader sees it, written with the body. An explicit integer key survives VACUUM and,
    // never reused, cannot be confused with an index entry left by a category deletion.
    "CREATE TABLE IF NOT EXISTS Code_Text ("
    "Text_ID INTEGER PRIMARY KEY AUTOINCREMENT,"
    "Code_ID TEXT NOT NULL UNIQUE,"
    "Plain_Text TEXT NOT NULL DEFAULT '')",
    "CREATE VIRTUAL TABLE IF NOT EXISTS Code_Text_Fts USING fts5(Plain_Text, content='Code_Text', "
    "content_rowid='Text_ID', tokenize='trigram')",
    "CREATE TRIGGER IF NOT EXISTS Code_Text_ai AFTER INSERT ON Code_Text BEGIN "
    "INSERT INTO Code_Text_Fts (rowid, Plain_Text) VALUES (new.Text_ID, new.Plain_Text); END",
    // Shadows listed here leave their index entries behind (a category deletion would otherwise spend most
    // of its time re-reading bodies); searches join through Code_Text, and compaction rebuilds the index.
    "CREATE TABLE IF NOT EXISTS Code_Text_Stale (Text_ID INTEGER PRIMARY KEY)",
    "CREATE TRIGGER IF NOT EXISTS Code_Text_ad AFTER DELETE ON Code_Text "
    "WHEN old.Text_ID NOT IN (SELECT Text_ID FROM Code_Text_Stale) BEGIN "
    "INSERT INTO Code_Text_Fts (Code_Text_Fts, rowid, Plain_Text) VALUES ('delete', old.Text_ID, old.Plain_Text); "
    "END",
    "CREATE TRIGGER IF NOT EXISTS Code_Text_au AFTER UPDATE ON Code_Text BEGIN "
    "INSERT INTO Code_Text_Fts (Code_Text_Fts, rowid, Plain_Text) VALUES ('delete', old.Text_ID, old.Plain_Text); "
    "INSERT INTO Code_Text_Fts (rowid, Plain_Text) VALUES (new.Text_ID, new.Plain_Text); END",
    // Whoever deletes or rewrites a body, the stale shadow goes; the search-text job rebuilds missing ones.
    "CREATE TRIGGER IF NOT EXISTS Code_Info_ad AFTER DELETE ON Code_Info BEGIN "
    "DELETE FROM Code_Text WHERE Code_ID = old.Code_ID; END",
    "CREATE TRIGGER IF NOT EXISTS Code_Info_au AFTER UPDATE OF Code_Content, Code_ID ON Code_Info BEGIN "
    "DELETE FROM Code_Text WHERE Code_ID = old.Code_ID; END",
    // Body terms of one or two characters: every character and pair of the folded text is a token, and a
    // document list per token is all a search reads.
    "CREATE VIRTUAL TABLE IF NOT EXISTS Code_Text_Short USING fts5(Plain_Text, content='Code_Text', "
    "content_rowid='Text_ID', tokenize='ravelo_short', detail='none', columnsize=0)",
    // The shadows from before the short index existed, Done < Text_ID <= Last, until its build job has read
    // them; new ones get higher ids. The index must see neither a deletion nor an update of a shadow it has not
    // read yet.
    "CREATE TABLE IF NOT EXISTS Code_Text_Short_Build (Done INTEGER NOT NULL, Last INTEGER NOT NULL)",
    "CREATE TRIGGER IF NOT EXISTS Code_Text_Short_ai AFTER INSERT ON Code_Text BEGIN "
    "INSERT INTO Code_Text_Short (rowid, Plain_Text) VALUES (new.Text_ID, new.Plain_Text); END",
    "CREATE TRIGGER IF NOT EXISTS Code_Text_Short_ad AFTER DELETE ON Code_Text BEGIN "
    "INSERT INTO Code_Text_Short (Code_Text_Short, rowid, Plain_Text) SELECT 'delete', old.Text_ID, old.Plain_Text "
    "WHERE old.Text_ID NOT IN (SELECT Text_ID FROM Code_Text_Stale) AND NOT EXISTS (SELECT 1 FROM "
    "Code_Text_Short_Build WHERE old.Text_ID > Done AND old.Text_ID <= Last); END",
    "CREATE TRIGGER IF NOT EXISTS Code_Text_Short_au AFTER UPDATE ON Code_Text BEGIN "
    "INSERT INTO Code_Text_Short (Code_Text_Short, rowid, Plain_Text) SELECT 'delete', old.Text_ID, old.Plain_Text "
    "WHERE NOT EXISTS (SELECT 1 FROM Code_Text_Short_Build WHERE old.Text_ID > Done AND old.Text_ID <= Last); "
    "INSERT INTO Code_Text_Short (rowid, Plain_Text) SELECT new.Text_ID, new.Plain_Text "
    "WHERE NOT EXISTS (SELECT 1 FROM Code_Text_Short_Build WHERE new.Text_ID > Done AND new.Text_ID <= Last); END",
};

// The highest document id issued in the file, outliers far past the clock left out (see nextFreeCodeId):
// one row.
const char* const kIdMark[] = {
    "CREATE TABLE Code_ID_Issued (Only INTEGER PRIMARY KEY CHECK (Only = 1), Highest_ID TEXT NOT NULL DEFAULT '')",
    "INSERT INTO Code_ID_Issued (Only) VALUES (1)",
};

StoreStatus runAll(QSqlDatabase db, const char* const* statements, int count)
{
    QSqlQuery q(db);
    for (int i = 0; i < count; ++i) {
        if (!q.exec(QString::fromLatin1(statements[i])))
            return sqlError(q.lastError());
    }
    return {};
}

StoreStatus insertDefaultUser(QSqlDatabase db)
{
    QSqlQuery q(db);
    return runQuery(q, QStringLiteral("INSERT INTO test (temp_name, temp_txt) VALUES (?, ?)"),
                    {QStringLiteral("Ravelo"), QStringLiteral("Home.ico")});
}

// The few steps that build a file work outside any library, in a transaction of their own.
StoreStatus inTransaction(QSqlDatabase db, const std::function<StoreStatus()>& work)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return sqlError(q.lastError());
    StoreStatus done = work();
    if (done && !q.exec(QStringLiteral("COMMIT")))
        done = sqlError(q.lastError());
    if (!done)
        q.exec(QStringLiteral("ROLLBACK"));
    return done;
}

} // namespace

bool hasTable(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery q(db);
    if (!runQuery(q, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                  {table}))
        return false;
    return q.next();
}

bool hasColumn(const QSqlDatabase& db, const QString& table, const QString& column)
{
    // PRAGMA takes no bound table name; the names here are our own constants.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(QString(table).replace(QLatin1Char('"'), QString()))))
        return false;
    while (q.next()) {
        if (q.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

StoreStatus ensureSearchSupport(QSqlDatabase db)
{
    if (hasTable(db, QStringLiteral("Code_Text")) && hasTable(db, QStringLiteral("Code_Text_Fts")) &&
        hasTable(db, QStringLiteral("Code_Text_Stale")) && hasTable(db, QStringLiteral("tab_file")) &&
        hasTable(db, QStringLiteral("Code_Text_Short")) && hasTable(db, QStringLiteral("Code_Text_Short_Build")))
        return {};
    // Shadows that exist before the short index does are left to its build job.
    const bool markUnindexed = !hasTable(db, QStringLiteral("Code_Text_Short"));
    return inTransaction(db, [&]() -> StoreStatus {
        if (!hasTable(db, QStringLiteral("Code_Text_Stale"))) {
            QSqlQuery drop(db);
            if (!drop.exec(QStringLiteral("DROP TRIGGER IF EXISTS Code_Text_ad")))
                return sqlError(drop.lastError());
        }
        const int count = int(sizeof(kSearchSupport) / sizeof(kSearchSupport[0]));
        // tab_file's index needs the table; a file without it is reported when it is used.
        for (int i = 0; i < count; ++i) {
            const QString sql = QString::fromLatin1(kSearchSupport[i]);
            if (sql.contains(QLatin1String("ON tab_file")) && !hasTable(db, QStringLiteral("tab_file")))
                continue;
            QSqlQuery q(db);
            if (!q.exec(sql))
                return sqlError(q.lastError());
        }
        if (markUnindexed) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("INSERT INTO Code_Text_Short_Build (Done, Last) SELECT 0, max(Text_ID) FROM "
                                       "Code_Text HAVING max(Text_ID) IS NOT NULL")))
                return sqlError(q.lastError());
        }
        return {};
    });
}

StoreStatus ensureIdMark(QSqlDatabase db, const QDateTime& now)
{
    if (hasTable(db, QStringLiteral("Code_ID_Issued")))
        return {};
    return inTransaction(db, [&]() -> StoreStatus {
        if (auto made = runAll(db, kIdMark, int(std::size(kIdMark))); !made)
            return made;
        return raiseIdMarkToDocuments(db, now);
    });
}

StoreStatus CreateTables(const QString& path)
{
    auto connection = ScopedConnection::open(path, ScopedConnection::Access::ReadWrite);
    if (!connection)
        return connection.error();
    QSqlDatabase db = connection.value()->database();
    return inTransaction(db, [&]() -> StoreStatus {
        if (auto made = runAll(db, kTables, int(sizeof(kTables) / sizeof(kTables[0]))); !made)
            return made;
        if (auto made = runAll(db, kSearchSupport, int(sizeof(kSearchSupport) / sizeof(kSearchSupport[0]))); !made)
            return made;
        return runAll(db, kIdMark, int(std::size(kIdMark)));
    });
}

StoreResult<QString> NewDataBase(const QString& wanted)
{
    if (wanted.isEmpty())
        return storeError(StoreErrorKind::InvalidArgument, QStringLiteral("No database path"));
    const std::optional<QString> free = GetFreeFileName(wanted);
    if (!free)
        return storeError(StoreErrorKind::InvalidArgument, QStringLiteral("No free file name for %1").arg(wanted));
    const QString path = *free;
    if (!QFileInfo(QFileInfo(path).path()).isDir())
        return storeError(StoreErrorKind::File, QStringLiteral("The folder of %1 does not exist").arg(path));
    {
        // Create the file exclusively so that nothing of another program is overwritten.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return storeError(StoreErrorKind::File,
                              QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()));
    }
    if (auto created = CreateTables(path); !created) {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        return created.error();
    }
    return path;
}

StoreStatus AddDefaultUser(const QString& path)
{
    auto connection = ScopedConnection::open(path, ScopedConnection::Access::ReadWrite);
    if (!connection)
        return connection.error();
    return insertDefaultUser(connection.value()->database());
}

StoreStatus createTestTable(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(QString::fromLatin1(kTestTable)))
        return sqlError(q.lastError());
    return insertDefaultUser(db);
}

} // namespace store
