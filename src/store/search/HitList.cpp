#include "store/search/HitList.h"

#include "store/internal/ListPages.h"
#include "store/search/BodyMatch.h"
#include "store/search/PieceMatch.h"
#include "store/search/ReaderPool.h"
#include "store/search/SearchParts.h"
#include "store/search/SearchTexts.h"
#include "store/sqlfunctions/SqlFunctions.h"
#include "store/sqlite/JobProgress.h"
#include "store/sqlite/Sql.h"
#include "store/sqlite/Statement.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <sqlite3.h>
#include <vector>

namespace store {

namespace {

// A match reading this many entries of the index's lists runs beside the listing.
constexpr qint64 kBesideTheListingFrom = 16384;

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

StoreResult<CodePage> findListPage(QSqlDatabase db, const SearchParts& parts, qint64 page, qint64 pageSize)
{
    auto condition = searchCondition(db, parts);
    if (!condition)
        return condition.error();
    return listPage(db, condition->where, condition->values, page, pageSize, false, condition->scansBodies);
}

StoreResult<QList<DocumentId>> hitList(QSqlDatabase db, SearchParts& parts, ReaderPool* readers, JobProgress& job)
{
    QList<DocumentId> hits;
    if (parts.readsEveryBody()) {
        auto condition = searchCondition(db, parts);
        if (!condition)
            return condition.error();
        QSqlQuery q(db);
        if (auto prepared = prepareQuery(q, QStringLiteral("SELECT Code_ID FROM Code_Info ") + condition->where +
                                                QStringLiteral(" ORDER BY Code_ID"));
            !prepared)
            return prepared.error();
        bindValues(q, condition->values);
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
    if (auto chosen = choosePieces(handle, &parts, readers, [&] { return job.step(0, 0); }); !chosen)
        return job.why(chosen.error());
    const bool bodyOnly = parts.bodyOnly();
    // A costly match is shared with the readers; for a body term alone, the listing is read meanwhile.
    const bool costly = parts.bodyIndex && parts.bodyIndex->work >= kBesideTheListingFrom;
    if (bodyOnly && costly && readers && !expectsFewMatches(handle, *parts.bodyIndex))
        return bodyHitsBesideTheMatch(handle, *readers, parts, job);
    ReaderPool* helpers = parts.bodyIndex && PieceMatch::threadsFor(*parts.bodyIndex, true) > 1 ? readers : nullptr;
    TextIdSet matched;
    if (parts.bodyIndex) {
        auto all = matchAllShadows(handle, helpers, *parts.bodyIndex, job);
        if (!all)
            return all.error();
        matched = std::move(all.value());
        if (bodyOnly && fewMatches(matched)) {
            auto few = documentsOf(handle, matched, [&] { return job.step(0, 0); });
            return few ? few : job.why(few.error());
        }
    }
    Statement listing(handle, listingSql(parts, false, false));
    if (auto ready = listing.prepared(); !ready)
        return ready.error();
    bindListing(listing, parts);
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

} // namespace store
