#include "store/DocumentList.h"

#include "store/Connection.h"
#include "store/Library.h"
#include "store/internal/JobProgress.h"
#include "store/internal/SearchIndex.h"
#include "store/internal/Sql.h"

#include <QSqlError>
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

void bindAll(QSqlQuery& q, const QVariantList& values)
{
    for (const QVariant& value : values)
        q.addBindValue(value);
}

StoreResult<qint64> countRows(QSqlDatabase db, const QString& where, const QVariantList& values)
{
    QSqlQuery q(db);
    if (auto prepared = prepareQuery(q, QStringLiteral("SELECT count(*) FROM Code_Info ") + where); !prepared)
        return prepared.error();
    bindAll(q, values);
    if (auto counted = execPrepared(q); !counted)
        return counted.error();
    if (!q.next())
        return sqlError(q.lastError());
    return q.value(0).toLongLong();
}

StoreError badPageSize(qint64 pageSize)
{
    return storeError(StoreErrorKind::InvalidArgument,
                      QStringLiteral("The page size must be at least 1, not %1").arg(pageSize));
}

// One page and the figures of the whole listing. Listings that an index answers count first; a search that
// must scan the bodies counts its matches in the same pass that finds the page, so the scan runs once.
StoreResult<CodePage> listPage(QSqlDatabase db, const QString& where, const QVariantList& values, qint64 page,
                               qint64 pageSize, bool countAll, bool countInPass)
{
    if (pageSize < 1)
        return badPageSize(pageSize);
    CodePage result;
    result.page = page;
    std::optional<qint64> total;
    if (!countInPass || page < 1) {
        auto counted = countRows(db, where, values);
        if (!counted)
            return counted.error();
        total = counted.value();
        computePages(*total, pageSize, &result);
        if (countAll)
            result.codeTotal = *total;
        if (page < 1 || page > result.pageCount)
            return result;
    }
    QSqlQuery q(db);
    const QString sql = QString::fromLatin1(kPageSelect)
                            .arg(where, countInPass ? QStringLiteral("count(*) OVER ()") : QStringLiteral("0"));
    if (auto prepared = prepareQuery(q, sql); !prepared)
        return prepared.error();
    bindAll(q, values);
    q.addBindValue(pageSize);
    q.addBindValue((page - 1) * pageSize);
    if (auto listed = execPrepared(q); !listed)
        return listed.error();
    while (q.next()) {
        CodeListRow row;
        row.Code_ID = DocumentId(textOf(q.value(0)));
        row.Code_Title = textOf(q.value(1));
        row.Class_ID = ClassId(q.value(2).toLongLong());
        row.SmallClass_ID = SmallClassId(q.value(3).toLongLong());
        row.Code_Keys = textOf(q.value(4));
        row.categoryText = textOf(q.value(5)) + QStringLiteral(" - ") + textOf(q.value(6));
        if (!total)
            total = q.value(7).toLongLong();
        result.rows.append(row);
    }
    if (auto ended = rowsEnded(q); !ended)
        return ended.error();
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

StoreResult<CodePage> Library::fillCodeList(const ListScope& scope, qint64 page, qint64 pageSize)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    switch (scope.kind) {
    case ListScope::Kind::All: return listPage(database(), QString(), {}, page, pageSize, true, false);
    case ListScope::Kind::SmallClass:
        return listPage(database(), QStringLiteral("WHERE SmallClass_ID = ? AND Class_ID = ?"),
                        {scope.smallClassId.value(), scope.classId.value()}, page, pageSize, false, false);
    case ListScope::Kind::BigClass: break;
    }
    return listPage(database(), QStringLiteral("WHERE Class_ID = ?"), {scope.classId.value()}, page, pageSize, false,
                    false);
}

StoreResult<CodePage> Library::fillFindList(const SearchCriteria& criteria, qint64 page, qint64 pageSize,
                                            base::Progress& progress)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    const QString text = criteria.text;
    if (text.trimmed().isEmpty())
        return storeError(StoreErrorKind::InvalidArgument, QStringLiteral("No search text"));
    QSqlDatabase db = database();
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
        auto complete = store::searchTextsComplete(db);
        if (!complete)
            return complete.error();
        if (!complete.value())
            return storeError(StoreErrorKind::IndexBuilding,
                              QStringLiteral("The search index is being built; body searches work when it is done"));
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
    if (criteria.classId) {
        where += QStringLiteral(" AND Class_ID = ?");
        values.append(criteria.classId->value());
    }
    if (criteria.smallClassId) {
        where += QStringLiteral(" AND SmallClass_ID = ?");
        values.append(criteria.smallClassId->value());
    }
    // A scan of every body can take long: the caller's progress may stop it.
    JobProgress job(db, progress);
    if (!job.step(0, 0))
        return JobProgress::cancelledError();
    auto listed = listPage(db, where, values, page, pageSize, false, scansBodies);
    if (!listed)
        return job.why(listed.error());
    return listed;
}

StoreResult<CodePage> FillCodeList(const ListScope& scope, qint64 page, qint64 pageSize)
{
    return MainConnection::library().fillCodeList(scope, page, pageSize);
}

StoreResult<CodePage> FillFindList(const SearchCriteria& criteria, qint64 page, qint64 pageSize,
                                   base::Progress& progress)
{
    return MainConnection::library().fillFindList(criteria, page, pageSize, progress);
}

} // namespace store
