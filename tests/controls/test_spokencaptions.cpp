/*
 * Checks how Qt's standard widgets are read to a screen reader once installSpokenCaptions has run.
 * The widgets are menu-bar menus, menu items, push buttons, check boxes and radio buttons built
 * from a caption with an "&" access key, plus combo boxes named by a buddy label. Each row builds
 * the control in a throwaway window, fetches its QAccessibleInterface and compares the spoken name
 * and the first key binding with the expected pair. In the expected names the "&" and any "(&X)"
 * part are gone, and the key turns up as the key binding instead.
 */
#include "controls/SpokenCaptions.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Qt's own controls as a screen reader hears them: a caption's words, its access key the key binding; a combo box by
// its label.
class TestSpokenCaptions final : public QObject
{
    Q_OBJECT

private:
    // The name and the first key binding of a control's first action.
    static QStringList heard(QAccessibleInterface* accessible)
    {
        // A control with no action interface gets an empty key, so the pair still has two entries.
        QAccessibleActionInterface* actions = accessible->actionInterface();
        const QString key =
            actions ? actions->keyBindingsForAction(actions->actionNames().value(0)).value(0) : QString();
        return {accessible->text(QAccessible::Name), key};
    }

private Q_SLOTS:
    // Installed once, before any row creates a control, so every control below is read through it.
    void initTestCase() { controls::installSpokenCaptions(); }

    void captions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("heard");
        // On the menu bar the key binding carries Alt; inside an open menu, as in the next rows,
        // it is the bare letter.
        QTest::newRow("menu bar, Chinese")
            << "menu bar" << QStringLiteral("文件(&F)") << QStringList{QStringLiteral("文件"), "Alt+F"};
        QTest::newRow("menu item") << "menu"
                                   << "Copy(&C)" << QStringList{"Copy", "C"};
        // The text after the tab is the item's shortcut; only "Undo" is spoken, and U is its key.
        QTest::newRow("menu item, its shortcut after a tab") << "menu"
                                                             << "&Undo\tCtrl+Z" << QStringList{"Undo", "U"};
        // With no "&" there is no key, and the parenthesised file type stays part of the name.
        QTest::newRow("menu item, a file type twice") << "menu"
                                                      << "Word File(.doc) .doc" << QStringList{"Word File(.doc)", ""};
        QTest::newRow("push button, Chinese")
            << "push button" << QStringLiteral("否(&N)") << QStringList{QStringLiteral("否"), "Alt+N"};
        QTest::newRow("push button, key inside the word") << "push button"
                                                          << "&Yes" << QStringList{"Yes", "Alt+Y"};
        QTest::newRow("check box") << "check box"
                                   << "Match Case(&S)" << QStringList{"Match Case", "Alt+S"};
        QTest::newRow("radio button, Chinese")
            << "radio button" << QStringLiteral("行(&L)") << QStringList{QStringLiteral("行"), "Alt+L"};
    }
    void captions()
    {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QWidget window;
        QAccessibleInterface* accessible = nullptr;
        if (kind == QLatin1String("menu bar") || kind == QLatin1String("menu")) {
            auto* bar = new QMenuBar(&window);
            // For the menu-bar row, the caption is the menu's title and its menuAction is read
            // through the bar; otherwise, the caption is an item added to an "&Edit" menu and read
            // through that menu.
            QMenu* menu = bar->addMenu(kind == QLatin1String("menu bar") ? caption : QStringLiteral("&Edit"));
            QAction* action = kind == QLatin1String("menu bar") ? menu->menuAction() : menu->addAction(caption);
            QWidget* owner = kind == QLatin1String("menu bar") ? static_cast<QWidget*>(bar) : menu;
            // The action's index among the owner's actions is used as the child index; the next
            // check confirms the child really is that action.
            accessible = QAccessible::queryAccessibleInterface(owner)->child(int(owner->actions().indexOf(action)));
            // Makes sure the right child is being read before comparing what it says.
            QCOMPARE(accessible->object(), action);
        } else {
            QAbstractButton* button = nullptr;
            if (kind == QLatin1String("push button"))
                button = new QPushButton(caption, &window);
            else if (kind == QLatin1String("check box"))
                button = new QCheckBox(caption, &window);
            else
                button = new QRadioButton(caption, &window);
            accessible = QAccessible::queryAccessibleInterface(button);
        }
        QTEST(heard(accessible), "heard");
    }

    void comboBoxes_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("ownName");
        QTest::addColumn<QString>("name");
        QTest::newRow("by its label") << "check version" << QString() << "check version";
        // The "&" of the buddy label is dropped from the name.
        QTest::newRow("a label with a key") << "&Look in:" << QString() << "Look in:";
        // An accessible name set on the combo itself is preferred over its label.
        QTest::newRow("its own name first") << "+"
                                            << "hotkey: +"
                                            << "hotkey: +";
        // With neither a name nor a label, the current item "daily" serves as the name.
        QTest::newRow("nothing names it: its value") << QString() << QString() << "daily";
    }
    void comboBoxes()
    {
        QFETCH(QString, label);
        QFETCH(QString, ownName);
        QWidget window;
        auto* combo = new QComboBox(&window);
        combo->addItems({QStringLiteral("daily"), QStringLiteral("weekly")});
        combo->setAccessibleName(ownName);
        if (!label.isEmpty())
            (new QLabel(label, &window))->setBuddy(combo);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
        QCOMPARE(accessible->role(), QAccessible::ComboBox);
        QTEST(accessible->text(QAccessible::Name), "name");
        // The value follows the current item and changes to "weekly" once index 1 is chosen.
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("daily"));
        combo->setCurrentIndex(1);
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("weekly"));
    }
};

QTEST_MAIN(TestSpokenCaptions)
#include "test_spokencaptions.moc"
