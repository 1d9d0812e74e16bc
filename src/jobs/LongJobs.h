#pragma once

#include "store/JobRunner.h"
#include "store/StoreError.h"

#include <QString>

class QWidget;

namespace jobs {

// When the progress dialog comes up: after a moment, for a job that leaves the window as it was; at once, for one
// whose caller has taken what the window shows and must not see it change before the job ends.
enum class JobBox { AfterAMoment, AtOnce };

// Runs a long job of the store off the window's thread with the progress dialog, and waits for its end
// while the window's events go on. Cancelled when the user pressed Cancel (the database is as it was).
store::StoreStatus runLongJob(QWidget* parent, const QString& databasePath, store::LongJob job, const QString& label,
                              JobBox box = JobBox::AfterAMoment);

} // namespace jobs
