#include "store/sqlite/Statement.h"

#include <sqlite3.h>

namespace store {

StoreError sqliteError(sqlite3* db, int code)
{
    // A connection that was not told of the failure (a backup's step, until the backup ends) holds no error.
    const bool told = db && sqlite3_extended_errcode(db) != SQLITE_OK;
    const int extended = told ? sqlite3_extended_errcode(db) : code;
    const QString text = QString::fromUtf8(told ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    StoreErrorKind kind = StoreErrorKind::Sql;
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: kind = StoreErrorKind::Busy; break;
    case SQLITE_INTERRUPT: kind = StoreErrorKind::Cancelled; break;
    default:
        if (text.contains(QLatin1String("no such table")))
            kind = StoreErrorKind::MissingTable;
        else if (text.contains(QLatin1String("no such column")) || text.contains(QLatin1String("has no column")))
            kind = StoreErrorKind::MissingColumn;
        break;
    }
    return storeError(kind, text, extended);
}

Statement::Statement(sqlite3* db, const QString& sql)
    : m_db(db)
{
    if (!db) {
        m_prepareCode = SQLITE_MISUSE;
        return;
    }
    const QByteArray text = sql.toUtf8();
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
    return sqliteError(m_db, m_prepareCode == SQLITE_OK ? SQLITE_ERROR : m_prepareCode);
}

void Statement::bind(int first, const QVariantList& values)
{
    int index = first;
    for (const QVariant& value : values) {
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
    sqlite3_bind_text64(m_statement, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

void Statement::bindUtf8(int index, const QByteArray& utf8)
{
    m_bound.append(utf8);
    sqlite3_bind_text64(m_statement, index, utf8.isNull() ? "" : m_bound.last().constData(),
                        sqlite3_uint64(utf8.size()), SQLITE_STATIC, SQLITE_UTF8);
}

void Statement::bindInt(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement, index, value);
}

StoreResult<bool> Statement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    return sqliteError(m_db, rc);
}

void Statement::reset()
{
    sqlite3_reset(m_statement);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QString Statement::text(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column)) : QString();
}

} // namespace store
