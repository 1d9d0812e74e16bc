#include "store/DocumentList.h"

#include "store/Connection.h"
#include "store/Library.h"
#include "store/internal/BodyMatch.h"
#include "store/internal/CaseFold.h"
#include "store/internal/JobProgress.h"
#include "store/internal/PageRows.h"
#include "store/internal/PieceMatch.h"
#include "store/internal/SearchFunctions.h"
#include "store/internal/SearchIndex.h"
#include "store/internal/SearchParts.h"
#include "store/internal/Sql.h"
#include "store/internal/Statement.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <algorithm>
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

} // namespace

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
    bindAll(q, values);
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
};

StoreResult<SearchCondition> searchCondition(QSqlDatabase db, const SearchParts& parts)
{
    SearchCondition condition;
    QStringList tests = parts.fieldTests;
    condition.values = parts.fieldValues;
    if (parts.readsEveryBody()) {
        condition.scansBodies = true;
        tests.append(parts.bodyScan);
        condition.values.append(parts.bodyScanValue);
    } else if (parts.bodyIndex && parts.bodyIndex->table == QLatin1String("Code_Text_Fts")) {
        // The index's ids become document ids through the shadows' Code_ID index, which holds both: the
        // unary + keeps the shadow rows, a page or more of text each, from being read one by one.
        tests.append(QStringLiteral("Code_ID IN (SELECT t.Code_ID FROM Code_Text t WHERE +t.Text_ID IN "
                                    "(SELECT rowid FROM Code_Text_Fts WHERE Code_Text_Fts MATCH ?))"));
        condition.values.append(parts.bodyIndex->phrase);
    } else if (parts.bodyIndex) {
        // A rare short term's few shadows are looked up by their keys; for a common one each listed document
        // looks up its own shadow, so that the page needs only its first rows and nothing reads the texts.
        auto common = isCommonShortTerm(db, parts.bodyIndex->phrase);
        if (!common)
            return common.error();
        tests.append(common.value()
                         ? QStringLiteral("EXISTS (SELECT 1 FROM Code_Text t WHERE t.Code_ID = Code_Info.Code_ID AND "
                                          "t.Text_ID IN (SELECT rowid FROM Code_Text_Short WHERE Code_Text_Short "
                                          "MATCH ?))")
                         : QStringLiteral("Code_ID IN (SELECT t.Code_ID FROM Code_Text t WHERE +t.Text_ID IN "
                                          "(SELECT rowid FROM Code_Text_Short WHERE Code_Text_Short MATCH ?))"));
        condition.values.append(parts.bodyIndex->phrase);
    }
    condition.where = QStringLiteral("WHERE (") + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    for (const QString& filter : parts.filters)
        condition.where += QStringLiteral(" AND ") + filter;
    condition.values += parts.filterValues;
    return condition;
}

// A match reading this many entries of the index's lists runs beside the listing.
constexpr qint64 kBesideTheListingFrom = 16384;

// Whether the index knows the term's matches to be so few that each is looked up (fewMatches).
bool expectsFewMatches(sqlite3* db, const BodyIndexQuery& query)
{
    if (query.mostMatches < 0)
        return false;
    auto range = shadowIdRange(db);
    return range && range.value() && fewMatches(query.mostMatches, range.value()->second - range.value()->first + 1);
}

// A body term alone, in any category: the listing is read while a worker matches the index, and the two are
// put together once both are done. Matches of a rare term are looked up instead, and the reading stops.
StoreResult<QList<DocumentId>> bodyHitsBesideTheMatch(sqlite3* db, ReaderPool& pool, const SearchParts& parts,
                                                      JobProgress& job)
{
    BackgroundMatch background(pool, *parts.bodyIndex);
    Statement listing(db, listingSql(parts, false, false));
    if (auto ready = listing.prepared(); !ready)
        return ready.error();
    bindListing(listing, parts);
    std::vector<qint64> textIds;
    QList<DocumentId> listed;
    for (qint64 row = 0;; ++row) {
        if (row % 1024 == 0) {
            const TextIdSet* ready = background.readyMatches();
            if (ready && fewMatches(*ready))
                break;
        }
        auto stepped = listing.step();
        if (!stepped)
            return job.why(stepped.error());
        if (!stepped.value())
            break;
        textIds.push_back(listing.isNull(1) ? 0 : listing.integer(1));
        listed.append(DocumentId(listing.text(0)));
    }
    auto matched = background.result(job);
    if (!matched && matched.kind() != StoreErrorKind::Cancelled)
        matched = matchAllShadows(db, nullptr, *parts.bodyIndex, job);
    if (!matched)
        return matched.error();
    if (fewMatches(matched.value())) {
        auto hits = documentsOf(db, matched.value(), [&] { return job.step(0, 0); });
        return hits ? hits : job.why(hits.error());
    }
    QList<DocumentId> hits;
    for (size_t i = 0; i < textIds.size(); ++i) {
        if (textIds[i] != 0 && matched->contains(textIds[i]))
            hits.append(std::move(listed[qsizetype(i)]));
    }
    return hits;
}

} // namespace

