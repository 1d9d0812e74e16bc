/*
 * Wraps SQLite's C interface for work that bypasses the Qt driver. A Statement owns one prepared
 * statement from construction to destruction and keeps the prepare result for prepared() to report
 * later. It is used as prepared(), then bind, then step until false, then reset to run again with
 * the same bindings. sqliteError(db, code) turns a return code into a StoreError, and readLongText
 * streams a text or blob from one row into a QString through SQLite's incremental blob reads.
 */
#include "store/sqlite/Statement.h"

#include "platform/base/LargeBuffers.h"
#include "store/sqlite/Sql.h"

#include <QStringDecoder>
#include <algorithm>
#include <sqlite3.h>

namespace store {

StoreError sqliteError(sqlite3* db, int code)
{
    // A connection that was not told of the failure (a backup's step, until the backup ends) holds no error.
    const bool told = db && sqlite3_extended_errcode(db) != SQLITE_OK;
    // When the connection holds no error, the extended code falls back to the one passed in, and
    // the message to SQLite's generic text for that code.
    const int extended = told ? sqlite3_extended_errcode(db) : code;
    const QString text = QString::fromUtf8(told ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    StoreErrorKind kind = StoreErrorKind::Sql;
    if (told && writtenPastFileSizeLimit(db, extended))
        return storeError(StoreErrorKind::FileTooLarge, text, extended);
    // The switch uses the primary part of the code the caller passed, even when the connection was
    // told of the failure.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: kind = StoreErrorKind::Busy; break;
    case SQLITE_INTERRUPT: kind = StoreErrorKind::Cancelled; break;
    default:
        // Only codes other than busy and interrupt are sorted by their message, as in sqlError.
        if (text.contains(QLatin1String("no such table")))
            kind = StoreErrorKind::MissingTable;
        else if (text.contains(QLatin1String("no such column")) || text.contains(QLatin1String("has no column")))
            kind = StoreErrorKind::MissingColumn;
        break;
    }
    return storeError(kind, text, extended);
}

StoreResult<QString> readLongText(sqlite3* db, const char* table, const char* column, qint64 rowid)
{
    sqlite3_blob* blob = nullptr;
    if (const int rc = sqlite3_blob_open(db, "main", table, column, rowid, 0, &blob); rc != SQLITE_OK) {
        // Closing a null blob handle is a no-op, so this close runs whatever open left behind.
        sqlite3_blob_close(blob);
        return sqliteError(db, rc);
    }
    const int bytes = sqlite3_blob_bytes(blob);
    // As many UTF-16 units as bytes at most; the pages are touched only as they are written.
    QString text(bytes, Qt::Uninitialized);
    base::preferLargePages(text.data(), text.size() * qsizetype(sizeof(QChar)));
    QChar* out = text.data();
    // A mark of byte order at the start stays, as QString::fromUtf8 keeps it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    // Reads go through a buffer of at most 1 MiB: a value of 3 MiB + 5 bytes takes four reads, the
    // last of them 5 bytes. The decoder keeps a multi-byte sequence cut at a piece's end and
    // finishes it with the next piece.
    QByteArray piece(std::min(bytes, 1 << 20), Qt::Uninitialized);
    for (int at = 0; at < bytes; at += int(piece.size())) {
        const int size = std::min(int(piece.size()), bytes - at);
        if (const int rc = sqlite3_blob_read(blob, piece.data(), size, at); rc != SQLITE_OK) {
            sqlite3_blob_close(blob);
            return sqliteError(db, rc);
        }
        // appendToBuffer writes UTF-16 straight after the units already decoded and returns the
        // new end, so out tracks how much of text is filled.
        out = utf8.appendToBuffer(out, QByteArrayView(piece.constData(), size));
    }
    sqlite3_blob_close(blob);
    // Decoding gives one unit per byte only for pure ASCII; any multi-byte character makes the
    // result shorter, so the unused tail is cut.
    text.truncate(out - text.constData());
    return text;
}

Statement::Statement(sqlite3* db, const QString& sql)
    : m_db(db)
{
    if (!db) {
        // Without a handle nothing is prepared, and the MISUSE code makes prepared() report
        // NotOpen.
        m_prepareCode = SQLITE_MISUSE;
        return;
    }
    const QByteArray text = sql.toUtf8();
    // The byte length is passed, so the text needs no terminator; with a null tail pointer,
    // anything after the first statement is ignored.
    m_prepareCode = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_statement, nullptr);
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

StoreStatus Statement::prepared() const
{
    if (m_prepareCode == SQLITE_OK && m_statement)
        return {};
    if (!m_db)
        return storeError(StoreErrorKind::NotOpen, QStringLiteral("No SQLite handle"));
    // SQL with nothing to run, such as empty text or only a comment, prepares with SQLITE_OK but
    // no statement; that case is reported as a plain SQLITE_ERROR.
    return sqliteError(m_db, m_prepareCode == SQLITE_OK ? SQLITE_ERROR : m_prepareCode);
}

void Statement::bind(int first, const QVariantList& values)
{
    int index = first;
    for (const QVariant& value : values) {
        // A null QVariant of any type binds NULL; a string binds as text, and anything else is
        // read as a 64-bit integer.
        if (value.isNull())
            sqlite3_bind_null(m_statement, index);
        else if (value.typeId() == QMetaType::QString)
            bindText(index, value.toString());
        else
            bindInt(index, value.toLongLong());
        ++index;
    }
}

void Statement::bindText(int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, so the local array may go
    // when this call ends.
    sqlite3_bind_text64(m_statement, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

void Statement::bindUtf8(int index, const QByteArray& utf8)
{
    // Indices start at 1, so index n is kept in slot n-1; the list grows to cover it and leaves
    // any earlier slots empty.
    if (m_bound.size() < index)
        m_bound.resize(index);
    m_bound[index - 1] = utf8;
    // With SQLITE_STATIC, SQLite reads the caller's bytes until they are rebound or the statement
    // is finalized; the array kept in m_bound shares those bytes and keeps them alive that long. A
    // null array's pointer is swapped for "", because SQLite binds NULL for a null pointer.
    sqlite3_bind_text64(m_statement, index, utf8.isNull() ? "" : utf8.constData(), sqlite3_uint64(utf8.size()),
                        SQLITE_STATIC, SQLITE_UTF8);
}

void Statement::bindInt(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement, index, value);
}

StoreResult<bool> Statement::step()
{
    // Any code other than ROW or DONE is a failure, classified from the connection's error state.
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    return sqliteError(m_db, rc);
}

void Statement::reset()
{
    // sqlite3_reset keeps the bindings; the error it may return from the last step is not looked
    // at here.
    sqlite3_reset(m_statement);
}

bool Statement::isNull(int column) const
{
    // The type is that of the current row's value, so this has meaning only after step returned
    // true.
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QString Statement::text(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    // sqlite3_column_bytes is called after sqlite3_column_text, so it counts the UTF-8 form just
    // fetched; a NULL value gives a null pointer and a null QString.
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column)) : QString();
}

} // namespace store
