#include "store/DocumentList.h"

#include "store/Connection.h"
#include "store/Library.h"
#include "store/internal/CaseFold.h"
#include "store/internal/JobProgress.h"
#include "store/internal/SearchFunctions.h"
#include "store/internal/SearchIndex.h"
#include "store/internal/Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <sqlite3.h>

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

// A row of kPageSelect.
CodeListRow rowOf(const QSqlQuery& q)
{
    CodeListRow row;
    row.Code_ID = DocumentId(textOf(q.value(0)));
    row.Code_Title = textOf(q.value(1));
    row.Class_ID = ClassId(q.value(2).toLongLong());
    row.SmallClass_ID = SmallClassId(q.value(3).toLongLong());
    row.Code_Keys = textOf(q.value(4));
    row.categoryText = textOf(q.value(5)) + QStringLiteral(" - ") + textOf(q.value(6));
    return row;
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

// The first row of `page`, counted from 0; none for a page below 1 or one so far out that no listing reaches it.
std::optional<qint64> firstRowOf(qint64 page, qint64 pageSize)
{
    qint64 first = 0;
    if (page < 1 || __builtin_mul_overflow(page - 1, pageSize, &first))
        return std::nullopt;
    return first;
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
    const std::optional<qint64> firstRow = firstRowOf(page, pageSize);
    std::optional<qint64> total;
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
    bindAll(q, values);
    q.addBindValue(pageSize);
    q.addBindValue(*firstRow);
    if (auto listed = execPrepared(q); !listed)
        return listed.error();
    while (q.next()) {
        if (!total)
            total = q.value(7).toLongLong();
        result.rows.append(rowOf(q));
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

// A term as one quoted string of FTS5's query syntax: its tokenizer alone decides what it matches.
QString ftsPhrase(const QString& text)
{
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

StoreStatus checkTerm(const QString& text)
{
    switch (searchTextFault(text)) {
    case SearchTextFault::None: return {};
    case SearchTextFault::Blank: return storeError(StoreErrorKind::InvalidArgument, QStringLiteral("No search text"));
    case SearchTextFault::TooLong:
        return storeError(StoreErrorKind::TooLong,
                          QStringLiteral("A search text may hold at most %1 characters").arg(kMaxSearchTermLength));
    case SearchTextFault::ControlCharacter: break;
    }
    return storeError(StoreErrorKind::InvalidArgument,
                      QStringLiteral("A search text may not hold line breaks, tabs or other control characters"));
}

StoreError indexBuilding()
{
    return storeError(
        StoreErrorKind::IndexBuilding,
        QStringLiteral("Some documents lack their search texts; body searches work once they are rebuilt"));
}

} // namespace

SearchTextFault searchTextFault(const QString& text)
{
    if (text.trimmed().isEmpty())
        return SearchTextFault::Blank;
    const QList<uint> characters = text.toUcs4();
    if (characters.size() > kMaxSearchTermLength)
        return SearchTextFault::TooLong;
    for (const char32_t c : characters) {
        if (isControl(c))
            return SearchTextFault::ControlCharacter;
    }
    return SearchTextFault::None;
}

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
    page->pageBoxEnabled = count > pageSize / 2;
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

namespace {

// The condition of a search on Code_Info, its values bound in order.
struct SearchCondition
{
    QString where;
    QVariantList values;
    bool scansBodies = false; // it reads every body: its count comes from the same pass
    // For a body term an index answers: the SELECT of the matching documents' ids from the shadows (alias t),
    // its one value bound.
    QString indexedBodyIds;
    QVariant bodyValue;
};

StoreResult<SearchCondition> searchCondition(QSqlDatabase db, const SearchCriteria& criteria)
{
    const QString text = criteria.text;
    if (auto valid = checkTerm(text); !valid)
        return valid.error();
    const qsizetype characters = text.toUcs4().size();
    QStringList tests;
    SearchCondition condition;
    QVariantList& values = condition.values;
    bool& scansBodies = condition.scansBodies;
    const bool inTitle = criteria.inTitle || (!criteria.inKeys && !criteria.inContent);
    // Every field and every term length folds case alike (CaseFold.h).
    auto addTextColumn = [&](const char* column) {
        if (criteria.like) {
            tests.append(QStringLiteral("ravelo_contains(%1, ?)").arg(QLatin1String(column)));
            values.append(text);
        } else {
            tests.append(QStringLiteral("ravelo_fold(%1) = ?").arg(QLatin1String(column)));
            values.append(foldCase(text));
        }
    };
    if (inTitle)
        addTextColumn("Code_Title");
    if (criteria.inKeys)
        addTextColumn("Code_Keys");
    if (criteria.inContent) {
        auto complete = shadowsComplete(db);
        if (!complete)
            return complete.error();
        if (!complete.value())
            return indexBuilding();
        if (!criteria.like) {
            // Paragraph ends leave line breaks around the text; they are trimmed on both sides alike.
            scansBodies = true;
            tests.append(QStringLiteral("Code_ID IN (SELECT Code_ID FROM Code_Text WHERE "
                                        "ravelo_fold(trim(Plain_Text, char(32, 9, 10, 11, 12, 13))) = ?)"));
            values.append(foldCase(text.trimmed()));
        } else if (characters >= 3) {
            // The trigram index answers a quoted phrase as a substring search. Its ids become document ids
            // through the shadows' Code_ID index, which holds both: the unary + keeps the shadow rows, a page
            // or more of text each, from being read one by one.
            condition.indexedBodyIds = QStringLiteral("SELECT t.Code_ID FROM Code_Text t WHERE +t.Text_ID IN "
                                                      "(SELECT rowid FROM Code_Text_Fts WHERE Code_Text_Fts MATCH ?)");
            condition.bodyValue = ftsPhrase(text);
            tests.append(QStringLiteral("Code_ID IN (") + condition.indexedBodyIds + QLatin1Char(')'));
            values.append(condition.bodyValue);
        } else {
            auto built = shortIndexComplete(db);
            if (!built)
                return built.error();
            if (!built.value()) {
                // Until its build job is done, the bodies are read one by one; the answer is the same.
                scansBodies = true;
                tests.append(QStringLiteral("Code_ID IN (SELECT Code_ID FROM Code_Text WHERE "
                                            "ravelo_contains(Plain_Text, ?))"));
                values.append(text);
            } else {
                // One or two characters are one token of the short-term index. A rare term's few shadows are
                // looked up by their keys; for a common one each listed document looks up its own shadow,
                // so that the page needs only its first rows and nothing reads the texts.
                const QString phrase = ftsPhrase(text);
                auto common = isCommonShortTerm(db, phrase);
                if (!common)
                    return common.error();
                tests.append(common.value()
                                 ? QStringLiteral("EXISTS (SELECT 1 FROM Code_Text t WHERE t.Code_ID = "
                                                  "Code_Info.Code_ID AND t.Text_ID IN (SELECT rowid FROM "
                                                  "Code_Text_Short WHERE Code_Text_Short MATCH ?))")
                                 : QStringLiteral("Code_ID IN (SELECT t.Code_ID FROM Code_Text t WHERE +t.Text_ID IN "
                                                  "(SELECT rowid FROM Code_Text_Short WHERE Code_Text_Short MATCH "
                                                  "?))"));
                values.append(phrase);
                condition.indexedBodyIds =
                    QStringLiteral("SELECT t.Code_ID FROM Code_Text t WHERE +t.Text_ID IN (SELECT rowid FROM "
                                   "Code_Text_Short WHERE Code_Text_Short MATCH ?)");
                condition.bodyValue = phrase;
            }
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
    condition.where = where;
    return condition;
}

} // namespace

StoreResult<CodePage> Library::fillFindList(const SearchCriteria& criteria, qint64 page, qint64 pageSize,
                                            base::Progress& progress)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    QSqlDatabase db = database();
    auto condition = searchCondition(db, criteria);
    if (!condition)
        return condition.error();
    // A scan of every body can take long: the caller's progress may stop it.
    JobProgress job(db, progress);
    if (!job.step(0, 0))
        return JobProgress::cancelledError();
    auto listed = listPage(db, condition->where, condition->values, page, pageSize, false, condition->scansBodies);
    if (!listed)
        return job.why(listed.error());
    return listed;
}

StoreResult<QList<DocumentId>> Library::findHits(const SearchCriteria& criteria, base::Progress& progress)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    QSqlDatabase db = database();
    auto condition = searchCondition(db, criteria);
    if (!condition)
        return condition.error();
    JobProgress job(db, progress);
    if (!job.step(0, 0))
        return JobProgress::cancelledError();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A body term alone, in any category: the shadows' Code_ID index lists the documents in order, and every
    // shadow has its document.
    const bool bodyOnly = !condition->indexedBodyIds.isEmpty() && !criteria.inTitle && !criteria.inKeys &&
                          !criteria.classId && !criteria.smallClassId;
    if (bodyOnly) {
        if (auto prepared = prepareQuery(q, condition->indexedBodyIds + QStringLiteral(" ORDER BY t.Code_ID"));
            !prepared)
            return prepared.error();
        q.addBindValue(condition->bodyValue);
    } else {
        if (auto prepared = prepareQuery(q, QStringLiteral("SELECT Code_ID FROM Code_Info ") + condition->where +
                                                QStringLiteral(" ORDER BY Code_ID"));
            !prepared)
            return prepared.error();
        bindAll(q, condition->values);
    }
    if (auto listed = execPrepared(q); !listed)
        return job.why(listed.error());
    QList<DocumentId> hits;
    while (q.next())
        hits.append(DocumentId(textOf(q.value(0))));
    if (auto ended = rowsEnded(q); !ended)
        return job.why(ended.error());
    return hits;
}

StoreResult<CodePage> Library::hitPage(const QList<DocumentId>& hits, qint64 page, qint64 pageSize)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    if (pageSize < 1)
        return badPageSize(pageSize);
    CodePage result;
    result.page = page;
    computePages(hits.size(), pageSize, &result);
    const std::optional<qint64> firstRow = firstRowOf(page, pageSize);
    if (!firstRow || *firstRow >= hits.size())
        return result;
    const qsizetype count = qsizetype(std::min<qint64>(pageSize, hits.size() - *firstRow));
    QStringList marks;
    QVariantList values;
    for (qsizetype i = 0; i < count; ++i) {
        marks << QStringLiteral("?");
        values << hits.at(qsizetype(*firstRow) + i).text();
    }
    QSqlQuery q(database());
    const QString sql = QString::fromLatin1(kPageSelect)
                            .arg(QStringLiteral("WHERE Code_ID IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                 QStringLiteral("0"));
    if (auto prepared = prepareQuery(q, sql); !prepared)
        return prepared.error();
    bindAll(q, values);
    q.addBindValue(pageSize);
    q.addBindValue(0);
    if (auto listed = execPrepared(q); !listed)
        return listed.error();
    while (q.next())
        result.rows.append(rowOf(q));
    if (auto ended = rowsEnded(q); !ended)
        return ended.error();
    return result;
}

StoreResult<SearchStamp> Library::searchStamp()
{
    if (auto open = checkOpen(); !open)
        return open.error();
    QSqlQuery q(database());
    if (auto asked = runQuery(q, QStringLiteral("PRAGMA data_version")); !asked)
        return asked.error();
    if (!q.next())
        return sqlError(q.lastError());
    SearchStamp stamp;
    stamp.othersVersion = q.value(0).toLongLong();
    sqlite3* handle = sqliteHandle(database());
    stamp.ownChanges = handle ? sqlite3_total_changes64(handle) : -1;
    return stamp;
}

StoreResult<bool> Library::searchReadsEveryBody(const SearchCriteria& criteria)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    if (!criteria.inContent)
        return false;
    if (!criteria.like)
        return true;
    if (criteria.text.toUcs4().size() >= 3)
        return false;
    auto built = shortIndexComplete(database());
    if (!built)
        return built.error();
    return !built.value();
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
