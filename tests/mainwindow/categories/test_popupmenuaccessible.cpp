/*
 * Builds a four-entry popup menu and checks what the accessibility layer reports for it: the
 * popup's role and children, each item's name, state, description and screen rectangle, the press
 * action, and how Down key presses move item focus. Every test opens its own menu through
 * openMenu() and deletes it at the end, and item indices count only the three entries the
 * accessible tree exposes.
 */
#include "mainwindow/categories/Frm_Menu.h"

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using mainwindow::Frm_Menu;

namespace {

// "New class", a separator, "Delete" (disabled), "Rename".
Frm_Menu* openMenu()
{
    auto* menu = new Frm_Menu;
    menu->AddMenuItem(QStringLiteral("NewBig"), QStringLiteral("New &class"), 1, true, QStringLiteral("Add one"));
    // The "-" key adds the separator. It gets no accessible child, so the popup reports three
    // children, not four.
    menu->AddMenuItem(QStringLiteral("-"), QString(), 0, true, QString());
    menu->AddMenuItem(QStringLiteral("DelBig"), QStringLiteral("Delete"), 4, false, QString());
    menu->AddMenuItem(QStringLiteral("Rename"), QStringLiteral("Rename"), 0, true, QString());
    menu->popupAt(QPoint(20, 20), QRect(0, 0, 1280, 1024));
    return menu;
}

QAccessibleInterface* item(Frm_Menu* menu, int index)
{
    // Child indices skip the separator, so 0, 1 and 2 stand for "New class", "Delete" and
    // "Rename".
    return QAccessible::queryAccessibleInterface(menu)->child(index);
}

} // namespace

class TestPopupMenuAccessible final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theMenuHoldsItsItemsByCaption()
    {
        QPointer<Frm_Menu> menu = openMenu();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::PopupMenu);
        QCOMPARE(accessible->childCount(), 3);
        const QStringList names{QStringLiteral("New class"), QStringLiteral("Delete"), QStringLiteral("Rename")};
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface* entry = accessible->child(i);
            QCOMPARE(entry->role(), QAccessible::MenuItem);
            // The caption "New &class" is exposed as "New class", so the ampersand never reaches
            // the accessible name.
            QCOMPARE(entry->text(QAccessible::Name), names.at(i));
            QCOMPARE(entry->parent(), accessible);
            QCOMPARE(accessible->indexOfChild(entry), i);
            // Only index 1 reports disabled; that is the entry added with false as its enabled
            // argument.
            QCOMPARE(entry->state().disabled, i == 1);
        }
        QCOMPARE(item(menu, 0)->text(QAccessible::Description), QStringLiteral("Add one"));
        const QLabel* label = menu->itemLabel(menu->model().FirstSlot);
        // The item's rectangle is the caption label of the model's first slot, mapped to global
        // screen coordinates.
        QCOMPARE(item(menu, 0)->rect(), QRect(label->mapToGlobal(QPoint(0, 0)), label->size()));
        delete menu;
    }

    void pressingAnItemChoosesIt_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("enabled") << 2 << "Rename";
        // An empty expected value means no itemChosen signal at all, because pressing the disabled
        // "Delete" entry chooses nothing.
        QTest::newRow("disabled") << 1 << "";
    }

    void pressingAnItemChoosesIt()
    {
        QFETCH(int, index);
        QFETCH(QString, chosen);
        QPointer<Frm_Menu> menu = openMenu();
        QSignalSpy spy(menu.data(), &Frm_Menu::itemChosen);
        QAccessibleActionInterface* actions = item(menu, index)->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(spy.size(), chosen.isEmpty() ? 0 : 1);
        // When a choice is expected, the signal's first argument is the "Rename" string.
        if (!chosen.isEmpty())
            QCOMPARE(spy.at(0).at(0).toString(), chosen);
        delete menu;
    }

    void theArrowKeysMoveTheFocusedItem()
    {
        QPointer<Frm_Menu> menu = openMenu();
        QVERIFY(item(menu, 0)->state().focusable);
        // Items are focusable, but none holds focus right after the popup opens; the first Down
        // gives focus to item 0.
        QVERIFY(!item(menu, 0)->state().focused);
        QTest::keyClick(menu, Qt::Key_Down);
        QVERIFY(item(menu, 0)->state().focused);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QVERIFY(!item(menu, 0)->state().focused);
        // After three Down presses the accessible focus sits on child 1 and has left child 0.
        QVERIFY(item(menu, 1)->state().focused);
        delete menu;
    }
};

QTEST_MAIN(TestPopupMenuAccessible)
#include "test_popupmenuaccessible.moc"
