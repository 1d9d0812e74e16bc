#pragma once

#include <QString>

// The capture's figures on the X server this process runs on, printed as lines for the capture suite, which runs
// this in a process of its own under Xvfb at each screen size.
int runCaptureOnScreen(int repeats);
// Reads `format` from the clipboard as another program does; prints how long the owner took to answer.
int readClipboard(const QString& format);
