#pragma once

#include <QtGlobal>

namespace base {

// Asks the system to back a large buffer that is about to be filled with pages of two megabytes. A photo's
// data and text run to a hundred megabytes, and each page of four kilobytes first written costs a fault: on a
// virtual machine, where faults are dear, the faults of such a buffer take ten times as long as filling it. Only
// the whole large pages inside the buffer are asked for; a small buffer, or a system without them, is left as
// it is.
void preferLargePages(void* data, qsizetype bytes);

} // namespace base
