/*
 * Registers on one Qt SQLite connection what the search needs: the FTS5 short-term tokenizer, the
 * FTS5 function ravelo_pieces_hit, the shadow-rows table function, and the scalar functions
 * ravelo_fold and ravelo_contains. sqliteHandle takes the raw handle out of the Qt driver, fts5Api
 * obtains FTS5's API through its pointer-passing SELECT, and registerSearchFunctions stops at the
 * first step that fails, reporting its SQLite code. Document text goes to a recorded replay when
 * one matches, else to tokenizeShortDocument; query text becomes a token only when it has one or
 * two characters.
 */
#include "store/sqlfunctions/SqlFunctions.h"

#include "store/sqlfunctions/CaseFold.h"
#include "store/sqlfunctions/ShadowRows.h"
#include "store/sqlfunctions/ShortTokens.h"

#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace store {

namespace {

// The tokenizer's arguments are ignored.
int createShortTokenizer(void*, const char**, int, Fts5Tokenizer** out)
{
    // Stateless: any non-null handle will do.
    static int instance = 0;
    *out = reinterpret_cast<Fts5Tokenizer*>(&instance);
    return SQLITE_OK;
}

// Nothing to free: the handle points to a static.
void deleteShortTokenizer(Fts5Tokenizer*) {}

using TokenCallback = int (*)(void*, int, const char*, int, int, int);

// The whole query text, folded, is one token. A control anywhere gives no token at all. For
// example, "Ab" gives "ab", while "abc" gives nothing.
int tokenizeQuery(void* context, std::string_view text, TokenCallback emit)
{
    std::string token;
    size_t pos = 0;
    int characters = 0;
    while (pos < text.size()) {
        const char32_t c = foldCase(utf8::next(text, &pos));
        if (isControl(c))
            return SQLITE_OK;
        utf8::append(c, &token);
        ++characters;
    }
    // Longer terms are the trigram index's: they match nothing here.
    if (characters == 0 || characters > 2)
        return SQLITE_OK;
    return emit(context, 0, token.data(), int(token.size()), 0, int(text.size()));
}

// FTS5_TOKENIZE_QUERY separates queries from document text. Inserts and deletes both take the
// document path, so replayed and freshly made tokens have to be the same.
int tokenizeShort(Fts5Tokenizer*, void* context, int flags, const char* data, int size, TokenCallback emit)
{
    const std::string_view text(data, size_t(size));
    if (flags & FTS5_TOKENIZE_QUERY)
        return tokenizeQuery(context, text, emit);
    if (const QByteArray* recorded = ShortTokenReplay::recordedFor(text))
        return replayShortTokens(*recorded, context, emit);
    return tokenizeShortDocument(text, context, emit);
}

std::string_view textArgument(sqlite3_value* value)
{
    // sqlite3_value_text is called before sqlite3_value_bytes, so the byte count is that of the
    // UTF-8 text. A null pointer, which NULL gives, becomes an empty view.
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return data ? std::string_view(data, size_t(sqlite3_value_bytes(value))) : std::string_view();
}

void foldFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    // NULL in gives NULL out. SQLITE_TRANSIENT below makes SQLite copy the local string.
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    std::string folded;
    foldUtf8(textArgument(args[0]), &folded);
    sqlite3_result_text(context, folded.data(), int(folded.size()), SQLITE_TRANSIENT);
}

void deleteString(void* p)
{
    delete static_cast<std::string*>(p);
}

void containsFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    // A NULL text or term gives 0, not NULL.
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    // The term is the same for every row of a statement: folded once.
    auto* term = static_cast<std::string*>(sqlite3_get_auxdata(context, 1));
    if (!term) {
        term = new std::string;
        foldUtf8(textArgument(args[1]), term);
        sqlite3_set_auxdata(context, 1, term, &deleteString);
        // SQLite may run the destructor while sqlite3_set_auxdata is still going, so the pointer
        // is read back; null is taken as out of memory.
        term = static_cast<std::string*>(sqlite3_get_auxdata(context, 1));
        if (!term) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    // One buffer per thread, reused row after row; foldUtf8 replaces its content. Both sides are
    // folded the same way and UTF-8 is self-synchronizing, so a byte match is a character match.
    // An empty term matches every non-NULL text.
    thread_local std::string text;
    foldUtf8(textArgument(args[0]), &text);
    sqlite3_result_int(context, text.find(*term) != std::string::npos ? 1 : 0);
}

