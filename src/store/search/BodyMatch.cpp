#include "store/search/BodyMatch.h"

#include "store/sqlfunctions/SqlFunctions.h"
#include "store/sqlite/JobProgress.h"
#include "store/sqlite/Statement.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <sqlite3.h>

namespace store {

namespace {

// Fewer matches than one in this many shadow ids are looked up one by one: quicker than reading the
// listing.
constexpr qint64 kLookUpBelow = 8;

} // namespace

TextIdSet::TextIdSet(qint64 first, qint64 last)
    : m_first(first)
    , m_span(std::max<qint64>(0, last - first + 1))
    , m_words(last >= first ? size_t((last - first) / 64 + 1) : 0, 0)
{
}

qint64 TextIdSet::count() const
{
    qint64 n = 0;
    for (const quint64 word : m_words)
        n += std::popcount(word);
    return n;
}

ShadowMatcher::ShadowMatcher(sqlite3* db, const BodyIndexQuery& query)
{
    // The table is one of the two search indexes, named by the store, never by the user.
    Q_ASSERT(query.table == QLatin1String("Code_Text_Fts") || query.table == QLatin1String("Code_Text_Short"));
    Q_ASSERT(query.pieces.size() == query.places.size());
    QStringList places;
    for (const int place : query.places)
        places << QString::number(place);
    QString hit = QStringLiteral("1");
    if (!query.pieces.isEmpty())
        hit = QStringLiteral("%1(%2, %3)")
                  .arg(QLatin1String(kPiecesHitFunction), query.table, places.join(QStringLiteral(", ")));
    // Only the few texts whose pieces are in place are read; the index keeps entries of deleted shadows.
    if (!query.verify.isEmpty())
        hit = QStringLiteral("CASE WHEN %2 THEN ifnull((SELECT ravelo_contains(Plain_Text, ?4) FROM Code_Text "
                             "WHERE Text_ID = %1.rowid), 0) ELSE 0 END")
                  .arg(query.table, hit);
    m_statement = std::make_unique<Statement>(
        db,
        QStringLiteral("SELECT rowid, %2 FROM %1 WHERE %1 MATCH ?1 AND rowid BETWEEN ?2 AND ?3").arg(query.table, hit));
    if (!m_statement->prepared())
        return;
    m_statement->bindText(1, query.pieces.isEmpty() ? query.phrase : query.pieces.join(QStringLiteral(" AND ")));
    if (!query.verify.isEmpty())
        m_statement->bindText(4, query.verify);
}

ShadowMatcher::~ShadowMatcher() = default;

StoreStatus ShadowMatcher::prepared() const
{
    return m_statement->prepared();
}

StoreStatus ShadowMatcher::match(qint64 first, qint64 last, TextIdSet& into)
{
    auto reached = matchUntil(first, last, into, {});
    if (!reached)
        return reached.error();
    return {};
}

StoreResult<qint64> ShadowMatcher::matchUntil(qint64 first, qint64 last, TextIdSet& into,
                                              const std::function<bool()>& carryOn)
{
    m_statement->reset();
    m_statement->bindInt(2, first);
    m_statement->bindInt(3, last);
    qint64 reached = last;
    for (;;) {
        auto row = m_statement->step();
        if (!row) {
            m_statement->reset();
            return row.error();
        }
        if (!row.value())
            break;
        const qint64 id = m_statement->integer(0);
        if (m_statement->integer(1) != 0)
            into.insert(id);
        // Every id up to this one is known: the index returns them in order.
        if (carryOn && id < last && !carryOn()) {
            reached = id;
            break;
        }
    }
    m_statement->reset();
    return reached;
}

StoreResult<std::optional<std::pair<qint64, qint64>>> shadowIdRange(sqlite3* db)
{
    // Each on its own, so that both are read from the ends of the key rather than from every row.
    Statement range(db, QStringLiteral("SELECT (SELECT min(Text_ID) FROM Code_Text), (SELECT max(Text_ID) FROM "
                                       "Code_Text)"));
    if (auto ready = range.prepared(); !ready)
        return ready.error();
    auto row = range.step();
    if (!row)
        return row.error();
    if (!row.value() || range.isNull(0))
        return std::optional<std::pair<qint64, qint64>>();
    return std::optional(std::pair(range.integer(0), range.integer(1)));
}

bool fewMatches(qint64 matches, qint64 ids)
{
    return matches * kLookUpBelow < ids;
}

bool fewMatches(const TextIdSet& matched)
{
    return fewMatches(matched.count(), matched.span());
}

StoreResult<QList<DocumentId>> documentsOf(sqlite3* db, const TextIdSet& matched, const std::function<bool()>& carryOn)
{
    Statement lookup(db, QStringLiteral("SELECT Code_ID FROM Code_Text WHERE Text_ID = ?"));
    if (auto ready = lookup.prepared(); !ready)
        return ready.error();
    // SQLite orders the ids by their UTF-8 bytes.
    std::vector<QByteArray> ids;
    StoreStatus status;
    qint64 looked = 0;
    matched.forEach([&](qint64 textId) {
        if (!status)
            return;
        if (++looked % 256 == 0 && !carryOn()) {
            status = JobProgress::cancelledError();
            return;
        }
        lookup.reset();
        lookup.bindInt(1, textId);
        auto row = lookup.step();
        if (!row)
            status = row.error();
        else if (row.value())
            ids.push_back(lookup.text(0).toUtf8());
    });
    if (!status)
        return status.error();
    std::sort(ids.begin(), ids.end());
    QList<DocumentId> hits;
    hits.reserve(qsizetype(ids.size()));
    for (const QByteArray& id : ids)
        hits.append(DocumentId(QString::fromUtf8(id)));
    return hits;
}

} // namespace store
