#pragma once

#include "store/JobRunner.h"
#include "store/StoreError.h"

#include <QString>

class QWidget;

namespace mainwindow {

// Runs a long job of the store off the window's thread with the progress dialog, and waits for its end
// while the window's events go on. Cancelled when the user pressed Cancel (the database is as it was).
store::StoreStatus runLongJob(QWidget* parent, const QString& databasePath, store::LongJob job, const QString& label);

} // namespace mainwindow
