/*
 * Sets SIGXFSZ to be ignored for the whole process, with an empty mask.
 */
#include "launch/FileSizeSignal.h"

#include <csignal>

namespace app {

void ignoreFileSizeSignal()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

} // namespace app
