#pragma once

#include "store/StoreError.h"
#include "store/search/BodyMatch.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

struct sqlite3;

namespace store {

class ReaderPool;
class Statement;

// A term as one quoted string of FTS5's query syntax: its tokenizer alone decides what it matches.
QString ftsPhrase(const QString& text);

// How many texts hold one token of the trigram index, as far as the first documents of its list tell: exact
// up to kCountedExactly, estimated beyond from where the kCountedExactly-th of them lies among the shadow ids.
// Entries the index keeps for deleted shadows count too.
class TokenRarity
{
public:
    static constexpr qint64 kCountedExactly = 32;

    // The shadow ids run from `first` to `last`.
    TokenRarity(sqlite3* db, qint64 first, qint64 last);
    ~TokenRarity();
    TokenRarity(const TokenRarity&) = delete;
    TokenRarity& operator=(const TokenRarity&) = delete;

    // `token`: a quoted phrase of one token.
    StoreResult<qint64> documents(const QString& token);

private:
    std::unique_ptr<Statement> m_count;
    qint64 m_first;
    qint64 m_span;
};

// Chooses the tokens that the trigram index is asked for a term of `characters` (folded or not: the index
// folds), filling the pieces, places, verify, work and mostMatches of `query` (its table, phrase and tokens
// set). A token that no text holds answers alone. A long term is first asked for as three of its tokens spread
// over it, and where a sample of the index says that few texts hold them in place, those texts are read and
// the other tokens not even counted. Otherwise the cheapest tokens that hold every character of the term
// between them are asked, each at its place, and the answer is exact: where a token is rare, it leads, and the
// index reads the others only at its documents.
// The tokens are counted on the readers of `helpers` too, when given. Cancelled when `carryOn`, asked between
// counts, says so; the readers' counts are then interrupted.
StoreStatus planPieces(sqlite3* db, const QList<uint>& characters, qint64 firstId, qint64 lastId, ReaderPool* helpers,
                       const std::function<bool()>& carryOn, BodyIndexQuery* query);

} // namespace store
