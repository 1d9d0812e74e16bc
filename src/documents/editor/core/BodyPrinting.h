#pragma once

#include "platform/base/Progress.h"

class QPagedPaintDevice;
class QTextCursor;
class QTextDocument;

namespace documents {

// Prints the selection when there is one, else the whole body, on `device` (the application's printer, or a
// PDF writer), a step of `progress` for each page, and steps of a total not known while the body is copied and
// laid out before them. Pictures too large for the page are printed whole, made smaller to fit. The body itself
// is not touched. False when the user stopped it: the pages before are on the device; stopped before the first
// page, nothing was begun on it.
bool printBody(const QTextDocument& body, const QTextCursor& selection, QPagedPaintDevice& device,
               base::Progress& progress = base::NoProgress::instance());

} // namespace documents
