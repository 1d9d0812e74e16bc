#pragma once

#include <QtGlobal>

// Whether the process runs, as opposed to gone or a zombie nobody has reaped yet.
bool processRunning(qint64 pid);
