#pragma once

class QPrinter;

namespace controls {

// The program's one current printer: the printer set-up chooses it, printing and the
// printer-width view use it. Created on first use, released when the application ends.
QPrinter& applicationPrinter();

} // namespace controls
