#include "store/search/PiecePlan.h"

#include "store/search/ReaderPool.h"
#include "store/sqlite/JobProgress.h"
#include "store/sqlite/Statement.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <vector>

namespace store {

namespace {

// Costs in list entries read: opening a list (a seek in each segment of the index), a seek to one document in
// a long list, and reading and checking one text.
constexpr qint64 kOpenCost = 256;
constexpr qint64 kSeekCost = 8;
constexpr qint64 kTextCost = 512;
// A token in fewer than one text in this many is rare: the index reads the others only at its documents.
constexpr qint64 kRareShare = 32;
// A cover of more common tokens than this is weighed against three of them and the texts they leave.
constexpr int kMostCoveringPieces = 5;
constexpr int kSpreadPieces = 3;
// The stretch of shadow ids at the start whose texts holding the spread tokens in place are counted.
constexpr qint64 kSampleIds = 4096;
// Up to this many tokens, counting them all costs less than the sample.
constexpr int kCountedBeforeSample = 16;
// Tokens still to count once the counts took this long are counted on the readers too: each count seeks in
// every segment of the index, which on a file not in the system's cache is a read from the disk.
constexpr qint64 kShareCountsAfterMs = 2;

QString tokenAt(const QList<uint>& characters, int place)
{
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()) + place, 3);
}

// The cheapest places whose tokens hold every character between them: the first and the last place, and
// each place within three of the one before.
QList<int> cheapestCover(const std::vector<qint64>& documents)
{
    const int places = int(documents.size());
    std::vector<qint64> best(size_t(places), std::numeric_limits<qint64>::max());
    std::vector<int> before(size_t(places), -1);
    best[0] = documents[0] + kOpenCost;
    for (int p = 1; p < places; ++p) {
        for (int q = std::max(0, p - 3); q < p; ++q) {
            const qint64 cost = best[size_t(q)] + documents[size_t(p)] + kOpenCost;
            if (cost < best[size_t(p)]) {
                best[size_t(p)] = cost;
                before[size_t(p)] = q;
            }
        }
    }
    QList<int> cover;
    for (int p = places - 1; p >= 0; p = before[size_t(p)])
        cover.prepend(p);
    return cover;
}

void askFor(const QList<uint>& characters, const QList<int>& places, BodyIndexQuery* query)
{
    query->places = places;
    query->pieces.clear();
    for (const int place : places)
        query->pieces << ftsPhrase(tokenAt(characters, place));
}

} // namespace

