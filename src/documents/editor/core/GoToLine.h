#pragma once

#include "platform/base/Result.h"

#include <QString>

namespace documents {

enum class GoToError {
    InvalidNumber, // not a number: the user is told
    OutOfRange,    // a number beyond 32 bits: ends quietly
    NoSuchLine,    // the editor has no such line: the user is told
};

// The typed line number as the editor's 0-based line index: the number less one, rounded to the nearest
// integer with halves to the even one ("2.5" -> 2, "3.5" -> 2). Blanks around the number are accepted.
base::Result<int, GoToError> lineIndexFromText(const QString& text);

// The paragraph (0-based) a line index names: -1 is the caret's own line; any other index outside the
// document is NoSuchLine.
base::Result<int, GoToError> targetLine(int lineIndex, int lineCount, int caretLine);

} // namespace documents
