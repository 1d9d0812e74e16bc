#pragma once

#include <QtGlobal>

class QString;
class QTextCursor;
class QTextDocument;

namespace base {
class Progress;
}

namespace documents {

// Plain text longer than this goes into a body a part at a time: Qt lays out all of a change before anything else
// can happen, and a text of this size takes it about a third of a second.
inline constexpr qsizetype LongTextCharacters = 256 * 1024;

// Inserts `text` at `cursor` in place of its selection, as one undo step, a part of whole paragraphs at a time:
// each part is laid out before `progress` is told and the next goes in, and the body is laid out up to the caret
// at the end. When `progress` says stop, the body is put back as it was, with nothing to redo, and false returned.
bool insertTextInParts(QTextCursor& cursor, const QString& text, base::Progress& progress);

// Lays `body` out to its end a part at a time, telling `progress` after each; false when it says stop, with the
// rest left to Qt's own layout, which goes on while the window is idle.
bool layOutInParts(QTextDocument& body, base::Progress& progress);

} // namespace documents
