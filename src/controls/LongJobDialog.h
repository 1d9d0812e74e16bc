#pragma once

#include <QProgressDialog>

class QPushButton;

namespace controls {

// The window's side of a long job (compaction, cleaning, a category delete, the search-text rebuild): its
// progress and a Cancel button. Modal to its window, so nothing is edited while a job that writes runs;
// it appears only when the job lasts more than a moment. Cancel, Escape and closing the box all ask once
// (canceled()), and the dialog stays until the job has put everything back and finish() is called.
class LongJobDialog final : public QProgressDialog
{
    Q_OBJECT

public:
    LongJobDialog(const QString& label, const QString& cancelText, QWidget* parent = nullptr);

    bool cancelRequested() const { return m_cancelRequested; }

    // The session ends: every long job the program shows is asked to stop, as its Cancel asks, whether its box is up
    // yet or not. A job on the window's thread stops at its next step.
    static void cancelAll();

public Q_SLOTS:
    // Escape: the same as Cancel, never a box hidden over a job that goes on.
    void reject() override;
    // A job's position; a total of 0 (not known) shows a busy bar.
    void setProgress(qint64 done, qint64 total);
    // The job has ended, however it ended.
    void finish();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void requestCancel();

    QPushButton* m_cancel = nullptr;
    bool m_cancelRequested = false;
};

} // namespace controls
