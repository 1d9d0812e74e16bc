#pragma once

#include "store/StoreError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

// One prepared statement on a raw SQLite handle, for the reads that go through many rows: the driver's
// QVariant per value costs more than the read itself there. Values are bound, never put in the text.
class Statement
{
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Why the statement could not be prepared, if it could not.
    StoreStatus prepared() const;
    // Binds the parameters from `first` (from 1) on in order: texts, integers and nulls.
    void bind(int first, const QVariantList& values);
    void bindText(int index, const QString& text);
    // Text already in UTF-8, bound as it is: a body with a photo is not copied once more. Empty text is text,
    // never null.
    void bindUtf8(int index, const QByteArray& utf8);
    void bindInt(int index, qint64 value);
    // True for a row, false at the end.
    StoreResult<bool> step();
    // Back to before the first row, the bound values kept.
    void reset();

    bool isNull(int column) const;
    qint64 integer(int column) const;
    QString text(int column) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
    int m_prepareCode = 0;
    QList<QByteArray> m_bound; // by index less one: what bindUtf8 gave SQLite to read, kept while it is bound
};

// A failure of SQLite's C interface on `db`, classified as sqlError classifies the driver's.
StoreError sqliteError(sqlite3* db, int code);

// The text (or blob, as UTF-8) in `column` of row `rowid` of `table`, read piece by piece straight into the
// string: a read through a statement gathers all of it in a buffer first, a photo's tens of megabytes once more.
// Inside a read of the same row, it reads what that read sees.
StoreResult<QString> readLongText(sqlite3* db, const char* table, const char* column, qint64 rowid);

} // namespace store
