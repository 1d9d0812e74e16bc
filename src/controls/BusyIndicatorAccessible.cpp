/*
 * Presents a strip widget to assistive technology as a progress bar without children, through a
 * factory that is installed once. The mark is a StatusLink child object named busyIndicatorStatus,
 * which holds a guarded pointer to the naming label; the factory answers only for widgets that
 * carry this mark. The running flag is a dynamic property: setBusyIndicatorRunning writes it and
 * sends a state-change event, and state() reads it.
 */
#include "controls/BusyIndicatorAccessible.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>

namespace controls {

namespace {

constexpr char RunningProperty[] = "busyIndicatorRunning";

// Kept on the strip: the label that names it.
class StatusLink final : public QObject
{
public:
    StatusLink(QWidget* strip, const QLabel* status)
        : QObject(strip)
        , m_status(status)
    {
        setObjectName(QStringLiteral("busyIndicatorStatus"));
    }
    static StatusLink* of(const QWidget* strip)
    {
        return strip->findChild<StatusLink*>(QStringLiteral("busyIndicatorStatus"), Qt::FindDirectChildrenOnly);
    }
    QString text() const { return m_status ? m_status->text() : QString(); }

private:
    // QPointer turns null if the label is deleted, and the name then becomes empty instead of
    // dangling.
    QPointer<const QLabel> m_status;
};

class BusyIndicatorAccessible final : public QAccessibleWidget
{
public:
    explicit BusyIndicatorAccessible(QWidget* strip)
        : QAccessibleWidget(strip, QAccessible::ProgressBar)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const StatusLink* link = StatusLink::of(widget());
            return link ? link->text() : QString();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const bool running = widget()->property(RunningProperty).toBool();
        state.busy = running;
        // A stopped strip is always reported invisible; a running one keeps whatever visibility
        // the base reports.
        state.invisible = state.invisible || !running;
        return state;
    }

    // Reporting no children keeps the individual glyphs from being announced.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

QAccessibleInterface* makeInterface(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && StatusLink::of(widget))
        return new BusyIndicatorAccessible(widget);
    return nullptr;
}

} // namespace

void markAsBusyIndicator(QWidget* strip, const QLabel* status)
{
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
    // Marking again replaces the old link; deleting a null pointer does nothing.
    delete StatusLink::of(strip);
    new StatusLink(strip, status);
    // An interface made before the mark is dropped, so that the next question gets this one.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(strip);
        made && made->role() != QAccessible::ProgressBar)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void setBusyIndicatorRunning(QWidget* strip, bool running)
{
    // A missing property reads as false, so a first call with false sends no event. Unchanged
    // values send nothing.
    if (strip->property(RunningProperty).toBool() == running)
        return;
    strip->setProperty(RunningProperty, running);
    QAccessible::State changed;
    // The state in the event marks which flags changed, not their new values.
    changed.busy = true;
    changed.invisible = true;
    QAccessibleStateChangeEvent event(strip, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace controls
