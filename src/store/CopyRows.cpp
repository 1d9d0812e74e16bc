/*
 * Reads and writes whole rows of Code_Info, tab_file, the category tables and test on a Library's
 * open connection, so that one library file can be copied into another. Reads go through walk,
 * countOf or the category and user readers, which turn columns into records with nullableText so
 * that Null stays apart from the empty text. Writes bind through nullableValue, so a null QString
 * is written back as Null. Single writes go through write, which takes a Library transaction and
 * commits it. RowWriter instead prepares its five statements once, on first use, and needs the
 * caller's transaction to be open already.
 */
#include "store/CopyRows.h"

#include "store/Library.h"
#include "store/sqlite/ScopedConnection.h"
#include "store/sqlite/Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace store {

namespace {

// Every query in this file is built on the QSqlDatabase returned here. A closed library gives
// NotOpen before any SQL runs.
StoreResult<QSqlDatabase> databaseOf(const Library& library)
{
    if (!library.isOpen())
        return storeError(StoreErrorKind::NotOpen, QStringLiteral("No database is open"));
    return library.connection()->database();
}

// A Null column stays a null QString (textOf would make it empty).
QString nullableText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// The reverse of nullableText, used when binding. A null QString binds as a Null QVariant, while
// an empty but non-null one binds as the empty text, so a read followed by a write keeps the two
// apart.
QVariant nullableValue(const QString& text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

// The title once more as its bytes, in a library that keeps UTF-8 (ours all do): the driver reads text through
// SQLite's UTF-16, which puts U+FFFD in place of some bytes that are no UTF-8, makes others into wrong characters,
// and says nothing.
const QString kDocumentColumns =
    QStringLiteral("SELECT Code_ID, Class_ID, SmallClass_ID, Code_Title, Code_Explain, Code_Content, Code_Update, "
                   "Code_Promulgator, Code_Provenance, Code_Author, Code_Keys, "
                   "CASE (SELECT encoding FROM pragma_encoding) WHEN 'UTF-8' THEN CAST(Code_Title AS BLOB) END "
                   "FROM Code_Info");

// Columns are read by position, so their order must match kDocumentColumns: 0 to 10 are the
// Code_Info columns and 11 is the title's bytes. The ids go through toLongLong, so a Null class or
// small-class id becomes 0.
DocumentRow documentOf(const QSqlQuery& q)
{
    DocumentRow code;
    code.Code_ID = DocumentId(nullableText(q.value(0)));
    code.Class_ID = ClassId(q.value(1).toLongLong());
    code.SmallClass_ID = SmallClassId(q.value(2).toLongLong());
    code.Code_Title = nullableText(q.value(3));
    code.Code_Explain = nullableText(q.value(4));
    code.Code_Content = nullableText(q.value(5));
    code.Code_Update = nullableText(q.value(6));
    code.Code_Promulgator = nullableText(q.value(7));
    code.Code_Provenance = nullableText(q.value(8));
    code.Code_Author = nullableText(q.value(9));
    code.Code_Keys = nullableText(q.value(10));
    // In a library that does not keep UTF-8, column 11 is Null and reads as an empty array. An
    // empty array counts as valid UTF-8, so the driver's title stays. The title is replaced only
    // when the bytes fail UTF-8 validation.
    if (const QByteArray bytes = q.value(11).toByteArray(); !bytes.isValidUtf8()) {
        // Each part that is no character becomes one U+FFFD, whatever SQLite would have made of it.
        code.Code_Title = QString::fromUtf8(bytes);
        code.titleNotText = true;
    }
    return code;
}

// The order of these columns fixes the positions fileOf reads: file_id at 0 through file_var3 at
// 10.
const QString kFileColumns = QStringLiteral("SELECT file_id, code_id, file_name, file_cont, file_size, file_date, "
                                            "file_path, file_type, file_var1, file_var2, file_var3 FROM tab_file");

// file_cont is taken as bytes without the null check that the text columns get. file_type stays
// unset when its column is Null, so insertFile can write Null back for it.
FileRow fileOf(const QSqlQuery& q)
{
    FileRow row;
    row.file_id = q.value(0).toLongLong();
    row.code_id = nullableText(q.value(1));
    row.file_name = nullableText(q.value(2));
    row.file_cont = q.value(3).toByteArray();
    row.file_size = nullableText(q.value(4));
    row.file_date = nullableText(q.value(5));
    row.file_path = nullableText(q.value(6));
    if (!q.value(7).isNull())
        row.file_type = q.value(7).toLongLong();
    row.file_var1 = nullableText(q.value(8));
    row.file_var2 = nullableText(q.value(9));
    row.file_var3 = nullableText(q.value(10));
    return row;
}

// Runs `sql` with `values` bound and hands each row to `visit`.
template <typename Row>
StoreStatus walk(Library& library, const QString& sql, const QVariantList& values, Row (*rowOf)(const QSqlQuery&),
                 const RowVisitor<Row>& visit)
{
    auto db = databaseOf(library);
    if (!db)
        return db.error();
    QSqlQuery q(db.value());
    // The query is prepared rather than run directly so that `values` can be bound by position.
    // For forEachDocumentRowIn they arrive in the order inCategories appended them.
    if (auto prepared = prepareQuery(q, sql); !prepared)
        return prepared;
    for (const QVariant& value : values)
        q.addBindValue(value);
    if (auto ran = execPrepared(q); !ran)
        return ran;
    // A failing visitor stops the walk at once and its status is returned unchanged. The rows
    // after it are never read.
    while (q.next()) {
        if (auto visited = visit(rowOf(q)); !visited)
            return visited;
    }
    return rowsEnded(q);
}

// Runs a query that yields one number, such as count(*). A query that returns no row at all is
// reported as the query's last error, not as 0.
StoreResult<qint64> countOf(Library& library, const QString& sql)
{
    auto db = databaseOf(library);
    if (!db)
        return db.error();
    QSqlQuery q(db.value());
    if (auto ran = runQuery(q, sql); !ran)
        return ran.error();
    if (!q.next())
        return sqlError(q.lastError());
    return q.value(0).toLongLong();
}

// Serves both the own Class_Info query and the foreign AClass query, so each must return four
// columns in the order id, name, colour id, icon name. The foreign query supplies NULL for the
// last two, and nullableText keeps them as null strings.
StoreResult<QList<ClassInfo>> classRows(Library& library, const QString& sql)
{
    auto db = databaseOf(library);
    if (!db)
        return db.error();
    QSqlQuery q(db.value());
    if (auto ran = runQuery(q, sql); !ran)
        return ran.error();
    QList<ClassInfo> rows;
    while (q.next())
        rows.append(ClassInfo{ClassId(q.value(0).toLongLong()), nullableText(q.value(1)), nullableText(q.value(2)),
                              nullableText(q.value(3))});
    if (auto ended = rowsEnded(q); !ended)
        return ended.error();
    return rows;
}

// Reads five columns by position: small-class id, big-class id, name, document count, icon name.
// The foreign query fills the count with 0 and the icon with NULL.
StoreResult<QList<SmallClassInfo>> smallClassRows(Library& library, const QString& sql)
{
    auto db = databaseOf(library);
    if (!db)
        return db.error();
    QSqlQuery q(db.value());
    if (auto ran = runQuery(q, sql); !ran)
        return ran.error();
    QList<SmallClassInfo> rows;
    while (q.next())
        rows.append(SmallClassInfo{SmallClassId(q.value(0).toLongLong()), ClassId(q.value(1).toLongLong()),
                                   nullableText(q.value(2)), q.value(3).toLongLong(), nullableText(q.value(4))});
    if (auto ended = rowsEnded(q); !ended)
        return ended.error();
    return rows;
}

// One write as its own savepoint: alone it commits, inside the caller's transaction it joins it.
StoreStatus write(Library& library, const QString& sql, std::initializer_list<QVariant> values)
{
    auto db = databaseOf(library);
    if (!db)
        return db.error();
    // The transaction is taken before the query runs, so the write either joins a transaction
    // already open on the library or gets one of its own. A failed query returns before commit is
    // called.
    auto transaction = library.transaction();
    if (!transaction)
        return transaction.error();
    QSqlQuery q(db.value());
    if (auto ran = runQuery(q, sql, values); !ran)
        return ran;
    return transaction->commit();
}

// Count 3 gives "?,?,?". Count 0 gives the empty text, which would leave "IN ()" in the SQL, so
// both callers of inCategories return before building any SQL when either list is empty.
QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

} // namespace

StoreResult<QList<ClassInfo>> readClassRows(Library& library)
{
    return classRows(library,
                     QStringLiteral("SELECT Class_ID, Class_Name, AutoColor_ID, Icon_Name FROM Class_Info ORDER BY "
                                    "Class_ID"));
}

StoreResult<QList<SmallClassInfo>> readSmallClassRows(Library& library)
{
    return smallClassRows(library,
                          QStringLiteral("SELECT SmallClass_ID, Class_ID, SmallClass_Name, Code_Num, Icon_Name "
                                         "FROM SmallClass_Info ORDER BY SmallClass_ID"));
}

// The foreign table has no colour or icon columns, so NULL stands in for them. Ordering by rowid
// keeps the file's own order, since these ids need not be ascending.
StoreResult<QList<ClassInfo>> readForeignClassRows(Library& library)
{
    return classRows(library, QStringLiteral("SELECT ClassID, Class, NULL, NULL FROM AClass ORDER BY rowid"));
}

// Code_Num is given as 0 because the foreign table carries no document count here.
StoreResult<QList<SmallClassInfo>> readForeignSmallClassRows(Library& library)
{
    return smallClassRows(library,
                          QStringLiteral("SELECT Nclassid, ClassID, Nclass, 0, NULL FROM ANclass ORDER BY rowid"));
}

StoreResult<qint64> countDocumentRows(Library& library)
{
    return countOf(library, QStringLiteral("SELECT count(*) FROM Code_Info"));
}

StoreResult<qint64> countFileRows(Library& library)
{
    return countOf(library, QStringLiteral("SELECT count(*) FROM tab_file"));
}

StoreStatus forEachDocumentRow(Library& library, const RowVisitor<DocumentRow>& visit)
{
    // There is no WHERE clause and there are no bound values: every row of Code_Info is visited,
    // in rowid order.
    return walk<DocumentRow>(library, kDocumentColumns + QStringLiteral(" ORDER BY rowid"), {}, documentOf, visit);
}

namespace {

// "WHERE Class_ID IN (?,...) AND SmallClass_ID IN (?,...)" with its values: only the number of marks enters
// the text, the ids are bound.
QString inCategories(const QList<ClassId>& classes, const QList<SmallClassId>& smallClasses, QVariantList& values)
{
    // Values are appended in the same order the marks appear in the text: all class ids, then all
    // small-class ids. Classes {1,2} with small classes {5} give the values 1,2,5 for "IN (?,?)
    // AND SmallClass_ID IN (?)".
    for (ClassId id : classes)
        values << id.value();
    for (SmallClassId id : smallClasses)
        values << id.value();
    return QStringLiteral(" WHERE Class_ID IN (") + placeholders(classes.size()) +
           QStringLiteral(") AND SmallClass_ID IN (") + placeholders(smallClasses.size()) + QLatin1Char(')');
}

} // namespace

StoreStatus forEachDocumentRowIn(Library& library, const QList<ClassId>& classes,
                                 const QList<SmallClassId>& smallClasses, const RowVisitor<DocumentRow>& visit)
{
    // Either list empty returns success without reading a row, so the visitor is never called.
    if (classes.isEmpty() || smallClasses.isEmpty())
        return {};
    QVariantList values;
    const QString sql =
        kDocumentColumns + inCategories(classes, smallClasses, values) + QStringLiteral(" ORDER BY rowid");
    return walk<DocumentRow>(library, sql, values, documentOf, visit);
}

// Uses the same filter and the same empty-list rule as forEachDocumentRowIn, so the count matches
// the rows a later walk with the same lists would visit.
StoreResult<qint64> countDocumentRowsIn(Library& library, const QList<ClassId>& classes,
                                        const QList<SmallClassId>& smallClasses)
{
    if (classes.isEmpty() || smallClasses.isEmpty())
        return qint64(0);
    auto db = databaseOf(library);
    if (!db)
        return db.error();
    QVariantList values;
    QSqlQuery q(db.value());
    // inCategories fills `values` while the text is built; they are bound only after the prepare
    // succeeds.
    if (auto prepared = prepareQuery(q, QStringLiteral("SELECT count(*) FROM Code_Info") +
                                            inCategories(classes, smallClasses, values));
        !prepared)
        return prepared.error();
    for (const QVariant& value : values)
        q.addBindValue(value);
    if (auto ran = execPrepared(q); !ran)
        return ran.error();
    if (!q.next())
        return sqlError(q.lastError());
    return q.value(0).toLongLong();
}

StoreStatus forEachFileRow(Library& library, FileRowScope scope, const RowVisitor<FileRow>& visit)
{
    // The Icons scope keeps rows whose file_type equals 3. Rows with a Null file_type match
    // neither scope's filter except All.
    const QString sql = scope == FileRowScope::Icons
                            ? kFileColumns + QStringLiteral(" WHERE file_type = 3 ORDER BY file_id")
                            : kFileColumns + QStringLiteral(" ORDER BY file_id");
    return walk<FileRow>(library, sql, {}, fileOf, visit);
}

StoreStatus forEachFileRowOf(Library& library, const DocumentId& codeId, const RowVisitor<FileRow>& visit)
{
    // The id is matched with '=', so rows whose code_id is Null never belong to any document here.
    return walk<FileRow>(library, kFileColumns + QStringLiteral(" WHERE code_id = ? ORDER BY file_id"), {codeId.text()},
                         fileOf, visit);
}

// The prepared queries of one RowWriter. They live as long as the writer and are built together by
// ready().
struct RowWriter::Statements
{
    explicit Statements(const QSqlDatabase& db)
        : documentTitle(db)
        , insertDocument(db)
        , insertDated(db)
        , fileExists(db)
        , insertFile(db)
    {
    }
    QSqlQuery documentTitle;
    QSqlQuery insertDocument; // Code_Update from the column's default (now)
    // The same columns as insertDocument plus Code_Update as an eleventh parameter, used when the
    // row carries its own date.
    QSqlQuery insertDated;
    // Compares with IS rather than =, so a Null bound value matches a Null column.
    QSqlQuery fileExists;
    QSqlQuery insertFile;
};

// Nothing is prepared here; preparing waits for the first call, when ready() can check for the
// caller's transaction.
RowWriter::RowWriter(Library& library)
    : m_library(library)
{
}

RowWriter::~RowWriter() = default;

// Every public method calls this first. The transaction check runs on each call, not only the
// first, so a writer used after its transaction ended is refused. The statements are kept only
// when all five prepare, so a failed prepare leaves m_statements empty and the next call tries
// again.
StoreStatus RowWriter::ready()
{
    if (!m_library.inTransaction())
        return storeError(StoreErrorKind::InvalidArgument, QStringLiteral("Rows are written inside a transaction"));
    if (m_statements)
        return {};
    auto db = databaseOf(m_library);
    if (!db)
        return db.error();
    auto statements = std::make_unique<Statements>(db.value());
    const QString documentColumns = QStringLiteral("INSERT INTO Code_Info (Code_ID, Class_ID, SmallClass_ID, "
                                                   "Code_Title, Code_Explain, Code_Content, Code_Promulgator, "
                                                   "Code_Provenance, Code_Author, Code_Keys");
    // All five prepares run while the list is being built. The loop then returns the first failure
    // in list order.
    for (const StoreStatus& prepared :
         {prepareQuery(statements->documentTitle,
                       QStringLiteral("SELECT coalesce(Code_Title, '') FROM Code_Info WHERE Code_ID = ?")),
          prepareQuery(statements->insertDocument, documentColumns + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, "
                                                                                    "?, ?, ?)")),
          prepareQuery(statements->insertDated, documentColumns + QStringLiteral(", Code_Update) VALUES (?, ?, ?, ?, "
                                                                                 "?, ?, ?, ?, ?, ?, ?)")),
          prepareQuery(statements->fileExists, QStringLiteral("SELECT 1 FROM tab_file WHERE code_id IS ? AND "
                                                              "file_name IS ? AND file_date IS ? LIMIT 1")),
          prepareQuery(statements->insertFile,
                       QStringLiteral("INSERT INTO tab_file (code_id, file_name, file_cont, file_size, file_date, "
                                      "file_path, file_type, file_var1, file_var2, file_var3) VALUES (?, ?, ?, ?, ?, "
                                      "?, ?, ?, ?, ?)"))}) {
        if (!prepared)
            return prepared;
    }
    m_statements = std::move(statements);
    return {};
}