StoreResult<CodePage> Library::fillFindList(const SearchCriteria& criteria, qint64 page, qint64 pageSize,
                                            base::Progress& progress)
{
    if (auto open = checkOpen(); !open)
        return open.error();
    QSqlDatabase db = database();
    auto complete = criteria.inContent ? shadowsCompleteNow() : StoreResult<bool>(false);
    if (!complete)
        return complete.error();
    auto parts = searchParts(db, criteria, complete.value());
    if (!parts)
        return parts.error();
    auto condition = searchCondition(db, parts.value());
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
    auto complete = criteria.inContent ? shadowsCompleteNow() : StoreResult<bool>(false);
    if (!complete)
        return complete.error();
    auto parts = searchParts(db, criteria, complete.value());
    if (!parts)
        return parts.error();
    JobProgress job(db, progress);
    if (!job.step(0, 0))
        return JobProgress::cancelledError();
    QList<DocumentId> hits;
    if (parts->readsEveryBody()) {
        auto condition = searchCondition(db, parts.value());
        if (!condition)
            return condition.error();
        QSqlQuery q(db);
        if (auto prepared = prepareQuery(q, QStringLiteral("SELECT Code_ID FROM Code_Info ") + condition->where +
                                                QStringLiteral(" ORDER BY Code_ID"));
            !prepared)
            return prepared.error();
        bindAll(q, condition->values);
        if (auto listed = execPrepared(q); !listed)
            return job.why(listed.error());
        while (q.next())
            hits.append(DocumentId(textOf(q.value(0))));
        if (auto ended = rowsEnded(q); !ended)
            return job.why(ended.error());
        return hits;
    }
    // The index gives its matches by shadow id, the listing the documents in order with theirs.
    sqlite3* handle = sqliteHandle(db);
    if (auto chosen = choosePieces(handle, &parts.value(), readers(), [&] { return job.step(0, 0); }); !chosen)
        return job.why(chosen.error());
    const bool bodyOnly = parts->bodyOnly();
    // A costly match is shared with the readers; for a body term alone, the listing is read meanwhile.
    const bool costly = parts->bodyIndex && parts->bodyIndex->work >= kBesideTheListingFrom;
    if (bodyOnly && costly && !expectsFewMatches(handle, *parts->bodyIndex)) {
        if (ReaderPool* pool = readers())
            return bodyHitsBesideTheMatch(handle, *pool, parts.value(), job);
    }
    ReaderPool* helpers = parts->bodyIndex && PieceMatch::threadsFor(*parts->bodyIndex, true) > 1 ? readers() : nullptr;
    TextIdSet matched;
    if (parts->bodyIndex) {
        auto all = matchAllShadows(handle, helpers, *parts->bodyIndex, job);
        if (!all)
            return all.error();
        matched = std::move(all.value());
        if (bodyOnly && fewMatches(matched)) {
            auto few = documentsOf(handle, matched, [&] { return job.step(0, 0); });
            return few ? few : job.why(few.error());
        }
    }
    Statement listing(handle, listingSql(parts.value(), false, false));
    if (auto ready = listing.prepared(); !ready)
        return ready.error();
    bindListing(listing, parts.value());
    for (;;) {
        auto row = listing.step();
        if (!row)
            return job.why(row.error());
        if (!row.value())
            break;
        if (listing.integer(2) != 0 || (!listing.isNull(1) && matched.contains(listing.integer(1))))
            hits.append(DocumentId(listing.text(0)));
    }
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
    auto rows = pageRows(database(), hits, qsizetype(*firstRow),
                         qsizetype(std::min<qint64>(pageSize, hits.size() - *firstRow)));
    if (!rows)
        return rows.error();
    result.rows = std::move(rows.value());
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

StoreResult<bool> Library::shadowsCompleteNow()
{
    auto stamp = searchStamp();
    if (!stamp)
        return stamp.error();
    if (m_shadowsCompleteAt == stamp.value())
        return true;
    auto complete = shadowsComplete(database());
    if (complete && complete.value())
        m_shadowsCompleteAt = stamp.value();
    return complete;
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
