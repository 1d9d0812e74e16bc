#pragma once

#include "documents/attachments/core/AttachmentRow.h"

#include <optional>

class QWidget;

namespace documents {

class AttachmentService;

// Copies written out for opening can hold edits the person saved at any time, also after saying they were
// done. Before such a copy is overwritten or removed, the person is asked whether to store it back; a copy
// the person keeps, or that could not be stored, stays on disk.

// Before `row` is written out for opening: an edited copy in its place is offered first. Returns the row to
// open (a new one when the copy was stored back in place of `row`), or nothing when the open is to stop.
std::optional<AttachmentRow> settleCopyBeforeOpening(QWidget* parent, AttachmentService& service,
                                                     const AttachmentRow& row);

// At the end of the program: every remembered copy with edits is offered, one after the other.
void settleCopiesAtExit(QWidget* parent, AttachmentService& service);

} // namespace documents
