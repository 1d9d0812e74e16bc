/*
 * Builds a content-only search for one term and runs it through the library's own planner on the
 * main connection. The result is the body-index query the planner chose.
 */
#include "support/library/PlannedSearch.h"

#include "store/Connection.h"
#include "store/Library.h"
#include "store/search/SearchParts.h"
#include "store/sqlfunctions/SqlFunctions.h"
#include "store/sqlite/ScopedConnection.h"

store::SearchCriteria bodySearch(const QString& term)
{
    store::SearchCriteria criteria;
    criteria.text = term;
    criteria.inTitle = false;
    criteria.inContent = true;
    return criteria;
}

store::BodyIndexQuery plannedBodyQuery(const QString& term)
{
    const QSqlDatabase db = store::MainConnection::library().connection()->database();
    auto parts = store::searchParts(db, bodySearch(term));
    // No parts, no chosen pieces, or a plan without a body index all give a default
    // BodyIndexQuery.
    if (!parts || !store::choosePieces(store::sqliteHandle(db), &parts.value()) || !parts->bodyIndex)
        return store::BodyIndexQuery();
    return *parts->bodyIndex;
}
