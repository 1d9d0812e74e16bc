/*
 * Keeps attachment rows in the SQLite table tab_file: lists them per document, reads one, searches
 * by file name, adds, replaces and deletes them, and streams a row's contents to a device. Every
 * entry point first gets the open library's database through databaseOf. The writing ones run
 * inside a library transaction and commit only after every step succeeds, returning early on the
 * first error. Metadata goes through Qt's SQL layer, while contents are read through SQLite's
 * incremental blob API on the driver's own handle, chunk by chunk.
 */
#include "store/Attachments.h"

#include "store/Library.h"
#include "store/sqlite/ScopedConnection.h"
#include "store/sqlite/Sql.h"

#include <QFile>
#include <QIODevice>
#include <QSqlDriver>
#include <QSqlQuery>

#include <limits>

#include <sqlite3.h>

namespace store {

namespace {

// The column order here is the one recordAt reads by index, so the two must change together.
const QString RecordColumns = QStringLiteral("file_id, code_id, file_name, file_size, file_date, file_path, file_type");

AttachmentRecord recordAt(const QSqlQuery& q)
{
    AttachmentRecord row;
    row.file_id = AttachmentId(q.value(0).toLongLong());
    row.code_id = textOf(q.value(1));
    row.file_name = textOf(q.value(2));
    row.file_size = textOf(q.value(3));
    row.file_date = textOf(q.value(4));
    row.file_path = textOf(q.value(5));
    // A NULL file_type leaves the record's default value in place.
    if (!q.value(6).isNull())
        row.file_type = q.value(6).toInt();
    return row;
}

// A null text would be bound as NULL, which the first save's adoption of "" would miss.
QString notNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

StoreResult<QSqlDatabase> databaseOf(const Library& library)
{
    // A closed library or a missing connection gives NotOpen before any query runs.
    if (!library.isOpen() || !library.connection())
        return storeError(StoreErrorKind::NotOpen, QStringLiteral("No database is open"));
    return library.connection()->database();
}

StoreError notFound(AttachmentId fileId)
{
    return storeError(StoreErrorKind::NotFound, QStringLiteral("No attachment %1").arg(fileId.value()));
}

// The Qt driver's own handle: blob I/O is not part of Qt's interface.
sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // A driver other than SQLite reports another type name and yields nullptr, which s_ReadFile
    // turns into NotOpen.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

StoreError sqliteFailure(sqlite3* handle)
{
    return storeError(StoreErrorKind::Sql, QString::fromUtf8(sqlite3_errmsg(handle)), sqlite3_extended_errcode(handle));
}

// A read-only blob handle, closed however the transfer ends.
class Blob
{
public:
    Blob() = default;
    Blob(const Blob&) = delete;
    Blob& operator=(const Blob&) = delete;
    ~Blob()
    {
        if (m_blob)
            sqlite3_blob_close(m_blob);
    }
    StoreStatus open(sqlite3* handle, AttachmentId fileId)
    {
        m_handle = handle;
        // Flag 0 opens the blob read-only. fileId is passed as the rowid of the tab_file row. On
        // failure the SQLite error text and extended code are returned.
        if (sqlite3_blob_open(handle, "main", "tab_file", "file_cont", fileId.value(), 0, &m_blob) != SQLITE_OK)
            return sqliteFailure(handle);
        return {};
    }
    // Meaningful only after a successful open.
    qint64 size() const { return sqlite3_blob_bytes(m_blob); }
    StoreStatus read(char* bytes, int count, int offset)
    {
        if (sqlite3_blob_read(m_blob, bytes, count, offset) != SQLITE_OK)
            return sqliteFailure(m_handle);
        return {};
    }

private:
    sqlite3* m_handle = nullptr;
    sqlite3_blob* m_blob = nullptr;
};

StoreResult<AttachmentId> insertRow(QSqlDatabase db, const NewAttachmentRecord& row, const QString& contentsPath)
{
    QFile file(contentsPath);
    QByteArray contents; // stays null (NULL in the row) for a link and for a file of 0 bytes
    if (!contentsPath.isEmpty()) {
        if (!file.open(QIODevice::ReadOnly))
            return storeError(StoreErrorKind::File, contentsPath + QStringLiteral(": ") + file.errorString());
        // The largest accepted size is std::numeric_limits<int>::max() bytes; one byte more gives
        // TooLong.
        const qint64 size = file.size();
        // A blob is addressed by 32-bit offsets.
        if (size > std::numeric_limits<int>::max())
            return storeError(StoreErrorKind::TooLong, QStringLiteral("%1 is too large to store").arg(contentsPath));
        if (size > 0) {
            // Mapping instead of reading avoids first copying the whole file into memory.
            const uchar* mapped = file.map(0, size);
            if (!mapped)
                return storeError(StoreErrorKind::File, contentsPath + QStringLiteral(": ") + file.errorString());
            // The driver binds the bytes where they are; the mapping lives until the row is written.
            contents = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size);
        }
    }
    QSqlQuery q(db);
    // Only code_id goes through notNull; the other texts are bound as they are, and the contents
    // bind as NULL when none were read.
    if (auto inserted =
            runQuery(q,
                     QStringLiteral("INSERT INTO tab_file (code_id, file_name, file_cont, file_size, "
                                    "file_date, file_path, file_type) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {notNull(row.code_id.text()), row.file_name, contents.isNull() ? QVariant() : QVariant(contents),
                      row.file_size, row.file_date, row.file_path, row.file_type});
        !inserted)
        return inserted.error();
    // The new row's file_id as SQLite assigned it.
    return AttachmentId(q.lastInsertId().toLongLong());
}

} // namespace

