#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class QAction;
class QWidget;

namespace controls {

// An item of a menu or of the menu bar to assistive technology. As the toolkit's own account, except that the caption
// is spoken as every caption of the program is (base::spokenCaption): "文件(&F)" is "文件", and its access key is
// the key binding (Alt+F on the menu bar, F in an open menu).
class MenuItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // `owner` is the menu or the menu bar that shows `action`.
    MenuItemAccessible(QWidget* owner, QAction* action);

    QWidget* owner() const;
    QAction* action() const;

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // Registers the interface for every item of a menu or menu bar from then on (installSpokenCaptions does).
    static void install();

private:
    QString accessKeyText() const;

    QPointer<QWidget> m_owner;
    QPointer<QAction> m_action;
};

} // namespace controls
