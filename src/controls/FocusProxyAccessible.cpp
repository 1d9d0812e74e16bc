/*
 * Installs an accessibility factory that answers for plain QWidgets whose focus proxy is another
 * widget. It reports them neither focused nor focusable, so only the proxy target carries focus to
 * assistive technology.
 */
#include "controls/FocusProxyAccessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace controls {

namespace {

class FocusPassingAccessible final : public QAccessibleWidget
{
public:
    explicit FocusPassingAccessible(QWidget* widget)
        : QAccessibleWidget(widget)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = false;
        state.focusable = false;
        return state;
    }
};

// Returning nullptr leaves the object to other factories or to the toolkit's own interfaces.
QAccessibleInterface* makeInterface(const QString& className, QObject* object)
{
    // Only where the toolkit itself has nothing more particular than a plain widget to say.
    if (className != QLatin1String("QWidget"))
        return nullptr;
    auto* widget = qobject_cast<QWidget*>(object);
    // Widgets without a proxy, and widgets proxied to themselves, keep the toolkit's ordinary
    // account.
    if (!widget || !widget->focusProxy() || widget->focusProxy() == widget)
        return nullptr;
    return new FocusPassingAccessible(widget);
}

} // namespace

void installFocusProxyAccessible()
{
    // The local static is initialised once, so repeated calls never register the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace controls
