#include "store/search/FirstPage.h"

#include "store/internal/ListPages.h"
#include "store/search/BodyMatch.h"
#include "store/search/PieceMatch.h"
#include "store/search/SearchParts.h"
#include "store/sqlfunctions/SqlFunctions.h"
#include "store/sqlite/Statement.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <algorithm>
#include <limits>
#include <memory>

namespace store {

namespace {

// Shadow ids closer than this are matched as one stretch: the index reads the few between them faster
// than it seeks its lists anew.
constexpr qint64 kStretchGap = 256;
// A seek of the index's lists costs about as much as checking this many documents.
constexpr qint64 kSeekCost = 128;
// Checking a document of the listing costs about as much as reading this many entries of the index's lists.
constexpr qint64 kCheckCost = 2;
// A whole match reading up to this many entries of the index's lists on each thread takes a few milliseconds.
constexpr qint64 kCheapMatch = 32768;
// Looking a match up by its id costs about as much as reading this many rows of the listing.
constexpr qint64 kLookUpCost = 8;
// The listing is read in slices, from two pages to this many documents; once the index has given every
// match, in slices this much larger.
constexpr qint64 kLargestSlice = 4096;
constexpr qint64 kMatchedSliceFactor = 4;

using FoundPage = StoreResult<std::optional<FirstHitPage>>;

// The shadows of `documents` that the index matches, in as few stretches of ids as their spread allows;
// `cost` grows by the seeks.
StoreResult<TextIdSet> matchDocuments(ShadowMatcher& matcher, const std::vector<ListedDocument>& documents,
                                      qint64* cost)
{
    std::vector<qint64> ids;
    ids.reserve(documents.size());
    for (const ListedDocument& document : documents) {
        if (!document.fieldHit && document.textId != 0)
            ids.push_back(document.textId);
    }
    if (ids.empty())
        return TextIdSet();
    std::sort(ids.begin(), ids.end());
    TextIdSet matched(ids.front(), ids.back());
    size_t from = 0;
    while (from < ids.size()) {
        size_t to = from;
        while (to + 1 < ids.size() && ids[to + 1] - ids[to] <= kStretchGap)
            ++to;
        if (auto found = matcher.match(ids[from], ids[to], matched); !found)
            return found.error();
        *cost += kSeekCost;
        from = to + 1;
    }
    return matched;
}

// Page 1 of a search. The listing's documents are checked in list order while the hits found so far promise
// to fill the page with fewer checks than the index's whole match would make on each of its threads, as a
// common term does; else the index gives every match, quickly but for a phrase of common words, and the page
// is read from those. Past the deadline the search is left to the hit list.
class FirstPageFinder
{
public:
    FirstPageFinder(QSqlDatabase db, const SearchParts& parts, qint64 pageSize, qint64 checkAtMost,
                    QDeadlineTimer deadline, ReaderPool* helpers)
        : m_db(db)
        , m_handle(sqliteHandle(db))
        , m_parts(parts)
        , m_pageSize(pageSize)
        , m_checkAtMost(checkAtMost)
        , m_deadline(deadline)
        , m_helpers(helpers)
    {
    }

    FoundPage find();

private:
    enum class Outcome { PageFound, AskIndex, OutOfTime };

    bool inTime() const { return !m_deadline.hasExpired(); }
    StoreResult<Outcome> checkInListOrder();
    StoreResult<Outcome> matchEverything();
    StoreResult<Outcome> readOn(const TextIdSet& matched);
    // The listing's statements, from its start and on past a document, prepared once for every slice.
    StoreStatus prepareListing();
    StoreResult<bool> readSlice(qint64 wanted);
    // Adds the slice's hits up to a full page, and tells whether the page is every hit.
    void takeHits(const TextIdSet& matched);

