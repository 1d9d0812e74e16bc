/*
 * Runs a store job on a JobRunner behind the long-job dialog, feeding progress into the dialog and
 * Cancel into the runner, and returns the runner's result.
 */
#include "mainwindow/browse/LongJobs.h"

#include "app/core/LanguageStrings.h"
#include "controls/LongJobDialog.h"

#include <QEventLoop>

namespace mainwindow {

store::StoreStatus runLongJob(QWidget* parent, const QString& databasePath, store::LongJob job, const QString& label)
{
    store::JobRunner runner;
    controls::LongJobDialog dialog(label, app::LS(Str::Cap_Frm_AddClass_Cmd_Cancel), parent);
    // The local loop waits for finished while the window keeps handling events; all three
    // connections exist before start, and a refused start returns Busy without entering the loop.
    QEventLoop loop;
    QObject::connect(&runner, &store::JobRunner::progressed, &dialog, &controls::LongJobDialog::setProgress);
    QObject::connect(&dialog, &QProgressDialog::canceled, &runner, &store::JobRunner::cancel);
    QObject::connect(&runner, &store::JobRunner::finished, &loop, &QEventLoop::quit);
    if (!runner.start(databasePath, std::move(job)))
        return store::storeError(store::StoreErrorKind::Busy, QStringLiteral("Another long job is running"));
    loop.exec();
    dialog.finish();
    return runner.result();
}

} // namespace mainwindow
