#pragma once

class QPagedPaintDevice;
class QTextCursor;
class QTextDocument;

namespace documents {

// Prints the selection when there is one, else the whole body, on `device` (the application's printer, or a
// PDF writer). The body itself is not touched.
void printBody(const QTextDocument& body, const QTextCursor& selection, QPagedPaintDevice& device);

} // namespace documents