StoreResult<QList<AttachmentRecord>> S_list_File(Library& library, const DocumentId& codeId)
{
    const auto db = databaseOf(library);
    if (!db)
        return db.error();
    QSqlQuery q(*db);
    // Rows come in file_id order, and a null code id matches rows stored with an empty text.
    if (auto listed = runQuery(q,
                               QStringLiteral("SELECT ") + RecordColumns +
                                   QStringLiteral(" FROM tab_file WHERE code_id = ? ORDER BY file_id"),
                               {notNull(codeId.text())});
        !listed)
        return listed.error();
    QList<AttachmentRecord> rows;
    while (q.next())
        rows.append(recordAt(q));
    // Tells a failure partway through the rows apart from a normal end, so a partial list is never
    // returned as success.
    if (auto ended = rowsEnded(q); !ended)
        return ended.error();
    return rows;
}

StoreResult<AttachmentRecord> readAttachmentRecord(Library& library, AttachmentId fileId)
{
    const auto db = databaseOf(library);
    if (!db)
        return db.error();
    QSqlQuery q(*db);
    if (auto read =
            runQuery(q, QStringLiteral("SELECT ") + RecordColumns + QStringLiteral(" FROM tab_file WHERE file_id = ?"),
                     {fileId.value()});
        !read)
        return read.error();
    // No row can mean an error or an unknown id; the error is checked first, then NotFound is
    // returned.
    if (!q.next()) {
        if (auto ended = rowsEnded(q); !ended)
            return ended.error();
        return notFound(fileId);
    }
    return recordAt(q);
}

StoreResult<QList<AttachmentHit>> searchAttachments(Library& library, const QString& pattern)
{
    const auto db = databaseOf(library);
    if (!db)
        return db.error();
    QSqlQuery q(*db);
    // The pattern goes to LIKE unchanged, so the caller supplies any % or _ wildcards. The inner
    // join drops attachments whose code_id has no Code_Info row. Names sort case-insensitively,
    // with ties broken by file_id.
    if (auto searched =
            runQuery(q,
                     QStringLiteral("SELECT f.file_id, f.code_id, f.file_name, f.file_size, f.file_date, f.file_path, "
                                    "f.file_type, c.Code_Title FROM tab_file f JOIN Code_Info c "
                                    "ON f.code_id = c.Code_ID WHERE f.file_name LIKE ? "
                                    "ORDER BY f.file_name COLLATE NOCASE, f.file_id"),
                     {pattern});
        !searched)
        return searched.error();
    QList<AttachmentHit> hits;
    while (q.next())
        hits.append(AttachmentHit{recordAt(q), textOf(q.value(7))});
    if (auto ended = rowsEnded(q); !ended)
        return ended.error();
    return hits;
}

