#include "controls/LabelButton.h"

#include "platform/base/AccessKeys.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace controls {

namespace {

// What a press of the label does, and its keys and focus frame. A child of the label, found by type.
class LabelPress final : public QObject
{
public:
    LabelPress(QLabel* label, QAccessible::Role role, std::function<void()> press)
        : QObject(label)
        , m_role(role)
        , m_press(std::move(press))
    {
        label->installEventFilter(this);
    }

    static LabelPress* of(const QLabel* label)
    {
        for (QObject* child : label->children()) {
            if (auto* press = dynamic_cast<LabelPress*>(child))
                return press;
        }
        return nullptr;
    }

    QAccessible::Role role() const { return m_role; }

    // May close or delete what holds the label, the label and this object with it: nothing may follow a call.
    void press()
    {
        auto* label = static_cast<QLabel*>(parent());
        if (!label->isEnabled())
            return;
        if (m_press) {
            const std::function<void()> press = m_press;
            press();
            return;
        }
        QPointer<QLabel> alive = label;
        const QPointF centre = QRectF(label->rect()).center();
        const QPointF global = label->mapToGlobal(centre);
        QMouseEvent down(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &down);
        if (!alive)
            return;
        QMouseEvent up(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &up);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* label = static_cast<QLabel*>(watched);
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool pressKey =
                key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (!pressKey || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
                return false;
            if (!key->isAutoRepeat())
                press(); // may end the label and this filter: nothing follows
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut: label->update(); return false;
        case QEvent::Paint:
            if (m_painting || !label->hasFocus())
                return false;
            // The label paints itself first; the frame goes over it.
            m_painting = true;
            QCoreApplication::sendEvent(label, event);
            m_painting = false;
            paintFocusFrame(label);
            return true;
        default: return false;
        }
    }

private:
    static void paintFocusFrame(QLabel* label)
    {
        QPainter painter(label);
        QStyleOptionFocusRect option;
        option.initFrom(label);
        // Shown whenever the label has the keyboard, however it got it: it takes the keyboard only by Tab or
        // when the window gives it on purpose.
        option.state |= QStyle::State_KeyboardFocusChange;
        option.backgroundColor = label->palette().color(label->backgroundRole());
        label->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, label);
    }

    QAccessible::Role m_role;
    std::function<void()> m_press;
    bool m_painting = false;
};

class LabelButtonAccessible final : public QAccessibleWidget
{
public:
    LabelButtonAccessible(QLabel* label, QAccessible::Role role)
        : QAccessibleWidget(label, role)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto* label = static_cast<const QLabel*>(widget());
        switch (t) {
        case QAccessible::Name: {
            for (const QString& name : names(label)) {
                const QString spoken = base::spokenCaption(name);
                if (!spoken.isEmpty())
                    return spoken;
            }
            return QString();
        }
        case QAccessible::Description: {
            // What the name leaves out: the tooltip, and a text that says something (a file name, not "×").
            const QString name = text(QAccessible::Name);
            QStringList more;
            for (const QString& shown : {label->toolTip(), label->text()}) {
                const QString spoken = base::spokenCaption(shown);
                const bool says =
                    std::any_of(spoken.begin(), spoken.end(), [](QChar c) { return c.isLetterOrNumber(); });
                if (says && spoken != name && !more.contains(spoken))
                    more << spoken;
            }
            return more.join(QLatin1Char(' '));
        }
        default: return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override { return QStringList{pressAction()} << QAccessibleWidget::actionNames(); }

    void doAction(const QString& actionName) override
    {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        if (LabelPress* press = LabelPress::of(static_cast<QLabel*>(widget())))
            press->press(); // may end this interface: nothing follows
    }

private:
    // In the order they are tried. A link reads as its text; a glyph's text ("×") says less than its tooltip.
    QStringList names(const QLabel* label) const
    {
        QStringList names{label->accessibleName()};
        if (const QWidget* parent = label->parentWidget()) {
            for (const QLabel* caption : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                if (caption->buddy() == label)
                    names << caption->text();
            }
        }
        if (role() == QAccessible::Link)
            return names << label->text() << label->toolTip();
        return names << label->toolTip() << label->text();
    }
};

QAccessibleInterface* makeInterface(const QString&, QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    if (const LabelPress* press = label ? LabelPress::of(label) : nullptr)
        return new LabelButtonAccessible(label, press->role());
    return nullptr;
}

void mark(QLabel* label, QAccessible::Role role, std::function<void()> press)
{
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
    delete LabelPress::of(label);
    new LabelPress(label, role, std::move(press));
    if (label->focusPolicy() == Qt::NoFocus)
        label->setFocusPolicy(Qt::TabFocus);
    // An interface made before the mark (a client or an event asked early) is dropped, so that the next question
    // gets ours.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label);
    if (made && !dynamic_cast<LabelButtonAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

void markAsButton(QLabel* label, std::function<void()> press)
{
    mark(label, QAccessible::PushButton, std::move(press));
}

void markAsLink(QLabel* label, std::function<void()> press)
{
    mark(label, QAccessible::Link, std::move(press));
}

} // namespace controls
