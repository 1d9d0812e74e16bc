/*
 * Runs a store job on a JobRunner while a nested event loop keeps the window's events going.
 * Progress flows from the runner to a LongJobDialog, Cancel flows back to the runner, and the loop
 * quits on the runner's finished signal. Once the loop returns, the runner's result is handed
 * back.
 */
#include "jobs/LongJobs.h"

#include "app/core/LanguageStrings.h"
#include "controls/LongJobDialog.h"

#include <QEventLoop>

namespace jobs {

store::StoreStatus runLongJob(QWidget* parent, const QString& databasePath, store::LongJob job, const QString& label,
                              JobBox box)
{
    store::JobRunner runner;
    controls::LongJobDialog dialog(label, app::LS(Str::Cap_Frm_AddClass_Cmd_Cancel), parent);
    // Without a window of its own to hold, the box holds them all.
    if (!parent)
        dialog.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&runner, &store::JobRunner::progressed, &dialog, &controls::LongJobDialog::setProgress);
    QObject::connect(&dialog, &QProgressDialog::canceled, &runner, &store::JobRunner::cancel);
    QObject::connect(&runner, &store::JobRunner::finished, &loop, &QEventLoop::quit);
    // When the runner refuses to start, Busy is returned before the loop runs, so the call never
    // waits on a finished signal that will not come.
    if (!runner.start(databasePath, std::move(job)))
        return store::storeError(store::StoreErrorKind::Busy, QStringLiteral("Another long job is running"));
    if (box == JobBox::AtOnce)
        dialog.show();
    loop.exec();
    dialog.finish();
    return runner.result();
}

} // namespace jobs