StoreResult<AttachmentId> S_SaveFile(Library& library, const NewAttachmentRecord& row, const QString& contentsPath)
{
    const auto db = databaseOf(library);
    if (!db)
        return db.error();
    auto transaction = library.transaction();
    if (!transaction)
        return transaction.error();
    // On failure the transaction is left uncommitted and the error returned.
    const auto added = insertRow(*db, row, contentsPath);
    if (!added)
        return added;
    if (auto committed = transaction->commit(); !committed)
        return committed.error();
    return added;
}

StoreResult<AttachmentId> replaceAttachment(Library& library, AttachmentId oldId, const NewAttachmentRecord& row,
                                            const QString& contentsPath)
{
    const auto db = databaseOf(library);
    if (!db)
        return db.error();
    auto transaction = library.transaction();
    if (!transaction)
        return transaction.error();
    QSqlQuery q(*db);
    if (auto removed = runQuery(q, QStringLiteral("DELETE FROM tab_file WHERE file_id = ?"), {oldId.value()}); !removed)
        return removed.error();
    // An unknown oldId deletes nothing and returns NotFound before the insert, so nothing new is
    // written. The replacement row gets a new file_id rather than oldId.
    if (q.numRowsAffected() != 1)
        return notFound(oldId);
    const auto added = insertRow(*db, row, contentsPath);
    if (!added)
        return added;
    if (auto committed = transaction->commit(); !committed)
        return committed.error();
    return added;
}

StoreStatus S_Del_File(Library& library, AttachmentId fileId)
{
    const auto db = databaseOf(library);
    if (!db)
        return db.error();
    auto transaction = library.transaction();
    if (!transaction)
        return transaction.error();
    QSqlQuery q(*db);
    if (auto removed = runQuery(q, QStringLiteral("DELETE FROM tab_file WHERE file_id = ?"), {fileId.value()});
        !removed)
        return removed;
    // Deleting an id that does not exist is not an error: the transaction commits with no change.
    return transaction->commit();
}

StoreStatus s_ReadFile(Library& library, AttachmentId fileId, QIODevice& out)
{
    const auto db = databaseOf(library);
    if (!db)
        return db.error();
    QSqlQuery q(*db);
    // typeof() reads the column's type from the row header; the contents stay on their pages.
    if (auto read =
            runQuery(q, QStringLiteral("SELECT typeof(file_cont) FROM tab_file WHERE file_id = ?"), {fileId.value()});
        !read)
        return read;
    if (!q.next()) {
        if (auto ended = rowsEnded(q); !ended)
            return ended;
        return notFound(fileId);
    }
    // A NULL file_cont, from a link or an empty file, gives success with nothing written to out.
    const bool empty = q.value(0).toString() == QLatin1String("null");
    // Releases the query before the blob is opened on the same connection.
    q.finish();
    if (empty)
        return {};

    sqlite3* handle = handleOf(*db);
    if (!handle)
        return storeError(StoreErrorKind::NotOpen, QStringLiteral("No SQLite handle"));
    Blob blob;
    if (auto opened = blob.open(handle, fileId); !opened)
        return opened;
    const qint64 size = blob.size();
    QByteArray chunk(AttachmentChunk, Qt::Uninitialized);
    // Copies at most AttachmentChunk bytes per pass through one reused buffer, so a blob of 2.5
    // chunks takes two full reads and a half one. int offsets suffice because insertRow refuses
    // files larger than int's maximum.
    for (qint64 offset = 0; offset < size;) {
        const int count = int(qMin(AttachmentChunk, size - offset));
        if (auto got = blob.read(chunk.data(), count, int(offset)); !got)
            return got;
        // A short write stops with the device's error; bytes already written stay in out.
        if (out.write(chunk.constData(), count) != count)
            return storeError(StoreErrorKind::File, out.errorString());
        offset += count;
    }
    return {};
}

} // namespace store
