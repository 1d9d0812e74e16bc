/*
 * Builds the text of an error box from the language strings. Wraps event delivery so that an
 * exception thrown while an event is delivered does not leave the event loop: the first such
 * exception is logged and shown, and it ends the loop with FatalExitCode.
 */
#include "app/FatalError.h"

#include "app/core/ErrorLog.h"
#include "app/core/LanguageStrings.h"
#include "controls/Prompter.h"

#include <exception>

namespace app {

QString fatalErrorText(const StartupFailure& failure)
{
    return LS(Str::Msg_ErrorOccurs) + QLatin1Char('\n') + LS(Str::Msg_ErrorNumber) + QString::number(failure.number) +
           QLatin1Char('\n') + LS(Str::Msg_ErrorDescription) + failure.description;
}

void showFatalError(const StartupFailure& failure)
{
    controls::msgBox(nullptr, fatalErrorText(failure), controls::MsgButtons::Ok, controls::MsgIcon::Critical, AppTitle);
}

RaveloApplication::RaveloApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool RaveloApplication::notify(QObject* receiver, QEvent* event)
{
    StartupFailure failure;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        failure = {Err_Internal, QString::fromLocal8Bit(error.what())};
    } catch (...) {
        failure = {Err_Internal, QStringLiteral("unknown exception")};
    }
    // The message box runs its own event loop through notify; a second exception there or
    // afterwards only returns false instead of opening another box.
    static bool ending = false;
    if (!ending) {
        ending = true;
        WriteErrorLog(QStringLiteral("Main"), failure.description, failure.number);
        showFatalError(failure);
        exit(FatalExitCode);
    }
    return false;
}

} // namespace app
