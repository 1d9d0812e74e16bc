#pragma once

#include "app/core/Startup.h"

#include <QApplication>

namespace app {

// The text of an error's box, its number and description; the box of an error that ends the program.
QString fatalErrorText(const StartupFailure& failure);
void showFatalError(const StartupFailure& failure);

// The program's application object. An exception that reaches an event handler stops here instead of
// crossing the event loop: it is logged and shown, and the program ends with a non-zero code.
class RaveloApplication final : public QApplication
{
public:
    RaveloApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    static constexpr int FatalExitCode = 1;
};

} // namespace app
