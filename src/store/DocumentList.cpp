#include "store/DocumentList.h"

#include "store/Connection.h"
#include "store/SearchIndex.h"
#include "store/Sql.h"

#include <QSqlQuery>
#include <QVariantList>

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

bool bindAll(QSqlQuery& q, const QVariantList& values)
{
    for (const QVariant& value : values)
        q.addBindValue(value);
    return true;
}

std::optional<qint64> countRows(QSqlDatabase db, const QString& where, const QVariantList& values, StoreError* error)
{
    QSqlQuery q(db);
    if (!prepareQuery(q, QStringLiteral("SELECT count(*) FROM Code_Info ") + where, {}, error) || !bindAll(q, values) ||
        !execPrepared(q, error) || !q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

// One page and the figures of the whole listing. Listings that an index answers count first; a search that
// must scan the bodies counts its matches in the same pass that finds the page, so the scan runs once.
std::optional<CodePage> listPage(const QString& where, const QVariantList& values, qint64 page, qint64 pageSize,
                                 bool countAll, bool countInPass, StoreError* error)
{
    if (pageSize < 1) {
        fail(error, StoreError::make(StoreErrorKind::InvalidArgument,
                                     QStringLiteral("The page size must be at least 1, not %1").arg(pageSize)));
        return std::nullopt;
    }
    QSqlDatabase db;
    if (!mainDatabase(&db, error))
        return std::nullopt;
    CodePage result;
    result.page = page;
    std::optional<qint64> total;
    if (!countInPass || page < 1) {
        total = countRows(db, where, values, error);
        if (!total)
            return std::nullopt;
        computePages(*total, pageSize, &result);
        if (countAll)
            result.codeTotal = *total;
        if (page < 1 || page > result.pageCount)
            return result;
    }
    QSqlQuery q(db);
    const QString sql = QString::fromLatin1(kPageSelect)
                            .arg(where, countInPass ? QStringLiteral("count(*) OVER ()") : QStringLiteral("0"));
    if (!prepareQuery(q, sql, {}, error) || !bindAll(q, values))
        return std::nullopt;
    q.addBindValue(pageSize);
    q.addBindValue((page - 1) * pageSize);
    if (!execPrepared(q, error))
        return std::nullopt;
    while (q.next()) {
        CodeListRow row;
        row.Code_ID = textOf(q.value(0));
        row.Code_Title = textOf(q.value(1));
        row.Class_ID = q.value(2).toLongLong();
        row.SmallClass_ID = q.value(3).toLongLong();
        row.Code_Keys = textOf(q.value(4));
        row.categoryText = textOf(q.value(5)) + QStringLiteral(" - ") + textOf(q.value(6));
        if (!total)
            total = q.value(7).toLongLong();
        result.rows.append(row);
    }
    if (!rowsEnded(q, error))
        return std::nullopt;
    q.finish();
    if (!total) {
        // No row on this page: on page 1 nothing matched; past the end the total needs its own count.
        total = page == 1 ? std::optional<qint64>(0) : countRows(db, where, values, error);
        if (!total)
            return std::nullopt;
    }
    computePages(*total, pageSize, &result);
    if (countAll)
        result.codeTotal = *total;
    return result;
}

QString likePattern(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('%'), QLatin1String("\\%"));
    text.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + text + QLatin1Char('%');
}

} // namespace

void computePages(qint64 count, qint64 pageSize, CodePage* page)
{
    page->recordNum = count;
    if (pageSize < 1) {
        page->pageCount = 0;
        page->pageBoxEnabled = false;
        return;
    }
    page->pageCount = count / pageSize + (count % pageSize ? 1 : 0);
    // count / pageSize rounded half to even reaches 1 exactly when count is more than half a page.
    page->pageBoxEnabled = 2 * count > pageSize;
}

std::optional<CodePage> FillCodeList(qint64 smallClassId, qint64 classId, bool all, qint64 page, qint64 pageSize,
                                     StoreError* error)
{
    if (all)
        return listPage(QString(), {}, page, pageSize, true, false, error);
    if (smallClassId != 0)
        return listPage(QStringLiteral("WHERE SmallClass_ID = ? AND Class_ID = ?"), {smallClassId, classId}, page,
                        pageSize, false, false, error);
    return listPage(QStringLiteral("WHERE Class_ID = ?"), {classId}, page, pageSize, false, false, error);
}

std::optional<CodePage> FillFindList(const SearchCriteria& criteria, qint64 page, qint64 pageSize, StoreError* error)
{
    const QString text = criteria.text;
    if (text.trimmed().isEmpty()) {
        fail(error, StoreError::make(StoreErrorKind::InvalidArgument, QStringLiteral("No search text")));
        return std::nullopt;
    }
    QStringList tests;
    QVariantList values;
    bool scansBodies = false;
    const bool inTitle = criteria.inTitle || (!criteria.inKeys && !criteria.inContent);
    auto addTextColumn = [&](const char* column) {
        if (criteria.like) {
            tests.append(QLatin1String(column) + QStringLiteral(" LIKE ? ESCAPE '\\'"));
            values.append(QVariant(likePattern(text)));
        } else {
            tests.append(QLatin1String(column) + QStringLiteral(" = ? COLLATE NOCASE"));
            values.append(text);
        }
    };
    if (inTitle)
        addTextColumn("Code_Title");
    if (criteria.inKeys)
        addTextColumn("Code_Keys");
    if (criteria.inContent) {
        QSqlDatabase db;
        if (!mainDatabase(&db, error) || !rebuildMissingShadows(db, error))
            return std::nullopt;
        scansBodies = !criteria.like || text.toUcs4().size() < 3;
        if (!criteria.like) {
            // Paragraph ends leave line breaks around the text; they are trimmed on both sides alike.
            tests.append(QStringLiteral("Code_ID IN (SELECT Code_ID FROM Code_Text WHERE "
                                        "trim(Plain_Text, char(32, 9, 10, 11, 12, 13)) = ? COLLATE NOCASE)"));
            values.append(text.trimmed());
        } else if (text.toUcs4().size() >= 3) {
            // The trigram index answers a quoted phrase as a substring search.
            tests.append(QStringLiteral("Code_ID IN (SELECT t.Code_ID FROM Code_Text t WHERE t.Text_ID IN "
                                        "(SELECT rowid FROM Code_Text_Fts WHERE Code_Text_Fts MATCH ?))"));
            const QString phrase =
                QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
            values.append(phrase);
        } else {
            // Trigrams cannot answer one or two characters: scan the plain column itself.
            tests.append(QStringLiteral("Code_ID IN (SELECT Code_ID FROM Code_Text WHERE Plain_Text LIKE ? "
                                        "ESCAPE '\\')"));
            values.append(QVariant(likePattern(text)));
        }
    }
    QString where = QStringLiteral("WHERE (") + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    if (criteria.classId != 0) {
        where += QStringLiteral(" AND Class_ID = ?");
        values.append(criteria.classId);
    }
    if (criteria.smallClassId != 0) {
        where += QStringLiteral(" AND SmallClass_ID = ?");
        values.append(criteria.smallClassId);
    }
    return listPage(where, values, page, pageSize, false, scansBodies, error);
}

} // namespace store
