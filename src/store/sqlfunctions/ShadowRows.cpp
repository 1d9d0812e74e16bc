/*
 * Implements ravelo_shadow_rows, a table-valued function that reads a ShadowRows batch bound as a
 * typed pointer, row by row, without turning it into SQL values. registerShadowRows installs the
 * module under the pointer type's name, and bindShadowRows zeroes `passed` and binds the batch.
 * bestIndex insists on the hidden rows argument, filter takes the pointer from it, and the cursor
 * walks the vector by index, giving code_id and plain_text as static texts. The batch must
 * therefore stay alive and unchanged while the statement steps, and next writes the count of rows
 * read back into it.
 */
#include "store/sqlfunctions/ShadowRows.h"

#include <cstring>
#include <sqlite3.h>

namespace store {

namespace {

// The type a bound pointer must carry: SQL itself cannot make one, so the function reads only what the
// store bound.
constexpr char kPointerType[] = "ravelo_shadow_rows";

// Numbered in the order the declared table lists them: 0 code_id, 1 plain_text, 2 the hidden rows
// argument.
enum Column { CodeId, PlainText, Rows };

// `base` comes first so that the sqlite3_vtab_cursor* SQLite hands back can be cast to Cursor*;
// `rows` stays null until filter finds a pointer, and `index` is both the current row and its
// rowid.
struct Cursor
{
    sqlite3_vtab_cursor base;
    ShadowRows* rows;
    size_t index;
};

int connect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** out, char**)
{
    // The hidden column is how the argument of ravelo_shadow_rows(?) reaches the planner as an
    // equality constraint on rows.
    if (int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(code_id TEXT, plain_text TEXT, rows HIDDEN)");
        rc != SQLITE_OK)
        return rc;
    // The table keeps no state of its own; it is zeroed so its error message pointer starts null.
    auto* table = static_cast<sqlite3_vtab*>(sqlite3_malloc(sizeof(sqlite3_vtab)));
    if (!table)
        return SQLITE_NOMEM;
    std::memset(table, 0, sizeof(*table));
    *out = table;
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab* table)
{
    sqlite3_free(table);
    return SQLITE_OK;
}

// Only a plan that gives the rows argument is accepted. A plan where that constraint is not usable
// returns SQLITE_CONSTRAINT, so the planner picks another join order.
int bestIndex(sqlite3_vtab*, sqlite3_index_info* info)
{
    // Only with its rows: ravelo_shadow_rows(?).
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& constraint = info->aConstraint[i];
        if (constraint.iColumn != Rows || constraint.op != SQLITE_INDEX_CONSTRAINT_EQ)
            continue;
        if (!constraint.usable)
            return SQLITE_CONSTRAINT;
        // argvIndex 1 passes the bound value to filter as argv[0]; omit spares SQLite from
        // checking it again on each row.
        info->aConstraintUsage[i].argvIndex = 1;
        info->aConstraintUsage[i].omit = 1;
        info->estimatedCost = 1000;
        info->estimatedRows = 1000;
        return SQLITE_OK;
    }
    return SQLITE_CONSTRAINT;
}

int open(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    // Zeroed so that `rows` is null and eof reports the end until filter has bound a batch.
    auto* cursor = static_cast<Cursor*>(sqlite3_malloc(sizeof(Cursor)));
    if (!cursor)
        return SQLITE_NOMEM;
    std::memset(cursor, 0, sizeof(*cursor));
    *out = &cursor->base;
    return SQLITE_OK;
}

int close(sqlite3_vtab_cursor* cursor)
{
    sqlite3_free(cursor);
    return SQLITE_OK;
}

int filter(sqlite3_vtab_cursor* base, int, const char*, int argc, sqlite3_value** argv)
{
    auto* cursor = reinterpret_cast<Cursor*>(base);
    // sqlite3_value_pointer gives null unless the value was bound with this same type string, so
    // any other SQL value reads as an empty table.
    cursor->rows = argc == 1 ? static_cast<ShadowRows*>(sqlite3_value_pointer(argv[0], kPointerType)) : nullptr;
    cursor->index = 0;
    return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor* base)
{
    const auto* cursor = reinterpret_cast<const Cursor*>(base);
    return !cursor->rows || cursor->index >= cursor->rows->rows.size();
}

int next(sqlite3_vtab_cursor* base)
{
    auto* cursor = reinterpret_cast<Cursor*>(base);
    // `passed` follows the index: after the first row is read and stepped past, it is 1.
    ++cursor->index;
    cursor->rows->passed = qint64(cursor->index);
    return SQLITE_OK;
}

int column(sqlite3_vtab_cursor* base, sqlite3_context* context, int column)
{
    const auto* cursor = reinterpret_cast<const Cursor*>(base);
    // Called only while eof is false, so `index` is inside the vector.
    const ShadowRow& row = cursor->rows->rows[cursor->index];
    switch (column) {
    // SQLITE_STATIC lets SQLite use the QByteArray's bytes in place, with no copy.
    case CodeId: sqlite3_result_text(context, row.codeId.constData(), int(row.codeId.size()), SQLITE_STATIC); break;
    case PlainText:
        // An empty text, never NULL: a body without text has an empty shadow.
        sqlite3_result_text(context, row.plainText.isNull() ? "" : row.plainText.constData(), int(row.plainText.size()),
                            SQLITE_STATIC);
        break;
    default: sqlite3_result_null(context); break;
    }
    return SQLITE_OK;
}

int rowId(sqlite3_vtab_cursor* base, sqlite3_int64* out)
{
    *out = sqlite3_int64(reinterpret_cast<const Cursor*>(base)->index);
    return SQLITE_OK;
}

const sqlite3_module kModule = {
    0,           // iVersion
    nullptr,     // xCreate: eponymous only, never in a schema
    &connect,    // xConnect
    &bestIndex,  // xBestIndex
    &disconnect, // xDisconnect
    nullptr,     // xDestroy
    &open,       // xOpen
    &close,      // xClose
    &filter,     // xFilter
    &next,       // xNext
    &eof,        // xEof
    &column,     // xColumn
    &rowId,      // xRowid
    nullptr,     // xUpdate
    nullptr,     // xBegin
    nullptr,     // xSync
    nullptr,     // xCommit
    nullptr,     // xRollback
    nullptr,     // xFindFunction
    nullptr,     // xRename
    nullptr,     // xSavepoint
    nullptr,     // xRelease
    nullptr,     // xRollbackTo
    nullptr,     // xShadowName
};

} // namespace

// The function is named by the same string as the pointer type, so the SQL name and the pointer
// tag always agree.
int registerShadowRows(sqlite3* db)
{
    return sqlite3_create_module_v2(db, kPointerType, &kModule, nullptr, nullptr);
}

int bindShadowRows(sqlite3_stmt* statement, int index, ShadowRows* rows)
{
    // Reset before binding, so progress for this statement counts from zero.
    rows->passed = 0;
    return sqlite3_bind_pointer(statement, index, rows, kPointerType, nullptr);
}

} // namespace store
