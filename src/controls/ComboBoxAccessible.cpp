/*
 * A factory, installed once, gives every QComboBox this interface. Child 0 is the popup list view,
 * and child 1 is the text field, which exists only when the box is editable; childCount, child,
 * indexOfChild and childAt keep to this numbering. The name comes from the accessible name, then
 * from the buddy label, then from the current value. Both offered actions toggle the popup.
 */
#include "controls/ComboBoxAccessible.h"

#include "platform/base/AccessKeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

namespace controls {

namespace {

QAccessibleInterface* makeInterface(const QString&, QObject* object)
{
    if (auto* combo = qobject_cast<QComboBox*>(object))
        return new ComboBoxAccessible(combo);
    return nullptr;
}

// The label beside the box that names it.
const QLabel* labelOf(const QWidget* combo)
{
    const QWidget* parent = combo->parentWidget();
    if (!parent)
        return nullptr;
    // Only direct children of the box's parent are searched, and the first label whose buddy is
    // the box wins.
    for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == combo)
            return label;
    }
    return nullptr;
}

} // namespace

ComboBoxAccessible::ComboBoxAccessible(QComboBox* combo)
    : QAccessibleWidget(combo, QAccessible::ComboBox)
{
}

void ComboBoxAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

QComboBox* ComboBoxAccessible::comboBox() const
{
    return static_cast<QComboBox*>(widget());
}

int ComboBoxAccessible::childCount() const
{
    return comboBox()->isEditable() ? 2 : 1;
}

QAccessibleInterface* ComboBoxAccessible::child(int index) const
{
    if (index == 0)
        return QAccessible::queryAccessibleInterface(comboBox()->view());
    if (index == 1 && comboBox()->isEditable())
        return QAccessible::queryAccessibleInterface(comboBox()->lineEdit());
    return nullptr;
}

int ComboBoxAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    if (child->object() == comboBox()->view())
        return 0;
    if (comboBox()->isEditable() && child->object() == comboBox()->lineEdit())
        return 1;
    return -1;
}

QAccessibleInterface* ComboBoxAccessible::childAt(int x, int y) const
{
    if (!comboBox()->isEditable())
        return nullptr;
    const QLineEdit* edit = comboBox()->lineEdit();
    // x and y are screen coordinates, so they are compared with the text field's rectangle mapped
    // to the screen.
    return QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y) ? child(1) : nullptr;
}

QAccessibleInterface* ComboBoxAccessible::focusChild() const
{
    // An editable box passes the keyboard to its text field, which stands in for it.
    return comboBox()->isEditable() ? child(1) : nullptr;
}

QString ComboBoxAccessible::text(QAccessible::Text t) const
{
    QString text;
    switch (t) {
    case QAccessible::Name:
        text = comboBox()->accessibleName();
        if (text.isEmpty()) {
            if (const QLabel* label = labelOf(comboBox()))
                text = base::spokenCaption(label->text());
        }
        break;
    case QAccessible::Value:
        text = comboBox()->isEditable() ? comboBox()->lineEdit()->text() : comboBox()->currentText();
        break;
    // The Down arrow is reported as the accelerator for every box.
    case QAccessible::Accelerator: text = QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText); break;
    default: break;
    }
    // A box nothing names is told by its value, as the toolkit tells it.
    if (text.isEmpty() && t == QAccessible::Name)
        return this->text(QAccessible::Value);
    return text.isEmpty() ? QAccessibleWidget::text(t) : text;
}

QAccessible::State ComboBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    // Expanded follows whether the popup view is visible.
    state.expanded = comboBox()->view()->isVisible();
    state.editable = comboBox()->isEditable();
    return state;
}

QStringList ComboBoxAccessible::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

void ComboBoxAccessible::doAction(const QString& actionName)
{
    if (actionName != showMenuAction() && actionName != pressAction())
        return;
    // Both action names do the same thing: close an open popup or open a closed one.
    if (comboBox()->view()->isVisible())
        comboBox()->hidePopup();
    else
        comboBox()->showPopup();
}

QStringList ComboBoxAccessible::keyBindingsForAction(const QString&) const
{
    // No key is bound to either action.
    return {};
}

} // namespace controls
