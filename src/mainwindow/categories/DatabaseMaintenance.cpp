/*
 * Runs the two maintenance jobs through runLongJob and turns each outcome into a message box. A
 * finished job shows its done text, and a cancelled one shows nothing. Any other failure goes
 * through reportFailure, which shows a numbered error box and writes the same number with the
 * store's text to the error log.
 */
#include "mainwindow/categories/DatabaseMaintenance.h"

#include "app/core/ErrorLog.h"
#include "app/core/LanguageStrings.h"
#include "controls/Prompter.h"
#include "mainwindow/browse/LongJobs.h"
#include "mainwindow/categories/CategoryOperations.h"
#include "store/Jobs.h"
#include "store/Library.h"

#include <QFileInfo>

namespace mainwindow {

namespace {

void reportFailure(QWidget* parent, const QString& operation, const store::StoreError& error)
{
    // A store error without a code still gets a number, so neither the box nor the log ever
    // carries 0.
    const int number = error.code != 0 ? error.code : app::Err_InvalidArgument;
    controls::msgBox(parent, QStringLiteral("Error:") + QString::number(number), controls::MsgButtons::Ok,
                     controls::MsgIcon::None, appTitle());
    app::WriteErrorLog(errorLocation(operation), error.text, number);
}

} // namespace

void cleanDataCommand(QWidget* parent, store::Library& library)
{
    auto cleaned = runLongJob(parent, library.path(), store::cleanDataJob(), app::LS(Str::Msg_Processing));
    if (!cleaned) {
        // A cancel from the progress dialog is silent; only a real failure is shown and logged.
        if (cleaned.kind() != store::StoreErrorKind::Cancelled)
            reportFailure(parent, QStringLiteral("CleanData"), cleaned.error());
        return;
    }
    controls::msgBox(parent, app::LS(Str::Msg_CleanDone), controls::MsgButtons::Ok, controls::MsgIcon::Information,
                     appTitle());
}

void compactDataFileCommand(QWidget* parent, store::Library& library)
{
    const QString path = library.path();
    QString message;
    // An empty path, or one that is not a plain file, is refused before any job starts, with the
    // same message a missing file gives below.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        message = app::LS(Str::Msg_CompactBadPath);
    } else {
        auto compacted = runLongJob(parent, path, store::compactionJob(path), app::LS(Str::Msg_Processing));
        if (!compacted) {
            if (compacted.kind() == store::StoreErrorKind::FileMissing)
                message = app::LS(Str::Msg_CompactBadPath);
            else if (compacted.kind() != store::StoreErrorKind::Cancelled)
                reportFailure(parent, QStringLiteral("CompactDataFile"), compacted.error());
            // A failure already reported, or a cancel, leaves no message, so no second box
            // follows.
            if (message.isEmpty())
                return;
        } else {
            message = app::LS(Str::Msg_CompactDone);
        }
    }
    controls::msgBox(parent, message + QLatin1Char('\n'), controls::MsgButtons::Ok, controls::MsgIcon::None,
                     appTitle());
}

} // namespace mainwindow
