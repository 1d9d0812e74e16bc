#pragma once

namespace app {

// Past the file-size limit (ulimit -f) the system ends the writing process with SIGXFSZ, before anything is said
// and with a new file half written. Ignored, the signal leaves the write to fail with EFBIG, which every save of the
// program takes as the failed write it is: it says so and keeps what was there.
void ignoreFileSizeSignal();

} // namespace app
