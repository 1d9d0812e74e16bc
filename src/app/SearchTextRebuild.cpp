/*
 * Starts the search-text rebuild job on a JobRunner parented to the window and wires it to a
 * progress dialog. Progress flows to the dialog and Cancel flows to the runner. The finish handler
 * closes the dialog, logs any failure other than cancellation, and schedules both objects for
 * deletion.
 */
#include "app/SearchTextRebuild.h"

#include "app/core/ErrorLog.h"
#include "app/core/LanguageStrings.h"
#include "controls/LongJobDialog.h"
#include "store/JobRunner.h"
#include "store/Jobs.h"

#include <QWidget>

namespace app {

void startSearchTextRebuild(QWidget* window, const QString& databasePath)
{
    auto* runner = new store::JobRunner(window);
    auto* progress = new controls::LongJobDialog(LS(Str::Msg_Processing), LS(Str::Cap_frmLogin_cmdCancel), window);
    QObject::connect(runner, &store::JobRunner::progressed, progress, &controls::LongJobDialog::setProgress);
    QObject::connect(progress, &QProgressDialog::canceled, runner, &store::JobRunner::cancel);
    QObject::connect(runner, &store::JobRunner::finished, window, [runner, progress] {
        progress->finish();
        const store::StoreStatus& result = runner->result();
        // A cancelled job is not logged; an error that carries no code of its own is logged as
        // Err_FileAccess.
        if (!result && result.kind() != store::StoreErrorKind::Cancelled)
            WriteErrorLog(QStringLiteral("Main\\RebuildSearchTexts"), result.errorText(),
                          result.error().code != 0 ? result.error().code : Err_FileAccess);
        progress->deleteLater();
        runner->deleteLater();
    });
    // When start refuses, nothing is logged and both objects are released here.
    if (!runner->start(databasePath, store::rebuildSearchTextsJob())) {
        progress->deleteLater();
        runner->deleteLater();
    }
}

} // namespace app
