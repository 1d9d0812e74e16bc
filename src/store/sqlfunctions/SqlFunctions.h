#pragma once

#include "store/StoreError.h"

#include <QSqlDatabase>

struct sqlite3;
struct fts5_api;

namespace store {

// The tokenizer of the index of short body terms: every character and every pair of adjacent characters of
// the folded text is a token (controls and pairs with one left out), so a term of one or two characters is
// one token of the index. A query gives the whole term as its one token.
inline constexpr char kShortTermTokenizer[] = "ravelo_short";

// The function of the search indexes' queries that is 1 when the row holds each phrase of the query at its
// place, given one for each phrase in the query's order, and 0 otherwise: ravelo_pieces_hit(table, place...).
inline constexpr char kPiecesHitFunction[] = "ravelo_pieces_hit";

// Registers on one connection what the search tables and queries need: the short-term tokenizer, the
// index function kPiecesHitFunction and the SQL functions ravelo_fold(text) (the text case-folded) and
// ravelo_contains(text, term) (1 when the folded text holds the folded term). Every connection the store opens gets
// them: a connection without the tokenizer cannot write a search text, and its statement fails rather than damage the
// index.
StoreStatus registerSearchFunctions(const QSqlDatabase& db);

sqlite3* sqliteHandle(const QSqlDatabase& db);
fts5_api* fts5Api(sqlite3* db);

} // namespace store
