#include "store/Attachments.h"

#include "store/Connection.h"
#include "store/Sql.h"
#include "store/Transaction.h"

#include <QFile>
#include <QIODevice>
#include <QSqlDriver>
#include <QSqlQuery>

#include <limits>

#include <sqlite3.h>

namespace store {

namespace {

const QString RecordColumns = QStringLiteral("file_id, code_id, file_name, file_size, file_date, file_path, file_type");

AttachmentRecord recordAt(const QSqlQuery& q, int first = 0)
{
    AttachmentRecord row;
    row.file_id = q.value(first).toLongLong();
    row.code_id = textOf(q.value(first + 1));
    row.file_name = textOf(q.value(first + 2));
    row.file_size = textOf(q.value(first + 3));
    row.file_date = textOf(q.value(first + 4));
    row.file_path = textOf(q.value(first + 5));
    if (!q.value(first + 6).isNull())
        row.file_type = q.value(first + 6).toInt();
    return row;
}

// A null text would be bound as NULL; a document not saved yet has the empty id, which its first save adopts.
QString notNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// The Qt driver's own handle: blob I/O is not part of Qt's interface.
sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

bool sqliteFailure(sqlite3* handle, StoreError* error)
{
    return fail(error, StoreError::make(StoreErrorKind::Sql, QString::fromUtf8(sqlite3_errmsg(handle)),
                                        sqlite3_extended_errcode(handle)));
}

// A read-only blob handle, closed however the transfer ends.
class Blob
{
public:
    ~Blob()
    {
        if (m_blob)
            sqlite3_blob_close(m_blob);
    }
    bool open(sqlite3* handle, qint64 rowId, StoreError* error)
    {
        m_handle = handle;
        if (sqlite3_blob_open(handle, "main", "tab_file", "file_cont", rowId, 0, &m_blob) != SQLITE_OK)
            return sqliteFailure(handle, error);
        return true;
    }
    qint64 size() const { return sqlite3_blob_bytes(m_blob); }
    bool read(char* bytes, int count, int offset, StoreError* error)
    {
        return sqlite3_blob_read(m_blob, bytes, count, offset) == SQLITE_OK || sqliteFailure(m_handle, error);
    }

private:
    sqlite3* m_handle = nullptr;
    sqlite3_blob* m_blob = nullptr;
};

bool noHandle(StoreError* error)
{
    return fail(error, StoreError::make(StoreErrorKind::NotOpen, QStringLiteral("No SQLite handle")));
}

bool insertRow(QSqlDatabase db, const NewAttachmentRecord& row, const QString& contentsPath, qint64* fileId,
               StoreError* error)
{
    QFile file(contentsPath);
    QByteArray contents; // stays null (NULL in the row) for a link and for a file of 0 bytes
    if (!contentsPath.isEmpty()) {
        if (!file.open(QIODevice::ReadOnly))
            return fail(error, StoreError::make(StoreErrorKind::File,
                                                contentsPath + QStringLiteral(": ") + file.errorString()));
        const qint64 size = file.size();
        // A blob is addressed by 32-bit offsets.
        if (size > std::numeric_limits<int>::max())
            return fail(error, StoreError::make(StoreErrorKind::TooLong,
                                                QStringLiteral("%1 is too large to store").arg(contentsPath)));
        if (size > 0) {
            const uchar* mapped = file.map(0, size);
            if (!mapped)
                return fail(error, StoreError::make(StoreErrorKind::File,
                                                    contentsPath + QStringLiteral(": ") + file.errorString()));
            // The driver binds the bytes where they are; the mapping lives until the row is written.
            contents = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size);
        }
    }
    QSqlQuery q(db);
    if (!runQuery(q,
                  QStringLiteral("INSERT INTO tab_file (code_id, file_name, file_cont, file_size, file_date, "
                                 "file_path, file_type) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {notNull(row.code_id), row.file_name, contents.isNull() ? QVariant() : QVariant(contents),
                   row.file_size, row.file_date, row.file_path, row.file_type},
                  error))
        return false;
    if (fileId)
        *fileId = q.lastInsertId().toLongLong();
    return true;
}

} // namespace

bool S_list_File(const QString& codeId, QList<AttachmentRecord>* rows, StoreError* error)
{
    QSqlDatabase db;
    if (!mainDatabase(&db, error))
        return false;
    QSqlQuery q(db);
    if (!runQuery(q,
                  QStringLiteral("SELECT ") + RecordColumns +
                      QStringLiteral(" FROM tab_file WHERE code_id = ? "
                                     "ORDER BY file_id"),
                  {notNull(codeId)}, error))
        return false;
    rows->clear();
    while (q.next())
        rows->append(recordAt(q));
    return rowsEnded(q, error);
}

