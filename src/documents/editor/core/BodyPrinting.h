#pragma once

#include "platform/base/Progress.h"

class QPagedPaintDevice;
class QTextCursor;
class QTextDocument;

namespace documents {

// Prints the selection when there is one, else the whole body, on `device` (the application's printer, or a
// PDF writer), a step of `progress` for each page. The body itself is not touched. False when the user stopped
// it: the pages before are on the device.
bool printBody(const QTextDocument& body, const QTextCursor& selection, QPagedPaintDevice& device,
               base::Progress& progress = base::NoProgress::instance());

} // namespace documents
