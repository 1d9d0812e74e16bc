/*
 * Each step shows the position in the dialog and runs pending events so that a Cancel press is
 * seen. It then reports whether the job may go on.
 */
#include "controls/LongJobProgress.h"

#include "controls/LongJobDialog.h"

#include <QCoreApplication>

namespace controls {

bool LongJobProgress::step(qint64 done, qint64 total)
{
    m_dialog.setProgress(done, total);
    QCoreApplication::processEvents();
    return !m_dialog.cancelRequested();
}

} // namespace controls