    QSqlDatabase m_db;
    sqlite3* m_handle;
    const SearchParts& m_parts;
    const qint64 m_pageSize;
    const qint64 m_checkAtMost;
    const QDeadlineTimer m_deadline;
    ReaderPool* const m_helpers;
    std::unique_ptr<Statement> m_opening;
    std::unique_ptr<Statement> m_further;
    std::vector<ListedDocument> m_slice;
    QString m_lastListed; // the listing goes on past this document
    bool m_listingEnded = false;
    QList<DocumentId> m_found;
    bool m_counted = false;
    qint64 m_indexMs = 0; // what the index's whole match would take at the pace of the latest slice
};

StoreStatus FirstPageFinder::prepareListing()
{
    if (m_opening)
        return {};
    m_opening = std::make_unique<Statement>(m_handle, listingSql(m_parts, false, true));
    m_further = std::make_unique<Statement>(m_handle, listingSql(m_parts, true, true));
    if (auto ready = m_opening->prepared(); !ready)
        return ready.error();
    return m_further->prepared();
}

StoreResult<bool> FirstPageFinder::readSlice(qint64 wanted)
{
    if (auto ready = prepareListing(); !ready)
        return ready.error();
    const bool first = m_lastListed.isNull();
    Statement& listing = first ? *m_opening : *m_further;
    listing.reset();
    int next = bindListing(listing, m_parts);
    if (!first)
        listing.bindText(next++, m_lastListed);
    listing.bindInt(next, wanted);
    m_slice.clear();
    for (;;) {
        auto row = listing.step();
        if (!row) {
            listing.reset();
            return row.error();
        }
        if (!row.value())
            break;
        m_slice.push_back(listedDocument(listing));
    }
    listing.reset();
    m_listingEnded = qint64(m_slice.size()) < wanted;
    if (!m_slice.empty())
        m_lastListed = m_slice.back().codeId;
    return true;
}

void FirstPageFinder::takeHits(const TextIdSet& matched)
{
    for (size_t i = 0; i < m_slice.size() && m_found.size() < m_pageSize; ++i) {
        if (m_slice[i].fieldHit || (m_slice[i].textId != 0 && matched.contains(m_slice[i].textId))) {
            m_found.append(DocumentId(m_slice[i].codeId));
            // The page is full: counted only when no document follows.
            if (m_found.size() == m_pageSize)
                m_counted = m_listingEnded && i + 1 == m_slice.size();
        }
    }
    if (m_listingEnded && m_found.size() < m_pageSize)
        m_counted = true;
}

StoreResult<FirstPageFinder::Outcome> FirstPageFinder::checkInListOrder()
{
    std::optional<ShadowMatcher> matcher;
    if (m_parts.bodyIndex) {
        matcher.emplace(m_handle, *m_parts.bodyIndex);
        if (auto ready = matcher->prepared(); !ready)
            return ready.error();
    }
    // What the index's whole match reads on each of its threads, in shadow ids.
    qint64 perThread = std::numeric_limits<qint64>::max();
    if (m_parts.bodyIndex) {
        auto range = shadowIdRange(m_handle);
        if (!range)
            return range.error();
        const qint64 ids = range.value() ? range.value()->second - range.value()->first + 1 : 0;
        const int threads = PieceMatch::threadsFor(*m_parts.bodyIndex, m_helpers != nullptr);
        perThread = ids / threads;
        // Where the index knows the term to be rare, the listing would check more documents for a page than
        // the whole match reads.
        const BodyIndexQuery& query = *m_parts.bodyIndex;
        // A cheap whole match also counts the hits.
        if (query.mostMatches >= 0 && (query.work / threads <= kCheapMatch ||
                                       kCheckCost * m_pageSize * ids / (query.mostMatches + 1) > query.work / threads))
            return Outcome::AskIndex;
    }
    qint64 cost = 0;
    qint64 checked = 0;
    qint64 sliceSize = std::clamp<qint64>(2 * m_pageSize, 64, kLargestSlice);
    for (int slices = 1;; ++slices) {
        if (!inTime())
            return Outcome::OutOfTime;
        const qint64 wanted = std::min(sliceSize, m_checkAtMost - cost);
        if (wanted <= 0)
            return Outcome::AskIndex;
        QElapsedTimer sliceTime;
        sliceTime.start();
        if (auto read = readSlice(wanted); !read)
            return read.error();
        TextIdSet matched;
        if (matcher) {
            auto matchedHere = matchDocuments(*matcher, m_slice, &cost);
            if (!matchedHere)
                return matchedHere.error();
            matched = std::move(matchedHere.value());
        }
        takeHits(matched);
        cost += qint64(m_slice.size());
        checked += qint64(m_slice.size());
        if (m_found.size() == m_pageSize || m_listingEnded)
            return Outcome::PageFound;
        // The documents still to check at the density of the hits so far, one more assumed: the index's
        // whole match is quicker when they are more than each of its threads reads, or when this slice's
        // pace would not check them in time (the first slice also pays for the index's first seeks).
        const qint64 toCheck = (m_pageSize - m_found.size()) * (checked + 1) / (m_found.size() + 1);
        const qint64 nsPerDocument = sliceTime.nsecsElapsed() / qint64(m_slice.size());
        m_indexMs = nsPerDocument * perThread / 1'000'000;
        if (toCheck > perThread || (slices > 1 && nsPerDocument * toCheck / 1'000'000 > m_deadline.remainingTime()))
            return Outcome::AskIndex;
        sliceSize = std::min(2 * sliceSize, kLargestSlice);
    }
}

StoreResult<FirstPageFinder::Outcome> FirstPageFinder::readOn(const TextIdSet& matched)
{
    // Each match looked up where that is quicker than reading the listing to the page's end.
    const qint64 count = matched.count();
    if (m_parts.bodyOnly() && count * kLookUpCost * count < m_pageSize * matched.span()) {
        // Each match looked up: the listing of every document is not read.
        auto hits = documentsOf(m_handle, matched, [this] { return inTime(); });
        if (!hits)
            return hits.kind() == StoreErrorKind::Cancelled ? Outcome::OutOfTime : StoreResult<Outcome>(hits.error());
        m_found = hits->mid(0, m_pageSize);
        m_counted = hits->size() <= m_pageSize;
        return Outcome::PageFound;
    }
    if (m_listingEnded)
        return Outcome::PageFound;
    // Slices of about the documents that hold the rest of the page at the matches' density, growing while
    // they fall short.
    qint64 slice = (m_pageSize - m_found.size()) * matched.span() / std::max<qint64>(1, count) * 5 / 4;
    while (m_found.size() < m_pageSize && !m_listingEnded) {
        if (!inTime())
            return Outcome::OutOfTime;
        slice = std::clamp<qint64>(slice, 2 * m_pageSize, kLargestSlice * kMatchedSliceFactor);
        if (auto read = readSlice(slice); !read)
            return read.error();
        takeHits(matched);
        slice *= 2;
    }
    return Outcome::PageFound;
}

StoreResult<FirstPageFinder::Outcome> FirstPageFinder::matchEverything()
{
    auto range = shadowIdRange(m_handle);
    if (!range)
        return range.error();
    if (!range.value())
        return readOn(TextIdSet());
    PieceMatch pieces(*m_parts.bodyIndex, range.value()->first, range.value()->second, m_helpers);
    auto done = pieces.run(m_handle, [this] { return inTime(); });
    if (!done)
        return done.error();
    if (!done.value())
        return Outcome::OutOfTime;
    return readOn(pieces.matched());
}

FoundPage FirstPageFinder::find()
{
    auto outcome = checkInListOrder();
    // A whole match that would end well past the deadline at the listing's pace is not begun: the hit list
    // is as quick then. That pace overrates the match, each small slice beginning with the index's seeks,
    // by up to half again on a file in the system's cache.
    if (outcome && outcome.value() == Outcome::AskIndex)
        outcome =
            m_parts.bodyIndex && m_indexMs <= 2 * m_deadline.remainingTime() ? matchEverything() : Outcome::OutOfTime;
    if (!outcome)
        return outcome.error();
    if (outcome.value() != Outcome::PageFound)
        return std::optional<FirstHitPage>();
    FirstHitPage result;
    result.counted = m_counted;
    result.page.page = 1;
    if (m_counted)
        computePages(m_found.size(), m_pageSize, &result.page);
    auto rows = pageRows(m_db, m_found, 0, m_found.size());
    if (!rows)
        return rows.error();
    result.page.rows = std::move(rows.value());
    return std::optional<FirstHitPage>(std::move(result));
}

} // namespace

StoreResult<std::optional<FirstHitPage>> findFirstPage(QSqlDatabase db, const SearchCriteria& criteria,
                                                       bool shadowsComplete, qint64 pageSize, qint64 checkAtMost,
                                                       QDeadlineTimer deadline, ReaderPool* readers)
{
    auto parts = searchParts(db, criteria, shadowsComplete);
    if (!parts)
        return parts.error();
    if (parts->readsEveryBody())
        return std::optional<FirstHitPage>();
    sqlite3* handle = sqliteHandle(db);
    if (auto chosen = choosePieces(handle, &parts.value(), readers, [&] { return !deadline.hasExpired(); }); !chosen)
        return chosen.kind() == StoreErrorKind::Cancelled ? FoundPage(std::optional<FirstHitPage>())
                                                          : FoundPage(chosen.error());
    ReaderPool* helpers = parts->bodyIndex && PieceMatch::threadsFor(*parts->bodyIndex, true) > 1 ? readers : nullptr;
    return FirstPageFinder(db, parts.value(), pageSize, checkAtMost, deadline, helpers).find();
}

} // namespace store
