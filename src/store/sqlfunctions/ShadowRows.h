#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

// Search texts made ready off the writer's thread: a document's id and its plain text, both UTF-8, and,
// when made, the text's tokens for the short-term index (recordShortTokens).
struct ShadowRow
{
    QByteArray codeId;
    QByteArray plainText;
    std::optional<QByteArray> shortTokens;
};

// Rows handed to one statement without copying them into SQL values: the table-valued function
// ravelo_shadow_rows(?) gives code_id and plain_text of each row in order, the batch bound with
// bindShadowRows. `passed` counts the rows the statement has read, for its progress.
struct ShadowRows
{
    std::vector<ShadowRow> rows;
    qint64 passed = 0;
};

// Registers ravelo_shadow_rows on one connection (an SQLite result code).
int registerShadowRows(sqlite3* db);
// Binds `rows` (not owned; alive until the statement is reset) to parameter `index` of `statement`.
int bindShadowRows(sqlite3_stmt* statement, int index, ShadowRows* rows);

} // namespace store
