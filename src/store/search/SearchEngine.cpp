/*
 * Carries out one library's searches over the connection its host hands out, and keeps two things
 * between calls: the shared reader pool, and the stamp at which every document was last seen to
 * have its search text. Each search first turns its criteria into parts through partsOf, which
 * checks that cached stamp before asking the file. It then hands the parts to the listing,
 * hit-list or first-page code, under a progress job or a deadline. The pool is sought when the
 * program's library opens and again by readers() while none is held; closing() drops both.
 */
#include "store/search/SearchEngine.h"

#include "store/internal/ListPages.h"
#include "store/search/FirstPage.h"
#include "store/search/HitList.h"
#include "store/search/InterruptAtDeadline.h"
#include "store/search/ReaderPool.h"
#include "store/search/SearchParts.h"
#include "store/search/SearchTexts.h"
#include "store/sqlfunctions/CaseFold.h"
#include "store/sqlfunctions/SqlFunctions.h"
#include "store/sqlite/JobProgress.h"
#include "store/sqlite/ScopedConnection.h"
#include "store/sqlite/Sql.h"

#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace store {

namespace {

// A statement still running at the first page's deadline is interrupted this much later.
constexpr qint64 kGraceMs = 5;

} // namespace

SearchEngine::SearchEngine(SearchHost host)
    : m_host(std::move(host))
{
}

SearchEngine::~SearchEngine() = default;

void SearchEngine::programOpened()
{
    // forLargeLibrary gives none for a small library or when there is no spare core; readers()
    // then asks again at each later search until one is made.
    m_readers = ReaderPool::forLargeLibrary(database(), m_host.connection()->path());
    learnCaseFolding();
}

void SearchEngine::closing()
{
    // Forgetting the stamp makes the first body search after a reopen count the texts again.
    m_readers.reset();
    m_shadowsCompleteAt.reset();
}

QSqlDatabase SearchEngine::database() const
{
    const ScopedConnection* connection = m_host.connection();
    return connection ? connection->database() : QSqlDatabase();
}

ReaderPool* SearchEngine::readers()
{
    const ScopedConnection* connection = m_host.connection();
    if (m_host.inTransaction() || !connection || connection->access() != ScopedConnection::Access::ReadWrite ||
        ReaderPool::readerCount() == 0)
        return nullptr;
    if (!m_readers)
        m_readers = ReaderPool::forLargeLibrary(database(), connection->path());
    return m_readers.get();
}

StoreResult<bool> SearchEngine::shadowsCompleteNow()
{
    // Equal stamps mean no commit from another connection (data_version) and no write on this one
    // since the stamp was taken.
    auto stamp = searchStamp();
    if (!stamp)
        return stamp.error();
    // Only a yes is kept: a no is asked of the file again at the next search, even with the stamp
    // unchanged.
    if (m_shadowsCompleteAt == stamp.value())
        return true;
    auto complete = shadowsComplete(database());
    if (complete && complete.value())
        m_shadowsCompleteAt = stamp.value();
    return complete;
}

StoreResult<SearchParts> SearchEngine::partsOf(const SearchCriteria& criteria)
{
    // Without a body term the count query is skipped; the false passed on is then never read by
    // searchParts.
    auto complete = criteria.inContent ? shadowsCompleteNow() : StoreResult<bool>(false);
    if (!complete)
        return complete.error();
    return searchParts(database(), criteria, complete.value());
}

StoreResult<CodePage> SearchEngine::fillFindList(const SearchCriteria& criteria, qint64 page, qint64 pageSize,
                                                 base::Progress& progress)
{
    auto parts = partsOf(criteria);
    if (!parts)
        return parts.error();
    // A scan of every body can take long: the caller's progress may stop it.
    JobProgress job(database(), progress);
    // A cancel already asked for ends the call before the listing query starts.
    if (!job.step(0, 0))
        return JobProgress::cancelledError();
    auto listed = findListPage(database(), parts.value(), page, pageSize);
    if (!listed)
        return job.why(listed.error());
    return listed;
}

StoreResult<QList<DocumentId>> SearchEngine::findHits(const SearchCriteria& criteria, base::Progress& progress)
{
    auto parts = partsOf(criteria);
    if (!parts)
        return parts.error();
    JobProgress job(database(), progress);
    if (!job.step(0, 0))
        return JobProgress::cancelledError();
    return hitList(database(), parts.value(), readers(), job);
}

StoreResult<std::optional<FirstHitPage>> SearchEngine::firstHitPage(const SearchCriteria& criteria, qint64 pageSize,
                                                                    qint64 checkAtMost, std::optional<qint64> msAtMost)
{
    // A page size below 1 is refused before any timer or query starts.
    if (pageSize < 1)
        return badPageSize(pageSize);
    // msAtMost overrides the engine's setting for this call only: 200 gives a 200 ms deadline, and
    // statements still running are interrupted 5 ms after it.
    const QDeadlineTimer deadline(msAtMost.value_or(m_firstPageMs), Qt::PreciseTimer);
    // Whatever still runs past the deadline is interrupted, the counts and matches of the readers too; the
    // caller's own transaction is not.
    std::optional<InterruptAtDeadline> guard;
    if (!m_host.inTransaction())
        guard.emplace(sqliteHandle(database()), deadline, kGraceMs);
    auto complete = criteria.inContent ? shadowsCompleteNow() : StoreResult<bool>(false);
    if (!complete)
        return guard && guard->struck() ? StoreResult<std::optional<FirstHitPage>>(std::nullopt) : complete.error();
    auto found = findFirstPage(database(), criteria, complete.value(), pageSize, checkAtMost, deadline, readers());
    // Once the guard struck, even a result in hand is replaced by no page, so a page read while
    // statements were being interrupted never reaches the caller.
    if (guard && guard->struck())
        return std::optional<FirstHitPage>();
    return found;
}

StoreResult<CodePage> SearchEngine::hitPage(const QList<DocumentId>& hits, qint64 page, qint64 pageSize)
{
    return pageOfHits(database(), hits, page, pageSize);
}

StoreResult<SearchStamp> SearchEngine::searchStamp()
{
    QSqlQuery q(database());
    if (auto asked = runQuery(q, QStringLiteral("PRAGMA data_version")); !asked)
        return asked.error();
    if (!q.next())
        return sqlError(q.lastError());
    SearchStamp stamp;
    stamp.othersVersion = q.value(0).toLongLong();
    sqlite3* handle = sqliteHandle(database());
    // data_version ignores this connection's own commits, so its total changes stand beside it; -1
    // without a handle.
    stamp.ownChanges = handle ? sqlite3_total_changes64(handle) : -1;
    return stamp;
}

StoreResult<bool> SearchEngine::searchReadsEveryBody(const SearchCriteria& criteria)
{
    if (!criteria.inContent)
        return false;
    // An exact match compares each whole body, which only a scan can do.
    if (!criteria.like)
        return true;
    // Three or more characters are answered by the trigram index, as in searchParts.
    if (criteria.text.toUcs4().size() >= 3)
        return false;
    auto built = shortIndexComplete(database());
    if (!built)
        return built.error();
    // One or two characters read every body only while the short-term index is still being built:
    // "ab" during its build gives true.
    return !built.value();
}

StoreResult<bool> SearchEngine::searchTextsComplete()
{
    return searchTextsCompleteIn(database());
}

StoreStatus SearchEngine::rebuildSearchTexts(base::Progress& progress, qint64 batchBytes)
{
    return rebuildSearchTextsOf(m_host, progress, batchBytes);
}

} // namespace store
