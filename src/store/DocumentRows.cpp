#include "store/Documents.h"

#include "store/Lookups.h"
#include "store/NodeKey.h"
#include "store/internal/DocumentRows.h"
#include "store/search/SearchTexts.h"
#include "store/sqlfunctions/SqlFunctions.h"
#include "store/sqlite/Sql.h"
#include "store/sqlite/Statement.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace store {

namespace {

const QString kIdFormat = QStringLiteral("yyyyMMddHHmmss");

// The time an id of our own form stands for; invalid for any other id. Read as UTC: ids are counted
// second by second, and local time would skip or repeat an hour at the clock changes.
QDateTime timeOfId(const QString& id)
{
    if (id.size() != 14)
        return {};
    for (const QChar c : id) {
        if (c < u'0' || c > u'9')
            return {};
    }
    const QDate date = QDate::fromString(id.left(8), QStringLiteral("yyyyMMdd"));
    const QTime time = QTime::fromString(id.mid(8), QStringLiteral("HHmmss"));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

StoreResult<QString> readIdMark(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (auto read = runQuery(q, QStringLiteral("SELECT Highest_ID FROM Code_ID_Issued")); !read)
        return read.error();
    return q.next() ? textOf(q.value(0)) : QString();
}

// How far past the clock an id still moves the mark. Ids are local time, so a file written in another time
// zone may run a day ahead; an id further on comes from a clock set wrong. Such an id keeps its document,
// and new ids step round it, but the mark does not follow it: every later id would be pushed past it, up
// to the last second that 14 digits hold.
constexpr qint64 kAheadOfClockSecs = 2 * 24 * 60 * 60;

QString latestMarkableId(const QDateTime& now)
{
    const QString id = timeOfId(NewCodeId(now)).addSecs(kAheadOfClockSecs).toString(kIdFormat);
    return id.size() == 14 ? id : QStringLiteral("99991231235959");
}

// The highest id of our form among the documents, up to `limit`; "" when there is none.
StoreResult<QString> highestDocumentId(QSqlDatabase db, const QString& limit)
{
    QSqlQuery q(db);
    if (auto read = runQuery(q,
                             QStringLiteral("SELECT Code_ID FROM Code_Info WHERE length(Code_ID) = 14 AND Code_ID <= ? "
                                            "ORDER BY Code_ID DESC"),
                             {limit});
        !read)
        return read.error();
    QString highest;
    while (highest.isEmpty() && q.next()) {
        const QString id = textOf(q.value(0));
        if (timeOfId(id).isValid())
            highest = id;
    }
    if (auto ended = rowsEnded(q); !ended)
        return ended.error();
    return highest;
}

// The mark as it should stand. Earlier versions let it follow any id, so it may sit on an outlier: then
// the ids up to the clock may have been issued, and those of the documents below the limit were.
StoreResult<QString> currentIdMark(QSqlDatabase db, const QDateTime& now)
{
    const auto mark = readIdMark(db);
    if (!mark)
        return mark.error();
    const QString limit = latestMarkableId(now);
    if (mark.value() <= limit)
        return mark.value();
    const auto highest = highestDocumentId(db, limit);
    if (!highest)
        return highest.error();
    return std::max(highest.value(), NewCodeId(now));
}

// Raises the mark to `id` (when of our form and not beyond the limit), and puts an outlying mark right.
StoreStatus raiseIdMark(QSqlDatabase db, const QString& id, const QDateTime& now)
{
    const auto mark = currentIdMark(db, now);
    if (!mark)
        return mark.error();
    QString wanted = mark.value();
    if (timeOfId(id).isValid() && id <= latestMarkableId(now))
        wanted = std::max(wanted, id);
    QSqlQuery q(db);
    return runQuery(q, QStringLiteral("UPDATE Code_ID_Issued SET Highest_ID = ? WHERE Highest_ID <> ?"),
                    {wanted, wanted});
}

} // namespace

StoreResult<DocumentId> nextFreeCodeId(QSqlDatabase db, const QDateTime& now)
{
    const auto mark = currentIdMark(db, now);
    if (!mark)
        return mark.error();
    QDateTime when = timeOfId(NewCodeId(now));
    if (const QDateTime issued = timeOfId(mark.value()); issued.isValid() && issued >= when)
        when = issued.addSecs(1);
    QSqlQuery q(db);
    if (auto prepared = prepareQuery(q, QStringLiteral("SELECT 1 FROM Code_Info WHERE Code_ID = ?")); !prepared)
        return prepared.error();
    for (;; when = when.addSecs(1)) {
        const QString candidate = when.toString(kIdFormat);
        if (candidate.size() != 14)
            return storeError(StoreErrorKind::InvalidArgument,
                              QStringLiteral("No document id is left after %1").arg(mark.value()));
        q.bindValue(0, candidate);
        if (auto asked = execPrepared(q); !asked)
            return asked.error();
        if (!q.next())
            return DocumentId(candidate);
    }
}

StoreStatus raiseIdMarkToDocuments(QSqlDatabase db, const QDateTime& now)
{
    const auto highest = highestDocumentId(db, latestMarkableId(now));
    if (!highest)
        return highest.error();
    return raiseIdMark(db, highest.value(), now);
}

StoreResult<SmallClassCaption> readSmallClassCaption(QSqlDatabase db, SmallClassId smallClassId)
{
    QSqlQuery q(db);
    if (auto read = runQuery(q,
                             QStringLiteral("SELECT SmallClass_Name, Code_Num FROM SmallClass_Info "
                                            "WHERE SmallClass_ID = ?"),
                             {smallClassId.value()});
        !read)
        return read.error();
    if (!q.next())
        return storeError(StoreErrorKind::NotFound, QStringLiteral("No small class %1").arg(smallClassId.value()));
    return SmallClassCaption{smallClassId, smallClassCaption(textOf(q.value(0)), q.value(1).toLongLong())};
}

namespace {

// Code_Update falls back to the column's default (now) when the caller has none.
QString insertSql(const CodeInfo& code)
{
    return code.Code_Update.isEmpty()
               ? QStringLiteral("INSERT INTO Code_Info (Code_ID, Class_ID, SmallClass_ID, Code_Title, "
                                "Code_Explain, Code_Content, Code_Promulgator, Code_Provenance, "
                                "Code_Author, Code_Keys) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
               : QStringLiteral("INSERT INTO Code_Info (Code_ID, Class_ID, SmallClass_ID, Code_Title, "
                                "Code_Explain, Code_Content, Code_Promulgator, Code_Provenance, "
                                "Code_Author, Code_Keys, Code_Update) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
}

} // namespace

StoreStatus insertCodeRow(QSqlDatabase db, const CodeInfo& code, const QDateTime& now)
{
    QSqlQuery q(db);
    const QString sql = insertSql(code);
    if (auto prepared =
            prepareQuery(q, sql,
                         {code.Code_ID.text(), code.Class_ID.value(), code.SmallClass_ID.value(), code.Code_Title,
                          code.Code_Explain, code.Code_Content.isNull() ? QVariant() : QVariant(code.Code_Content),
                          code.Code_Promulgator, code.Code_Provenance, code.Code_Author, code.Code_Keys});
        !prepared)
        return prepared;
    if (!code.Code_Update.isEmpty())
        q.addBindValue(code.Code_Update);
    if (auto inserted = execPrepared(q); !inserted)
        return inserted;
    if (auto marked = raiseIdMark(db, code.Code_ID.text(), now); !marked)
        return marked;
    return writeShadow(db, code.Code_ID.text(), code.Code_Content);
}

StoreStatus insertCodeRow(QSqlDatabase db, const CodeInfo& code, const QDateTime& now, const QByteArray& body)
{
    // SQLite's own interface takes the body as the UTF-8 it is; the driver would have it widened and translated
    // back, a body with a photo twice more in memory.
    Statement q(sqliteHandle(db), insertSql(code));
    if (auto ready = q.prepared(); !ready)
        return ready;
    q.bind(1, {code.Code_ID.text(), code.Class_ID.value(), code.SmallClass_ID.value(), code.Code_Title,
               code.Code_Explain});
    q.bindUtf8(6, body);
    q.bind(7, {code.Code_Promulgator, code.Code_Provenance, code.Code_Author, code.Code_Keys});
    if (!code.Code_Update.isEmpty())
        q.bindText(11, code.Code_Update);
    if (auto inserted = q.step(); !inserted)
        return inserted.error();
    if (auto marked = raiseIdMark(db, code.Code_ID.text(), now); !marked)
        return marked;
    return writeShadow(db, code.Code_ID.text(), QByteArrayView(body));
}

} // namespace store
