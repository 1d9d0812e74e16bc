#pragma once

#include <QAccessibleWidget>
#include <QMap>

namespace mainwindow {

class Frm_Menu;

// The tree's popup menu as a popup menu to assistive technology, below the widget that owns it: one menu item
// per entry (separators are left out) with its caption, tooltip, enabled and focused states and a press action
// that chooses it.
class PopupMenuAccessible final : public QAccessibleWidget
{
public:
    explicit PopupMenuAccessible(Frm_Menu* menu);
    ~PopupMenuAccessible() override;

    // Registers the interface for every popup menu; the menu calls it when it is made.
    static void install();
    // The menu item of an entry slot; null for a separator or a slot the menu does not have.
    static QAccessibleInterface* itemOf(Frm_Menu* menu, int slot);

    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;

    Frm_Menu* menu() const;
    QAccessibleInterface* item(int slot) const;

private:
    QList<int> itemSlots() const;

    mutable QMap<int, QAccessibleInterface*> m_items; // by slot
};

} // namespace mainwindow