QString ftsPhrase(const QString& text)
{
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

TokenRarity::TokenRarity(sqlite3* db, qint64 first, qint64 last)
    : m_count(std::make_unique<Statement>(db, QStringLiteral("SELECT count(*), max(rowid) FROM (SELECT rowid FROM "
                                                             "Code_Text_Fts WHERE Code_Text_Fts MATCH ?1 LIMIT ?2)")))
    , m_first(first)
    , m_span(std::max<qint64>(1, last - first + 1))
{
}

TokenRarity::~TokenRarity() = default;

StoreResult<qint64> TokenRarity::documents(const QString& token)
{
    if (auto ready = m_count->prepared(); !ready)
        return ready.error();
    m_count->reset();
    m_count->bindText(1, token);
    m_count->bindInt(2, kCountedExactly);
    auto row = m_count->step();
    if (!row)
        return row.error();
    const qint64 counted = row.value() ? m_count->integer(0) : 0;
    const qint64 reached = row.value() ? m_count->integer(1) : 0;
    m_count->reset();
    if (counted < kCountedExactly)
        return counted;
    return std::max(counted, counted * m_span / std::max<qint64>(1, reached - m_first + 1));
}

namespace {

// The documents of each token, on the caller's connection and, where that is slow, the readers' too; -1 for
// those left uncounted once one was found in no text.
StoreResult<std::vector<qint64>> countTokens(sqlite3* db, const QStringList& tokens, qint64 firstId, qint64 lastId,
                                             ReaderPool* helpers, const std::function<bool()>& carryOn)
{
    std::vector<qint64> documents(size_t(tokens.size()), -1);
    std::atomic_int next{0};
    std::atomic_bool noneHolds{false};
    std::mutex failedMutex;
    StoreStatus failed;
    std::atomic_bool stopped{false};
    // The caller counts in the term's order, so that a token no text holds ends the counting soon; where the
    // counts are slow, as on a file not in the system's cache, the readers count the rest beside it. Only the
    // caller asks whether to go on; the readers stop with it.
    std::unique_ptr<ReaderPool::Batch> batch;
    QElapsedTimer counting;
    counting.start();
    std::function<void(TokenRarity&, bool)> countOn = [&](TokenRarity& rarity, bool caller) {
        for (int i = next++; i < int(tokens.size()) && !noneHolds && !stopped; i = next++) {
            if (caller && !carryOn()) {
                stopped = true;
                return;
            }
            auto counted = rarity.documents(ftsPhrase(tokens.at(i)));
            if (!counted) {
                const std::lock_guard lock(failedMutex);
                if (failed)
                    failed = counted.error();
                stopped = true;
                return;
            }
            documents[size_t(i)] = counted.value();
            if (counted.value() == 0)
                noneHolds = true;
            if (caller && !batch && helpers && counting.elapsed() >= kShareCountsAfterMs && next < int(tokens.size()))
                batch = helpers->start(std::vector<std::function<void(sqlite3*)>>(
                    size_t(std::min<qsizetype>(ReaderPool::readerCount(), tokens.size() - next)), [&](sqlite3* handle) {
                        TokenRarity readerRarity(handle, firstId, lastId);
                        countOn(readerRarity, false);
                    }));
        }
    };
    TokenRarity rarity(db, firstId, lastId);
    countOn(rarity, true);
    if (batch) {
        // The readers' last counts are waited for, and stopped only when the caller stops.
        batch->dropWaiting();
        while (!batch->waitFor(5)) {
            if (!stopped && !carryOn())
                stopped = true;
            if (stopped)
                batch->stop();
        }
    }
    if (stopped && failed)
        return JobProgress::cancelledError();
    const std::lock_guard lock(failedMutex);
    if (!failed)
        return failed.error();
    return documents;
}

} // namespace

StoreStatus planPieces(sqlite3* db, const QList<uint>& characters, qint64 firstId, qint64 lastId, ReaderPool* helpers,
                       const std::function<bool()>& carryOn, BodyIndexQuery* query)
{
    const int tokens = int(characters.size()) - 2;
    if (tokens < 1)
        return {};
    const QString term =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size());
    const qint64 span = std::max<qint64>(1, lastId - firstId + 1);
    // The documents of the token at each place, -1 until counted.
    std::vector<qint64> documents(size_t(tokens), -1);
    // Counts the tokens at `places` not counted yet; the place of one that no text holds, -1 when none.
    auto count = [&](const QList<int>& places) -> StoreResult<int> {
        QStringList distinct;
        for (const int place : places) {
            if (documents[size_t(place)] < 0 && !distinct.contains(tokenAt(characters, place)))
                distinct << tokenAt(characters, place);
        }
        auto counted = countTokens(db, distinct, firstId, lastId, helpers, carryOn);
        if (!counted)
            return counted.error();
        int absent = -1;
        for (int place = 0; place < tokens; ++place) {
            const qsizetype index = distinct.indexOf(tokenAt(characters, place));
            if (index >= 0 && counted.value()[size_t(index)] >= 0)
                documents[size_t(place)] = counted.value()[size_t(index)];
            if (documents[size_t(place)] == 0 && absent < 0)
                absent = place;
        }
        return absent;
    };
    // No text holds the token at `place`, so none holds the term: the index answers at once.
    auto noneHolds = [&](int place) {
        if (tokens > 1) {
            askFor(characters, {place}, query);
            query->verify = term;
        }
        query->work = 0;
        query->mostMatches = 0;
        return StoreStatus();
    };
    // Three tokens spread over the term, and how many texts hold them in place, from a sample of the index.
    QList<int> spreadPlaces;
    for (int i = 0; i < kSpreadPieces; ++i)
        spreadPlaces << int((qint64(i) * (tokens - 1) + (kSpreadPieces - 1) / 2) / (kSpreadPieces - 1));
    qint64 candidates = -1;
    qint64 spreadWork = 0;
    auto sample = [&]() -> StoreStatus {
        BodyIndexQuery spread = *query;
        askFor(characters, spreadPlaces, &spread);
        const qint64 sampleLast = std::min(lastId, firstId + kSampleIds - 1);
        TextIdSet sampled(firstId, sampleLast);
        ShadowMatcher matcher(db, spread);
        if (auto ready = matcher.prepared(); !ready)
            return ready.error();
        if (auto matched = matcher.match(firstId, sampleLast, sampled); !matched)
            return matched.error();
        candidates = (sampled.count() + 1) * span / std::max<qint64>(1, sampleLast - firstId + 1);
        spreadWork = candidates * kTextCost;
        for (const int place : spreadPlaces)
            spreadWork += documents[size_t(place)];
        return {};
    };
    auto askSpread = [&] {
        askFor(characters, spreadPlaces, query);
        query->verify = term;
        query->work = spreadWork;
        query->mostMatches = candidates;
        return StoreStatus();
    };
    const int coverSize = int((characters.size() + 2) / 3);
    if (coverSize > kMostCoveringPieces && tokens > kCountedBeforeSample) {
        // A long term: where few texts hold the spread tokens in place, those are read, and the other tokens
        // are not even counted.
        auto absent = count(spreadPlaces);
        if (!absent)
            return absent.error();
        if (absent.value() >= 0)
            return noneHolds(absent.value());
        if (auto sampled = sample(); !sampled)
            return sampled;
        // Against a cover of tokens as common as these.
        const qint64 commonest =
            *std::max_element(documents.begin(), documents.end(), [](qint64 a, qint64 b) { return a < b; });
        if (spreadWork < coverSize * commonest)
            return askSpread();
    }
    QList<int> everyPlace;
    for (int place = 0; place < tokens; ++place)
        everyPlace << place;
    auto absent = count(everyPlace);
    if (!absent)
        return absent.error();
    if (absent.value() >= 0)
        return noneHolds(absent.value());
    if (tokens == 1) {
        query->work = documents[0];
        query->mostMatches = documents[0];
        return {};
    }
    QList<int> cover = cheapestCover(documents);
    const int rarestPlace = int(std::min_element(documents.begin(), documents.end()) - documents.begin());
    const qint64 rarest = documents[size_t(rarestPlace)];
    query->verify.clear();
    if (rarest * kRareShare <= span) {
        // The rarest token leads, asked for also where the cover left it out: the index reads the others only
        // at its documents.
        if (!cover.contains(rarestPlace))
            cover.insert(int(std::lower_bound(cover.begin(), cover.end(), rarestPlace) - cover.begin()), rarestPlace);
        askFor(characters, cover, query);
        qint64 work = 0;
        for (const int place : cover)
            work += std::min(documents[size_t(place)], rarest * kSeekCost);
        query->work = work;
        query->mostMatches = rarest;
        return {};
    }
    // Every token is common: the cheapest that hold every character, each checked in place, unless few texts
    // hold three spread tokens in place.
    askFor(characters, cover, query);
    query->work = 0;
    for (const int place : cover)
        query->work += documents[size_t(place)];
    if (cover.size() > kMostCoveringPieces && candidates < 0) {
        if (auto sampled = sample(); !sampled)
            return sampled;
        if (spreadWork < query->work)
            return askSpread();
    }
    query->mostMatches = candidates;
    return {};
}

} // namespace store
