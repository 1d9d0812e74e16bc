#include "controls/LabelButton.h"

#include "controls/OskaButtonAccessible.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace controls {

namespace {

constexpr char ButtonProperty[] = "labelIsButton";

class LabelButtonAccessible final : public QAccessibleWidget
{
public:
    explicit LabelButtonAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::PushButton)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const auto* label = static_cast<const QLabel*>(widget());
        for (const QString& name : {label->accessibleName(), label->toolTip(), label->text()}) {
            const QString spoken = captionWithoutAccessKeys(name).trimmed();
            if (!spoken.isEmpty())
                return spoken;
        }
        return QString();
    }

    QStringList actionNames() const override { return QStringList{pressAction()} << QAccessibleWidget::actionNames(); }

    void doAction(const QString& actionName) override
    {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        QPointer<QWidget> label = widget();
        if (!label->isEnabled())
            return;
        const QPointF centre = QRectF(label->rect()).center();
        const QPointF global = label->mapToGlobal(centre);
        QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &press);
        // The press may already have closed what holds the label.
        if (!label)
            return;
        QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &release);
    }
};

QAccessibleInterface* makeInterface(const QString&, QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    if (label && label->property(ButtonProperty).toBool())
        return new LabelButtonAccessible(label);
    return nullptr;
}

} // namespace

void markAsButton(QLabel* label)
{
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
    label->setProperty(ButtonProperty, true);
    // An interface made before the mark (a client or an event asked early) is dropped, so that the next question
    // gets ours.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label);
    if (made && !dynamic_cast<LabelButtonAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace controls