namespace {

// Binds by position starting at 0, so `values` must follow the order of the ? marks in the
// prepared text. Positions beyond the values given are left as they were.
StoreStatus runPrepared(QSqlQuery& q, std::initializer_list<QVariant> values)
{
    int i = 0;
    for (const QVariant& value : values)
        q.bindValue(i++, value);
    return execPrepared(q);
}

// finish() releases the result after only the first row is checked, so the same prepared query can
// run again for the next row.
StoreResult<bool> anyRow(QSqlQuery& q, std::initializer_list<QVariant> values)
{
    if (auto ran = runPrepared(q, values); !ran)
        return ran.error();
    const bool found = q.next();
    q.finish();
    return found;
}

} // namespace

// coalesce in the query turns a Null title into "". A document with no title therefore reads as an
// empty string, and only a missing document gives no value.
StoreResult<std::optional<QString>> RowWriter::documentTitle(const DocumentId& codeId)
{
    if (auto prepared = ready(); !prepared)
        return prepared.error();
    QSqlQuery& q = m_statements->documentTitle;
    if (auto ran = runPrepared(q, {codeId.text()}); !ran)
        return ran.error();
    std::optional<QString> title;
    if (q.next())
        title = q.value(0).toString();
    q.finish();
    return title;
}

StoreStatus RowWriter::insertDocument(const CodeInfo& code)
{
    if (auto prepared = ready(); !prepared)
        return prepared;
    // The ten values follow the column list of both insert statements: id, class, small class,
    // then the seven text columns.
    const std::initializer_list<QVariant> values{code.Code_ID.text(),
                                                 code.Class_ID.value(),
                                                 code.SmallClass_ID.value(),
                                                 nullableValue(code.Code_Title),
                                                 nullableValue(code.Code_Explain),
                                                 nullableValue(code.Code_Content),
                                                 nullableValue(code.Code_Promulgator),
                                                 nullableValue(code.Code_Provenance),
                                                 nullableValue(code.Code_Author),
                                                 nullableValue(code.Code_Keys)};
    // An empty Code_Update, whether null or "", leaves the date to the column default. Otherwise
    // position 10 is bound first, because runPrepared binds only positions 0 to 9 for these ten
    // values.
    if (code.Code_Update.isEmpty())
        return runPrepared(m_statements->insertDocument, values);
    m_statements->insertDated.bindValue(10, code.Code_Update);
    return runPrepared(m_statements->insertDated, values);
}

