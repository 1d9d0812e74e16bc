#pragma once

class QTextCursor;
class QTextDocument;

namespace documents {

// Copies the text from `start` to `end` of `source`, with its formats, lists and pictures, to `at`, as Qt's
// QTextCursor::insertFragment of that range would put it (the selection of `at` is replaced), and leaves `at`
// after it. Qt builds a fragment's lists block by block in time that grows with the square of their length;
// this copy takes time that grows with the text where the target is an rtf::LongListDocument.
void copyText(const QTextDocument& source, int start, int end, QTextCursor& at);

} // namespace documents
