#pragma once

#include "store/Ids.h"
#include "store/StoreError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <bit>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

namespace store {

class JobProgress;
class Statement;

// A body term that a search index answers: the index's table and the term as one quoted phrase of its
// query syntax.
struct BodyIndexQuery
{
    QString table; // Code_Text_Fts (three characters or more) or Code_Text_Short
    QString phrase;
    int tokens = 1;
    // A phrase of several tokens: some of its tokens, each a quoted phrase of one, and where each lies in
    // the phrase; the index reads only their lists. Where they hold every character of the phrase, a text
    // holding each at its place holds the phrase; else `verify` is the term, and each such text is read.
    QStringList pieces;
    QList<int> places;
    QString verify;
    // What the index knows of the term's rarity (PiecePlan): about how many list entries a whole match reads
    // (a text read counting as many), and about how many texts it leaves, -1 when that is not known.
    qint64 work = 0;
    qint64 mostMatches = -1;
    bool operator==(const BodyIndexQuery&) const = default;
};

// Shadow ids (Code_Text.Text_ID), one bit each from the lowest id the set was made for.
class TextIdSet
{
public:
    TextIdSet() = default;
    TextIdSet(qint64 first, qint64 last);

    bool contains(qint64 id) const
    {
        const qint64 at = id - m_first;
        return at >= 0 && at < qint64(m_words.size()) * 64 && (m_words[size_t(at / 64)] >> (at % 64) & 1);
    }
    // Outside the range the set was made for, an id is dropped.
    void insert(qint64 id)
    {
        const qint64 at = id - m_first;
        if (at >= 0 && at < qint64(m_words.size()) * 64)
            m_words[size_t(at / 64)] |= quint64(1) << (at % 64);
    }
    qint64 first() const { return m_first; }
    // How many ids the set was made for.
    qint64 span() const { return m_span; }
    qint64 count() const;
    // Calls `visit` with every id in the set, lowest first.
    template <typename Visit> void forEach(Visit visit) const
    {
        for (size_t w = 0; w < m_words.size(); ++w) {
            for (quint64 bits = m_words[w]; bits != 0; bits &= bits - 1)
                visit(m_first + qint64(w) * 64 + std::countr_zero(bits));
        }
    }

private:
    qint64 m_first = 0;
    qint64 m_span = 0;
    std::vector<quint64> m_words;
};

// The shadows of a stretch of ids whose text the index matches: the index seeks to the stretch in each of
// its lists and reads no further. A phrase of several tokens is asked for as its pieces, all of them, and
// their places are checked in each text that holds them: as a phrase, the index would check positions on
// past the stretch up to the phrase's next match, to the end of its lists when it has none.
class ShadowMatcher
{
public:
    ShadowMatcher(sqlite3* db, const BodyIndexQuery& query);
    ~ShadowMatcher();
    ShadowMatcher(const ShadowMatcher&) = delete;
    ShadowMatcher& operator=(const ShadowMatcher&) = delete;

    StoreStatus prepared() const;
    // Adds the matching shadows with ids in [first, last] to `into`.
    StoreStatus match(qint64 first, qint64 last, TextIdSet& into);
    // The same, stopping early when `carryOn`, asked at each document the index returns, says so: the
    // highest id whose match is known, `last` when every one is.
    StoreResult<qint64> matchUntil(qint64 first, qint64 last, TextIdSet& into, const std::function<bool()>& carryOn);

private:
    std::unique_ptr<Statement> m_statement;
};

// The lowest and highest shadow id; none without shadows. Entries the index keeps for deleted shadows lie
// in the same stretch; callers look up live shadows only.
StoreResult<std::optional<std::pair<qint64, qint64>>> shadowIdRange(sqlite3* db);

// Whether the matches are so few that looking each one up (documentsOf) is quicker than reading the listing.
bool fewMatches(const TextIdSet& matched);
bool fewMatches(qint64 matches, qint64 ids);
// The documents of the matched shadows in list order, each shadow looked up by its id; entries the index
// keeps for deleted shadows find none. Stops with Cancelled when `carryOn` says so (asked now and then).
StoreResult<QList<DocumentId>> documentsOf(sqlite3* db, const TextIdSet& matched, const std::function<bool()>& carryOn);

} // namespace store