StoreResult<bool> RowWriter::fileExists(const FileRow& row)
{
    if (auto prepared = ready(); !prepared)
        return prepared.error();
    // nullableValue makes null strings bind as Null, so the IS comparisons in the query match Null
    // columns.
    return anyRow(m_statements->fileExists,
                  {nullableValue(row.code_id), nullableValue(row.file_name), nullableValue(row.file_date)});
}

StoreStatus RowWriter::insertFile(const FileRow& row)
{
    if (auto prepared = ready(); !prepared)
        return prepared;
    // file_id is not bound, so the library assigns it. A null file_cont and an unset file_type go
    // in as Null; an empty but non-null file_cont goes in as bytes.
    return runPrepared(m_statements->insertFile,
                       {nullableValue(row.code_id), nullableValue(row.file_name),
                        row.file_cont.isNull() ? QVariant() : QVariant(row.file_cont), nullableValue(row.file_size),
                        nullableValue(row.file_date), nullableValue(row.file_path),
                        row.file_type ? QVariant(*row.file_type) : QVariant(), nullableValue(row.file_var1),
                        nullableValue(row.file_var2), nullableValue(row.file_var3)});
}

// The transaction is opened first because RowWriter refuses to work without one. The writer here
// prepares its statements for this single insert.
StoreStatus insertFileRow(Library& library, const FileRow& row)
{
    auto transaction = library.transaction();
    if (!transaction)
        return transaction.error();
    RowWriter writer(library);
    if (auto inserted = writer.insertFile(row); !inserted)
        return inserted;
    return transaction->commit();
}

