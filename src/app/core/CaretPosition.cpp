/*
 * Turns a cursor's selection start into a 1-based paragraph and column, giving 1,1 for a null
 * cursor or invalid block.
 */
#include "app/core/CaretPosition.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace app {

CaretPosition GetCaretLineColumn(const QTextCursor& cursor)
{
    CaretPosition position;
    if (cursor.isNull() || !cursor.document())
        return position;
    const QTextBlock block = cursor.document()->findBlock(cursor.selectionStart());
    if (!block.isValid())
        return position;
    position.line = block.blockNumber() + 1;
    // A selection starting at offset 15 in a block at 10 gives column 6.
    position.column = cursor.selectionStart() - block.position() + 1;
    return position;
}

} // namespace app