bool readAttachmentRecord(qint64 fileId, AttachmentRecord* row, StoreError* error)
{
    QSqlDatabase db;
    if (!mainDatabase(&db, error))
        return false;
    QSqlQuery q(db);
    if (!runQuery(q, QStringLiteral("SELECT ") + RecordColumns + QStringLiteral(" FROM tab_file WHERE file_id = ?"),
                  {fileId}, error))
        return false;
    if (!q.next()) {
        if (!rowsEnded(q, error))
            return false;
        return fail(error, StoreError::make(StoreErrorKind::NotFound, QStringLiteral("No attachment %1").arg(fileId)));
    }
    *row = recordAt(q);
    return true;
}

bool searchAttachments(const QString& pattern, QList<AttachmentHit>* hits, StoreError* error)
{
    QSqlDatabase db;
    if (!mainDatabase(&db, error))
        return false;
    QSqlQuery q(db);
    if (!runQuery(q,
                  QStringLiteral("SELECT f.file_id, f.code_id, f.file_name, f.file_size, f.file_date, f.file_path, "
                                 "f.file_type, c.Code_Title FROM tab_file f JOIN Code_Info c ON f.code_id = c.Code_ID "
                                 "WHERE f.file_name LIKE ? ORDER BY f.file_name COLLATE NOCASE, f.file_id"),
                  {pattern}, error))
        return false;
    hits->clear();
    while (q.next())
        hits->append(AttachmentHit{recordAt(q), textOf(q.value(7))});
    return rowsEnded(q, error);
}

bool S_SaveFile(const NewAttachmentRecord& row, const QString& contentsPath, qint64* fileId, StoreError* error)
{
    MainTransaction transaction(error);
    if (!transaction.isOpen())
        return false;
    return insertRow(transaction.database(), row, contentsPath, fileId, error) && transaction.commit(error);
}

bool replaceAttachment(qint64 oldId, const NewAttachmentRecord& row, const QString& contentsPath, qint64* fileId,
                       StoreError* error)
{
    MainTransaction transaction(error);
    if (!transaction.isOpen())
        return false;
    QSqlQuery q(transaction.database());
    if (!runQuery(q, QStringLiteral("DELETE FROM tab_file WHERE file_id = ?"), {oldId}, error))
        return false;
    if (q.numRowsAffected() != 1)
        return fail(error, StoreError::make(StoreErrorKind::NotFound, QStringLiteral("No attachment %1").arg(oldId)));
    return insertRow(transaction.database(), row, contentsPath, fileId, error) && transaction.commit(error);
}

bool S_Del_File(qint64 fileId, StoreError* error)
{
    MainTransaction transaction(error);
    if (!transaction.isOpen())
        return false;
    QSqlQuery q(transaction.database());
    return runQuery(q, QStringLiteral("DELETE FROM tab_file WHERE file_id = ?"), {fileId}, error) &&
           transaction.commit(error);
}

bool s_ReadFile(qint64 fileId, QIODevice& out, StoreError* error)
{
    QSqlDatabase db;
    if (!mainDatabase(&db, error))
        return false;
    QSqlQuery q(db);
    // typeof() reads the column's type from the row header; the contents stay on their pages.
    if (!runQuery(q, QStringLiteral("SELECT typeof(file_cont) FROM tab_file WHERE file_id = ?"), {fileId}, error))
        return false;
    if (!q.next()) {
        if (!rowsEnded(q, error))
            return false;
        return fail(error, StoreError::make(StoreErrorKind::NotFound, QStringLiteral("No attachment %1").arg(fileId)));
    }
    const bool empty = q.value(0).toString() == QLatin1String("null");
    q.finish();
    if (empty)
        return true;

    sqlite3* handle = handleOf(db);
    if (!handle)
        return noHandle(error);
    Blob blob;
    if (!blob.open(handle, fileId, error))
        return false;
    const qint64 size = blob.size();
    QByteArray chunk(AttachmentChunk, Qt::Uninitialized);
    for (qint64 offset = 0; offset < size;) {
        const int count = int(qMin(AttachmentChunk, size - offset));
        if (!blob.read(chunk.data(), count, int(offset), error))
            return false;
        if (out.write(chunk.constData(), count) != count)
            return fail(error, StoreError::make(StoreErrorKind::File, out.errorString()));
        offset += count;
    }
    return true;
}

} // namespace store
