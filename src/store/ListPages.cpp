/*
 * Builds one page of the document list, either from a SQL condition on Code_Info (listPage,
 * reached through listCodes) or from a list of hit ids (pageOfHits through pageRows). Both paths
 * use kPageSelect, which pages the inner select with LIMIT and OFFSET before joining the category
 * names, and rowOf, which reads its rows. computePages turns a total into page counts. listPage
 * takes that total from a separate count(*) or, with countInPass, from a window count carried on
 * each page row. Pages are numbered from 1.
 */
#include "store/DocumentList.h"

#include "store/internal/ListPages.h"
#include "store/sqlite/Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <algorithm>

namespace store {

namespace {

// The row columns, names of both categories joined in for the second column. %1 is the condition, %2 an extra
// column of the inner select.
const char* const kPageSelect = "SELECT d.Code_ID, d.Code_Title, d.Class_ID, d.SmallClass_ID, d.Code_Keys, "
                                "c.Class_Name, s.SmallClass_Name, d.Total FROM (SELECT Code_ID, Code_Title, Class_ID, "
                                "SmallClass_ID, Code_Keys, %2 AS Total FROM Code_Info %1 ORDER BY Code_ID "
                                "LIMIT ? OFFSET ?) d "
                                "LEFT JOIN Class_Info c ON c.Class_ID = d.Class_ID "
                                "LEFT JOIN SmallClass_Info s ON s.SmallClass_ID = d.SmallClass_ID "
                                "ORDER BY d.Code_ID";

// A row of kPageSelect.
CodeListRow rowOf(const QSqlQuery& q)
{
    CodeListRow row;
    row.Code_ID = DocumentId(textOf(q.value(0)));
    row.Code_Title = textOf(q.value(1));
    row.Class_ID = ClassId(q.value(2).toLongLong());
    row.SmallClass_ID = SmallClassId(q.value(3).toLongLong());
    row.Code_Keys = textOf(q.value(4));
    // Both names are joined with " - "; for example, "Tools" and "Sorting" give "Tools - Sorting".
    // The total in column 7 is left to the caller.
    row.categoryText = textOf(q.value(5)) + QStringLiteral(" - ") + textOf(q.value(6));
    return row;
}

// where is appended directly after the table name. It must be empty, or start with WHERE and use ?
// placeholders that match values in order.
StoreResult<qint64> countRows(QSqlDatabase db, const QString& where, const QVariantList& values)
{
    QSqlQuery q(db);
    if (auto prepared = prepareQuery(q, QStringLiteral("SELECT count(*) FROM Code_Info ") + where); !prepared)
        return prepared.error();
    bindValues(q, values);
    if (auto counted = execPrepared(q); !counted)
        return counted.error();
    // count(*) without GROUP BY returns one row, so a missing row is reported from lastError.
    if (!q.next())
        return sqlError(q.lastError());
    return q.value(0).toLongLong();
}

// The first row of `page`, counted from 0; none for a page below 1 or one so far out that no listing reaches it.
std::optional<qint64> firstRowOf(qint64 page, qint64 pageSize)
{
    qint64 first = 0;
    // For example, page 3 at 50 per page starts at row 100. __builtin_mul_overflow catches a (page
    // - 1) * pageSize that does not fit in qint64.
    if (page < 1 || __builtin_mul_overflow(page - 1, pageSize, &first))
        return std::nullopt;
    return first;
}

} // namespace

void bindValues(QSqlQuery& q, const QVariantList& values)
{
    for (const QVariant& value : values)
        q.addBindValue(value);
}

// countAll decides whether codeTotal is filled. countInPass asks for the total from count(*) OVER
// () in the page query itself, which saves a separate count when the page has rows.
StoreResult<CodePage> listPage(QSqlDatabase db, const QString& where, const QVariantList& values, qint64 page,
                               qint64 pageSize, bool countAll, bool countInPass)
{
    if (pageSize < 1)
        return badPageSize(pageSize);
    CodePage result;
    result.page = page;
    const std::optional<qint64> firstRow = firstRowOf(page, pageSize);
    std::optional<qint64> total;
    // A separate count runs first when the total is not to come from the page query, or when the
    // page has no first row. With that total, a page below 1, an overflowing page or a page past
    // the last one returns page counts but no rows.
    if (!countInPass || !firstRow) {
        auto counted = countRows(db, where, values);
        if (!counted)
            return counted.error();
        total = counted.value();
        computePages(*total, pageSize, &result);
        if (countAll)
            result.codeTotal = *total;
        if (!firstRow || page > result.pageCount)
            return result;
    }
    QSqlQuery q(db);
    const QString sql = QString::fromLatin1(kPageSelect)
                            .arg(where, countInPass ? QStringLiteral("count(*) OVER ()") : QStringLiteral("0"));
    if (auto prepared = prepareQuery(q, sql); !prepared)
        return prepared.error();
    bindValues(q, values);
    // LIMIT and OFFSET are bound after the condition's values because their placeholders come
    // later in the SQL.
    q.addBindValue(pageSize);
    q.addBindValue(*firstRow);
    if (auto listed = execPrepared(q); !listed)
        return listed.error();
    while (q.next()) {
        // Every row carries the same window total, so the first row's value is kept.
        if (!total)
            total = q.value(7).toLongLong();
        result.rows.append(rowOf(q));
    }
    if (auto ended = rowsEnded(q); !ended)
        return ended.error();
    // finish ends this result set before a further count may run on the same database.
    q.finish();
    if (!total) {
        // No row on this page: on page 1 nothing matched; past the end the total needs its own count.
        if (page == 1) {
            total = 0;
        } else {
            auto counted = countRows(db, where, values);
            if (!counted)
                return counted.error();
            total = counted.value();
        }
    }
    computePages(*total, pageSize, &result);
    if (countAll)
        result.codeTotal = *total;
    return result;
}

// Lists hits[first] to hits[first + count - 1] with one placeholder per id, and the caller keeps
// that range inside hits. Rows come back ordered by Code_ID, not in the order of hits, and an id
// with no row simply gives none.
StoreResult<QList<CodeListRow>> pageRows(QSqlDatabase db, const QList<DocumentId>& hits, qsizetype first,
                                         qsizetype count)
{
    QList<CodeListRow> rows;
    if (count <= 0)
        return rows;
    QStringList marks;
    QVariantList values;
    for (qsizetype i = 0; i < count; ++i) {
        marks << QStringLiteral("?");
        values << hits.at(first + i).text();
    }
    QSqlQuery q(db);
    const QString sql = QString::fromLatin1(kPageSelect)
                            .arg(QStringLiteral("WHERE Code_ID IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                 QStringLiteral("0"));
    if (auto prepared = prepareQuery(q, sql); !prepared)
        return prepared.error();
    bindValues(q, values);
    q.addBindValue(count);
    q.addBindValue(0);
    if (auto listed = execPrepared(q); !listed)
        return listed.error();
    while (q.next())
        rows.append(rowOf(q));
    if (auto ended = rowsEnded(q); !ended)
        return ended.error();
    return rows;
}

StoreError badPageSize(qint64 pageSize)
{
    return storeError(StoreErrorKind::InvalidArgument,
                      QStringLiteral("The page size must be at least 1, not %1").arg(pageSize));
}

void computePages(qint64 count, qint64 pageSize, CodePage* page)
{
    page->recordNum = count;
    // A size below 1 gives no pages instead of dividing by zero.
    if (pageSize < 1) {
        page->pageCount = 0;
        page->pageBoxEnabled = false;
        return;
    }
    // Page counts round up: 101 records at 50 per page give 2 + 1 = 3 pages, 100 give 2, and 0
    // give 0. At 50 per page, the page box is enabled from 26 records upward.
    page->pageCount = count / pageSize + (count % pageSize ? 1 : 0);
    // count / pageSize rounded half to even reaches 1 exactly when count is more than half a page.
    page->pageBoxEnabled = count > pageSize / 2;
}

// Only the All scope fills codeTotal, and no scope uses the in-pass count. The SmallClass scope
// matches both ids, so a small-class id paired with another big class lists nothing.
StoreResult<CodePage> listCodes(QSqlDatabase db, const ListScope& scope, qint64 page, qint64 pageSize)
{
    switch (scope.kind) {
    case ListScope::Kind::All: return listPage(db, QString(), {}, page, pageSize, true, false);
    case ListScope::Kind::SmallClass:
        return listPage(db, QStringLiteral("WHERE SmallClass_ID = ? AND Class_ID = ?"),
                        {scope.smallClassId.value(), scope.classId.value()}, page, pageSize, false, false);
    // BigClass falls through to the final return, which also handles any kind not listed in the
    // switch.
    case ListScope::Kind::BigClass: break;
    }
    return listPage(db, QStringLiteral("WHERE Class_ID = ?"), {scope.classId.value()}, page, pageSize, false, false);
}

// The total is the number of hits, not a database count. For example, 120 hits at 50 per page on
// page 3 start at row 100 and ask for min(50, 20) = 20 rows.
StoreResult<CodePage> pageOfHits(QSqlDatabase db, const QList<DocumentId>& hits, qint64 page, qint64 pageSize)
{
    if (pageSize < 1)
        return badPageSize(pageSize);
    CodePage result;
    result.page = page;
    computePages(hits.size(), pageSize, &result);
    const std::optional<qint64> firstRow = firstRowOf(page, pageSize);
    if (!firstRow || *firstRow >= hits.size())
        return result;
    auto rows =
        pageRows(db, hits, qsizetype(*firstRow), qsizetype(std::min<qint64>(pageSize, hits.size() - *firstRow)));
    if (!rows)
        return rows.error();
    result.rows = std::move(rows.value());
    return result;
}

} // namespace store
