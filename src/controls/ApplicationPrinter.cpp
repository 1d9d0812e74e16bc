#include "controls/ApplicationPrinter.h"

#include <QCoreApplication>
#include <QPrinter>

namespace controls {

namespace {

QPrinter* g_printer = nullptr;

void releasePrinter()
{
    delete g_printer;
    g_printer = nullptr;
}

} // namespace

QPrinter& applicationPrinter()
{
    if (!g_printer) {
        g_printer = new QPrinter(QPrinter::HighResolution);
        // Released while the print back-end is still there, not after the application is gone.
        qAddPostRoutine(releasePrinter);
    }
    return *g_printer;
}

} // namespace controls
