#include "controls/LongJobDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

namespace controls {

namespace {

// The bar counts in ints; larger totals are shown in thousandths.
constexpr qint64 kLargestDirectTotal = 1000000;
constexpr int kScaledMaximum = 1000;

// The job's text without the colon or dots it ends with ("正在处理:", "begin to inport data.."): the box's title, by
// which a screen reader names it.
QString titleOf(const QString& label)
{
    static const QString ends = QStringLiteral(":.\uFF1A\u3002\u2026");
    QString title = label.trimmed();
    while (!title.isEmpty() && ends.contains(title.back()))
        title = title.chopped(1).trimmed();
    return title;
}

} // namespace

LongJobDialog::LongJobDialog(const QString& label, const QString& cancelText, QWidget* parent)
    : QProgressDialog(parent)
{
    setObjectName(QStringLiteral("LongJobDialog"));
    setWindowModality(Qt::WindowModal);
    // The job's text may name a class or a file: shown as it is, never read as markup.
    if (auto* text = findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        text->setTextFormat(Qt::PlainText);
    setLabelText(label);
    setWindowTitle(titleOf(label));
    m_cancel = new QPushButton(cancelText, this);
    m_cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    setCancelButton(m_cancel);
    // Qt gives Escape a shortcut with each cancel button, its own default one included: two of them make Escape
    // ambiguous, and it did nothing. Without them Escape reaches reject(), which cancels.
    for (QShortcut* shortcut : findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
        shortcut->setEnabled(false);
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(400);
    setRange(0, 0);
    if (auto* bar = findChild<QProgressBar*>())
        bar->setAccessibleName(windowTitle());
    // Qt's clock starts in its constructor with a moment of its own, four seconds, and takes ours only at a value
    // equal to the minimum: a job whose first report is past its start (a .doc export without attachments first
    // reports while the converter runs) showed its Cancel button four seconds late. The moment counts from here.
    setValue(0);
    // Cancel does not close the dialog: the job still has to undo its work.
    // (Qt makes that connection by name, so it is undone by name.)
    disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    connect(this, &QProgressDialog::canceled, this, [this] {
        m_cancelRequested = true;
        m_cancel->setEnabled(false);
    });
}

void LongJobDialog::requestCancel()
{
    if (!m_cancelRequested)
        Q_EMIT canceled();
}

void LongJobDialog::cancelAll()
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (auto* dialog = qobject_cast<LongJobDialog*>(window))
            dialog->requestCancel();
    }
}

void LongJobDialog::reject()
{
    // QDialog's reject() would hide the box without a word to the job.
    requestCancel();
}

void LongJobDialog::closeEvent(QCloseEvent* event)
{
    // Closed by the window manager or Alt+F4 while the job runs: ask it to stop, and stay until it has.
    event->ignore();
    if (isVisible())
        requestCancel();
}

void LongJobDialog::setProgress(qint64 done, qint64 total)
{
    if (total <= 0) {
        setRange(0, 0);
        setValue(0);
        return;
    }
    done = std::clamp<qint64>(done, 0, total);
    if (total <= kLargestDirectTotal) {
        setRange(0, int(total));
        setValue(int(done));
    } else {
        setRange(0, kScaledMaximum);
        setValue(int(done * kScaledMaximum / total));
    }
}

void LongJobDialog::finish()
{
    reset();
    hide();
}

} // namespace controls
