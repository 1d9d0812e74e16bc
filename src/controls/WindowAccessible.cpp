/*
 * Gives tagged top-level widgets the Window accessible role. markAsWindow sets a property on the
 * widget and installs, once, a factory that answers for windows carrying that property. It then
 * discards any interface Qt had already made for the widget with another role.
 */
#include "controls/WindowAccessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace controls {

namespace {

constexpr char WindowProperty[] = "accessibleAsWindow";

QAccessibleInterface* makeInterface(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->isWindow() && widget->property(WindowProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void markAsWindow(QWidget* window)
{
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
    window->setProperty(WindowProperty, true);
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(window);
    // Discarding the cached interface lets the next query go through the factory.
    if (made && made->role() != QAccessible::Window)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace controls
