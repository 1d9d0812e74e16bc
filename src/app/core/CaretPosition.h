#pragma once

class QTextCursor;

namespace app {

struct CaretPosition
{
    int column = 1; // characters from the line's start, 1-based
    int line = 1;   // paragraph of the document, 1-based
};

// Where the selection of an editor starts. Lines are the document's paragraphs, so the result does not
// depend on how the window wraps them; a character counts 1 whatever its width.
CaretPosition GetCaretLineColumn(const QTextCursor& cursor);

} // namespace app