// Where each phrase of the row would put the term's start: its column in the high bits.
struct PieceAt
{
    Fts5PhraseIter iter;
    int column = -1;
    int offset = -1;
    qint64 place = 0;
    // For example, phrase 0 placed at 0 and found at column 0, offset 5 gives start 5; phrase 1
    // placed at 2 and found at offset 7 also gives 5, so they agree. Because the column sits in
    // the high bits, hits in different columns never agree.
    qint64 start() const { return (qint64(column) << 32) + offset - place; }
};

void piecesHitFunction(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* context, int argc,
                       sqlite3_value** args)
{
    const int count = api->xPhraseCount(fts);
    // argc counts the arguments after the table, one place for each phrase.
    if (count < 1 || count != argc) {
        sqlite3_result_error(context, "ravelo_pieces_hit: one place for each phrase", -1);
        return;
    }
    thread_local std::vector<PieceAt> pieces;
    pieces.assign(size_t(count), PieceAt());
    qint64 target = std::numeric_limits<qint64>::min();
    for (int i = 0; i < count; ++i) {
        PieceAt& piece = pieces[size_t(i)];
        piece.place = sqlite3_value_int64(args[i]);
        if (const int rc = api->xPhraseFirst(fts, i, &piece.iter, &piece.column, &piece.offset); rc != SQLITE_OK) {
            sqlite3_result_error_code(context, rc);
            return;
        }
        // A negative column means the phrase has no hit in this row.
        if (piece.column < 0) {
            sqlite3_result_int(context, 0);
            return;
        }
        // The target starts at the latest first start of any phrase.
        target = std::max(target, piece.start());
    }
    // Each piece's positions come in order: every piece is moved on to the latest start any of them allows
    // until they all agree on one, or one runs out.
    for (bool agreed = false; !agreed;) {
        agreed = true;
        for (PieceAt& piece : pieces) {
            // The iterator yields hits in order of column, then offset, so start() only grows.
            while (piece.start() < target) {
                api->xPhraseNext(fts, &piece.iter, &piece.column, &piece.offset);
                if (piece.column < 0) {
                    sqlite3_result_int(context, 0);
                    return;
                }
            }
            // A piece past the target raises it, and the loop runs again. The target only grows,
            // so the loop ends.
            if (piece.start() > target) {
                target = piece.start();
                agreed = false;
            }
        }
    }
    // Every piece has the same start.
    sqlite3_result_int(context, 1);
}

} // namespace

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    // Qt's SQLite driver hands out its handle as a QVariant typed "sqlite3*". Any other driver
    // gives null here.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

fts5_api* fts5Api(sqlite3* db)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    // FTS5 writes its API into a pointer bound with type "fts5_api_ptr" when SELECT fts5(?1) is
    // stepped. Without FTS5 the prepare fails, and api stays null if the step does not set it.
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    return api;
}

StoreStatus registerSearchFunctions(const QSqlDatabase& db)
{
    // Each step runs only if every earlier one succeeded, and the first failing code goes into the
    // error.
    sqlite3* handle = sqliteHandle(db);
    if (!handle)
        return storeError(StoreErrorKind::Sql, QStringLiteral("The database driver gives no SQLite handle"));
    fts5_api* api = fts5Api(handle);
    if (!api)
        return storeError(StoreErrorKind::Sql, QStringLiteral("This SQLite has no full-text search (FTS5)"));
    fts5_tokenizer tokenizer{&createShortTokenizer, &deleteShortTokenizer, &tokenizeShort};
    int rc = api->xCreateTokenizer(api, kShortTermTokenizer, nullptr, &tokenizer, nullptr);
    if (rc == SQLITE_OK)
        rc = api->xCreateFunction(api, kPiecesHitFunction, nullptr, &piecesHitFunction, nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    if (rc == SQLITE_OK)
        rc = registerShadowRows(handle);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "ravelo_fold", 1, flags, nullptr, &foldFunction, nullptr, nullptr,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "ravelo_contains", 2, flags, nullptr, &containsFunction, nullptr,
                                        nullptr, nullptr);
    if (rc != SQLITE_OK)
        return storeError(
            StoreErrorKind::Sql,
            QStringLiteral("Cannot register the search functions: %1").arg(QString::fromUtf8(sqlite3_errstr(rc))), rc);
    return {};
}

} // namespace store
