#pragma once

#include "platform/base/Progress.h"

namespace controls {

class LongJobDialog;

// A long job that runs on the window's thread (an export, a print) shows its steps in the dialog and lets the window
// breathe at each one; the dialog is modal, so nothing is edited meanwhile. A step says stop once Cancel is asked.
class LongJobProgress final : public base::Progress
{
public:
    explicit LongJobProgress(LongJobDialog& dialog)
        : m_dialog(dialog)
    {
    }
    bool step(qint64 done, qint64 total) override;

private:
    LongJobDialog& m_dialog;
};

} // namespace controls
