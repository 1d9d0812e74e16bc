#pragma once

#include <QAccessibleWidget>

class QMenu;

namespace controls {

class OskaButton;

// The skinned button as a push button to assistive technology: its caption (or tooltip) as name, enabled
// and pressed states, and a press action that clicks it.
class OskaButtonAccessible final : public QAccessibleWidget
{
public:
    explicit OskaButtonAccessible(OskaButton* button);

    // Registers the interface for every skinned button; the button calls it when it is made.
    static void install();

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    // A menu the button owns is the one it opens: its child while it shows, as a menu button's.
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    OskaButton* button() const;
    QMenu* popupMenu() const;
};

} // namespace controls