StoreStatus addToCodeNum(Library& library, SmallClassId smallClassId, qint64 added)
{
    // The addition is done in SQL, so the count is raised from the value stored at that moment; a
    // negative `added` lowers it.
    return write(library, QStringLiteral("UPDATE SmallClass_Info SET Code_Num = Code_Num + ? WHERE SmallClass_ID = ?"),
                 {added, smallClassId.value()});
}

// Four text columns by position, each Null kept as a null QString.
StoreResult<QList<UserInfo>> readUserRows(Library& library)
{
    auto db = databaseOf(library);
    if (!db)
        return db.error();
    QSqlQuery q(db.value());
    if (auto ran =
            runQuery(q, QStringLiteral("SELECT temp_name, temp_txt, temp_show, temp_add FROM test ORDER BY rowid"));
        !ran)
        return ran.error();
    QList<UserInfo> rows;
    while (q.next())
        rows.append(UserInfo{nullableText(q.value(0)), nullableText(q.value(1)), nullableText(q.value(2)),
                             nullableText(q.value(3))});
    if (auto ended = rowsEnded(q); !ended)
        return ended.error();
    return rows;
}

StoreStatus insertUserRow(Library& library, const UserInfo& user)
{
    // Written through write, so it joins an open transaction or commits on its own.
    return write(library,
                 QStringLiteral("INSERT INTO test (temp_name, temp_txt, temp_show, temp_add) VALUES (?, ?, ?, ?)"),
                 {nullableValue(user.temp_name), nullableValue(user.temp_txt), nullableValue(user.temp_show),
                  nullableValue(user.temp_add)});
}

} // namespace store
