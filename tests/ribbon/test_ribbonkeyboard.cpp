/*
 * Drives the ribbon by keyboard and checks where the keyboard lands through Qt's accessibility
 * interface, which signals fire and what is drawn. KeyboardRig builds a ribbon between two line
 * edits in a shown, active window, so focus can enter from before it and from after it. focused
 * reads the accessible name of the part holding focus, and type sends named keys to whichever
 * widget holds focus at that moment. The tests chain access keys, arrows, Tab, Escape, Space and
 * Enter and compare the resulting part names, current tab and signal counts.
 */
#include "RibbonTestKit.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using namespace ribbontest;
using ribbon::PartKind;
using ribbon::TavoRibbon;

namespace {

// Tabs "File(&F)" and "&Lang"; File holds "Basic" (New, Open) and "Other" (Save), Lang holds "Language"
// (Chinese, English). Two quick-access buttons. A line edit before the ribbon holds the keyboard at first.
struct KeyboardRig
{
    Rig rig;
    // Holds focus when each test starts; Escape from the ribbon returns the keyboard here.
    QLineEdit* before = nullptr;
    // Lets tests enter the ribbon backwards with Backtab, which arrives at its last part.
    QLineEdit* after = nullptr;

    KeyboardRig()
    {
        before = new QLineEdit(rig.container.get());
        before->setObjectName(QStringLiteral("before"));
        before->setGeometry(0, 300, 100, 20);
        // Taking the ribbon off and back onto the container moves it behind the line edit just
        // created; `after`, created later, follows it, so the chain reads before, ribbon, after.
        rig.ribbon->setParent(nullptr);
        rig.ribbon->setParent(rig.container.get()); // after `before` in the focus chain
        after = new QLineEdit(rig.container.get());
        after->setObjectName(QStringLiteral("after"));
        after->setGeometry(0, 330, 100, 20);
        rig->setShowCustomMenu(true);
        rig->setCaption(QStringLiteral("Ribbon test"));
        rig->AddCustomToolTip(QStringLiteral("Display/Hide ToolBar"));
        // Each result must be ok; QVERIFY inside the lambda records a failure and returns from the
        // lambda only.
        const auto ok = [](const ribbon::RibbonResult& result) { QVERIFY(result.ok()); };
        ok(rig->AddTab(QStringLiteral("Mnu_file"), QStringLiteral("File(&F)")));
        // The & marks access keys F and L; accessibility reads the names without the marker, as
        // File and Lang.
        ok(rig->AddTab(QStringLiteral("Mnu_Langue"), QStringLiteral("&Lang")));
        ok(rig->AddCat(QStringLiteral("c1"), QStringLiteral("Mnu_file"), QStringLiteral("Basic"), false));
        ok(rig->AddCat(QStringLiteral("c2"), QStringLiteral("Mnu_file"), QStringLiteral("Other"), false));
        ok(rig->AddCat(QStringLiteral("c3"), QStringLiteral("Mnu_Langue"), QStringLiteral("Language"), false));
        ok(rig->AddButton(QStringLiteral("Mnu_New"), QStringLiteral("c1"), QStringLiteral("New"), 2, false, {}));
        ok(rig->AddButton(QStringLiteral("Mnu_Open"), QStringLiteral("c1"), QStringLiteral("Open"), 2, false, {}));
        ok(rig->AddButton(QStringLiteral("Mnu_Save"), QStringLiteral("c2"), QStringLiteral("Save"), 3, false, {}));
        ok(rig->AddButton(QStringLiteral("Lang0"), QStringLiteral("c3"), QStringLiteral("Chinese"), 3, false, {}));
        ok(rig->AddButton(QStringLiteral("Lang1"), QStringLiteral("c3"), QStringLiteral("English"), 3, false, {}));
        ok(rig->AddTopButton(QStringLiteral("AddCode"), QStringLiteral("AddCode"), QStringLiteral("Add"), 2));
        ok(rig->AddTopButton(QStringLiteral("SaveCode"), QStringLiteral("SaveCode"), QStringLiteral("Keep"), 3));
        rig->Refresh();
        // Key events and focus need a shown, active window, so the constructor waits for
        // activation before giving `before` focus.
        rig.container->show();
        rig.container->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.container.get()));
        before->setFocus();
        QVERIFY(before->hasFocus());
    }

    TavoRibbon* operator->() { return rig.ribbon; }

    // The name of the part that has the keyboard, as assistive technology reads it; empty when the ribbon has not.
    QString focused() const
    {
        // An empty name is how tests see that the keyboard has left the ribbon, as in a parts list
        // ending with an empty entry.
        if (!rig.ribbon->hasFocus())
            return QString();
        QAccessibleInterface* part = QAccessible::queryAccessibleInterface(rig.ribbon)->focusChild();
        // The bracketed markers match no caption, so a comparison against them fails showing what
        // went wrong.
        if (!part)
            return QStringLiteral("<none>");
        if (!part->state().focused)
            return QStringLiteral("<not focused>");
        return part->text(QAccessible::Name);
    }

    // Keys by name: Tab, Backtab, Left, Right, Up, Down, Home, End; "@after" puts the keyboard in the line edit
    // after the ribbon.
    void type(const QString& key)
    {
        if (key == QLatin1String("@after")) {
            after->setFocus();
            return;
        }
        // Built once for all calls; an unknown name fails the test with the name printed.
        static const QHash<QString, Qt::Key> keys{
            {QStringLiteral("Tab"), Qt::Key_Tab},   {QStringLiteral("Backtab"), Qt::Key_Backtab},
            {QStringLiteral("Left"), Qt::Key_Left}, {QStringLiteral("Right"), Qt::Key_Right},
            {QStringLiteral("Up"), Qt::Key_Up},     {QStringLiteral("Down"), Qt::Key_Down},
            {QStringLiteral("Home"), Qt::Key_Home}, {QStringLiteral("End"), Qt::Key_End},
        };
        QVERIFY2(keys.contains(key), qPrintable(key));
        // Keys go to whatever has focus now, so after a key moves focus out of the ribbon the next
        // key goes to its new owner.
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, keys.value(key));
    }
};

} // namespace

class TestRibbonKeyboard final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anAccessKeyOpensItsTabAndHandsItTheKeyboard()
    {
        KeyboardRig rig;
        QSignalSpy tabs(rig.rig.ribbon, &TavoRibbon::TabClick);
        // Typed while `before` has focus; the ribbon still takes it, switches to Mnu_Langue with
        // one TabClick and puts the keyboard on the Lang tab.
        QTest::keyClick(rig.before, Qt::Key_L, Qt::AltModifier);
        QCOMPARE(rig->currentTab(), QStringLiteral("Mnu_Langue"));
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(tabs.at(0).at(0).toString(), QStringLiteral("Mnu_Langue"));
        QCOMPARE(rig.focused(), QStringLiteral("Lang"));
        // The tab's buttons are a key away, and Escape gives the keyboard back.
        rig.type(QStringLiteral("Down"));
        // Down enters the button row and Home goes to its first button, Chinese.
        rig.type(QStringLiteral("Home"));
        QCOMPARE(rig.focused(), QStringLiteral("Chinese"));
        QTest::keyClick(rig.rig.ribbon, Qt::Key_Escape);
        QVERIFY(rig.before->hasFocus());

        QTest::keyClick(rig.before, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(rig->currentTab(), QStringLiteral("Mnu_file"));
        QCOMPARE(rig.focused(), QStringLiteral("File"));
    }

    // With the keyboard on a tab's row, a button's access key presses it; elsewhere the letter is the widget's.
    void aButtonsAccessKeyPressesItOnItsTab()
    {
        KeyboardRig rig;
        QVERIFY(rig->AddTab(QStringLiteral("Mnu_Help"), QStringLiteral("Help(&H)")).ok());
        QVERIFY(rig->AddCat(QStringLiteral("c4"), QStringLiteral("Mnu_Help"), QStringLiteral("Help"), false).ok());
        QVERIFY(rig->AddButton(QStringLiteral("Mnu_H_Spland"), QStringLiteral("c4"), QStringLiteral("Welcome(&S)"), 2,
                               false, {})
                    .ok());
        QVERIFY(rig->AddButton(QStringLiteral("Mnu_H_About"), QStringLiteral("c4"), QStringLiteral("About(&A)"), 2,
                               false, {})
                    .ok());
        // The ids are the first four letters, Manu and Mail, and both captions mark M, giving the
        // shared access key tested below.
        for (const char* caption : {"Manual(&M)", "Mail(&M)"})
            QVERIFY(rig->AddButton(QString::fromLatin1(caption).left(4), QStringLiteral("c4"),
                                   QString::fromLatin1(caption), 2, false, {})
                        .ok());
        rig->Refresh();
        QSignalSpy clicks(rig.rig.ribbon, &TavoRibbon::ButtonClick);
        // Without Alt and with the keyboard outside the ribbon, S is ordinary text for the line
        // edit.
        QTest::keyClick(rig.before, Qt::Key_S);
        QCOMPARE(rig.before->text(), QStringLiteral("s"));
        QCOMPARE(clicks.size(), 0);

        QTest::keyClick(rig.before, Qt::Key_H, Qt::AltModifier);
        QCOMPARE(rig.focused(), QStringLiteral("Help"));
        // With the keyboard on the Help tab, plain S presses Welcome, whose caption marks S.
        QTest::keyClick(rig.rig.ribbon, Qt::Key_S);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.at(0).at(0).toString(), QStringLiteral("Mnu_H_Spland"));
        // With Alt as well, from a button of the row.
        QTest::keyClick(rig.rig.ribbon, Qt::Key_A, Qt::AltModifier);
        QCOMPARE(clicks.size(), 2);
        QCOMPARE(clicks.at(1).at(0).toString(), QStringLiteral("Mnu_H_About"));
        // A key two buttons share presses neither: it takes the keyboard to one, then the other, as in a menu.
        QTest::keyClick(rig.rig.ribbon, Qt::Key_M);
        QCOMPARE(rig.focused(), QStringLiteral("Manual"));
        QTest::keyClick(rig.rig.ribbon, Qt::Key_M);
        QCOMPARE(rig.focused(), QStringLiteral("Mail"));
        QTest::keyClick(rig.rig.ribbon, Qt::Key_M);
        QCOMPARE(rig.focused(), QStringLiteral("Manual"));
        QCOMPARE(clicks.size(), 2);
        // A disabled button is not pressed by its key either.
        rig->Update_Button(QStringLiteral("Mnu_H_Spland"), false);
        rig->Cats_Update();
        QTest::keyClick(rig.rig.ribbon, Qt::Key_S);
        QCOMPARE(clicks.size(), 2);

        // On another tab the key is no button's.
        QTest::keyClick(rig.rig.ribbon, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(rig->currentTab(), QStringLiteral("Mnu_file"));
        QTest::keyClick(rig.rig.ribbon, Qt::Key_A);
        QCOMPARE(clicks.size(), 2);
    }

    void noAccessKeyWhileTheRibbonIsHidden()
    {
        KeyboardRig rig;
        // Hidden, the ribbon ignores Alt+L: the tab stays Mnu_file and `before` keeps focus.
        rig->hide();
        QTest::keyClick(rig.before, Qt::Key_L, Qt::AltModifier);
        QCOMPARE(rig->currentTab(), QStringLiteral("Mnu_file"));
        QVERIFY(rig.before->hasFocus());
    }

    void keysMoveFromPartToPart_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("parts"); // "*": any part (where Up and Down land is the next test's)
        // Tab enters at the first part and goes through every row; Shift+Tab comes in at the last.
        QTest::newRow("tab") << "Tab Tab Tab Tab Tab Tab Tab Tab Tab"
                             << "Application menu|Add|Keep|Display/Hide ToolBar|File|Lang|New|Open|Save";
        // Backtab from `after` lands on Save, the last part; Tab from there leaves the ribbon, so
        // the second name is empty and `after` must have focus.
        QTest::newRow("tab leaves after the last") << "@after Backtab Tab"
                                                   << "Save|";
        // Traced: Tab to the application menu, Down to File, Right to Lang, Right again stays at
        // the row's end, Left back to File, Down into the buttons, Home to New, Right twice to
        // Save, a third Right and End stay on Save, Home back to New.
        QTest::newRow("arrows stay in the row") << "Tab Down Right Right Left Down Home Right Right Right End Home"
                                                << "Application menu|File|Lang|Lang|File|*|New|Open|Save|Save|Save|New";
        // Up from the application menu stays there; the second Down reaches the button row, whose
        // Home is New, and a further Down stays on New.
        QTest::newRow("up and down stop at the first and last rows")
            << "Tab Up Down Down Home Down"
            << "Application menu|Application menu|File|*|New|New";
    }

    void keysMoveFromPartToPart()
    {
        QFETCH(QString, keys);
        QFETCH(QString, parts);
        KeyboardRig rig;
        const QStringList expected = parts.split(QLatin1Char('|'));
        QStringList seen;
        for (const QString& key : keys.split(QLatin1Char(' '))) {
            rig.type(key);
            // @ entries act without a keypress and record no name, so the expected list lines up
            // with real keys only.
            if (key.startsWith(QLatin1Char('@')))
                continue;
            const QString wanted = expected.value(seen.size());
            // For a * entry the expected text itself is recorded, so any part passes there.
            seen << (wanted == QLatin1String("*") ? wanted : rig.focused());
        }
        QCOMPARE(seen, expected);
        // A trailing | means the keys ended outside the ribbon, in `after`.
        if (parts.endsWith(QLatin1Char('|')))
            QVERIFY(rig.after->hasFocus());
    }

    // Down from a tab goes to the button nearest under it; Up from a button to the tab nearest over it.
    void upAndDownGoToTheNearestPart()
    {
        KeyboardRig rig;
        QAccessibleInterface* ribbon = QAccessible::queryAccessibleInterface(rig.rig.ribbon);
        const auto centre = [](QAccessibleInterface* part) { return part->rect().center().x(); };
        // Walks the whole accessibility tree: tabs count anywhere, buttons only under a grouping,
        // and the part whose horizontal centre is nearest x wins, the first found on a tie because
        // the comparison is strict.
        const auto nearest = [&](QAccessible::Role role, int x) {
            QString best;
            int distance = INT_MAX;
            std::function<void(QAccessibleInterface*)> look = [&](QAccessibleInterface* parent) {
                for (int i = 0; i < parent->childCount(); ++i) {
                    QAccessibleInterface* child = parent->child(i);
                    const bool buttonRow = role == QAccessible::PushButton && parent->role() == QAccessible::Grouping;
                    if ((child->role() == role && (role == QAccessible::PageTab || buttonRow)) &&
                        std::abs(centre(child) - x) < distance) {
                        distance = std::abs(centre(child) - x);
                        best = child->text(QAccessible::Name);
                    }
                    look(child);
                }
            };
            look(ribbon);
            return best;
        };
        // Tab then Down puts the keyboard on File, as in the arrows row of the previous test.
        rig.type(QStringLiteral("Tab"));
        rig.type(QStringLiteral("Down"));
        for (const char* tab : {"File", "Lang"}) {
            QCOMPARE(rig.focused(), QString::fromLatin1(tab));
            QAccessibleInterface* part = ribbon->focusChild();
            rig.type(QStringLiteral("Down"));
            QCOMPARE(rig.focused(), nearest(QAccessible::PushButton, centre(part)));
            part = ribbon->focusChild();
            rig.type(QStringLiteral("Up"));
            QCOMPARE(rig.focused(), nearest(QAccessible::PageTab, centre(part)));
            // Right is pressed to check Lang only after landing back on File; ending on another
            // tab stops the loop.
            if (rig.focused() == QLatin1String("File"))
                rig.type(QStringLiteral("Right"));
            else
                break;
        }
    }

    void spaceAndEnterPressThePartThatHasTheKeyboard()
    {
        KeyboardRig rig;
        QSignalSpy buttons(rig.rig.ribbon, &TavoRibbon::ButtonClick);
        QSignalSpy tabs(rig.rig.ribbon, &TavoRibbon::TabClick);
        rig.type(QStringLiteral("@after"));
        // Backtab from `after` enters at the last part, Save.
        rig.type(QStringLiteral("Backtab"));
        QCOMPARE(rig.focused(), QStringLiteral("Save"));
        QTest::keyClick(rig.rig.ribbon, Qt::Key_Space);
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.at(0).at(0).toString(), QStringLiteral("Mnu_Save"));
        rig.type(QStringLiteral("Up"));
        rig.type(QStringLiteral("Home"));
        QCOMPARE(rig.focused(), QStringLiteral("File"));
        // The baseline keeps counts relative to this point, whatever the earlier keys raised.
        const qsizetype before = tabs.size();
        QTest::keyClick(rig.rig.ribbon, Qt::Key_Return);
        QCOMPARE(tabs.size(), before + 1);
        QCOMPARE(tabs.last().at(0).toString(), QStringLiteral("Mnu_file"));
        // Along the tabs the shown tab follows the keyboard; its buttons are the row below.
        rig.type(QStringLiteral("Right"));
        QCOMPARE(rig.focused(), QStringLiteral("Lang"));
        QCOMPARE(tabs.size(), before + 2);
        QCOMPARE(rig->currentTab(), QStringLiteral("Mnu_Langue"));
        rig.type(QStringLiteral("Down"));
        rig.type(QStringLiteral("Right"));
        // Down and Right from Lang end on Lang1, and Enter from the keypad presses it just as
        // Return would.
        QTest::keyClick(rig.rig.ribbon, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(1).at(0).toString(), QStringLiteral("Lang1"));
    }

    void aDisabledButtonIsPassedOver()
    {
        KeyboardRig rig;
        // With Mnu_Open disabled, Left from Save skips it and lands on New.
        rig->Update_Button(QStringLiteral("Mnu_Open"), false);
        rig->Cats_Update();
        rig.type(QStringLiteral("@after"));
        rig.type(QStringLiteral("Backtab"));
        rig.type(QStringLiteral("Left"));
        QCOMPARE(rig.focused(), QStringLiteral("New"));
        // Disabled while it has the keyboard: the keyboard goes to the current tab.
        rig.type(QStringLiteral("Right"));
        // Disabling Save while it holds the keyboard sends the keyboard to the shown tab, File.
        rig->Update_Button(QStringLiteral("Mnu_Save"), false);
        rig->Cats_Update();
        QCOMPARE(rig.focused(), QStringLiteral("File"));
    }

    void thePartThatHasTheKeyboardIsFramed()
    {
        KeyboardRig rig;
        rig.type(QStringLiteral("@after"));
        rig.type(QStringLiteral("Backtab"));
        // The two grabs differ only in where focus is: on Save, then on `before`.
        const QImage framed = rig->grab().toImage();
        rig.before->setFocus();
        const QImage plain = rig->grab().toImage();
        int index = 0;
        // Save's hit element is found by its tag rather than by a fixed index.
        while (rig.rig.at(El::ButMouse, index).tag != QLatin1String("Mnu_Save"))
            ++index;
        const ribbon::Element& hit = rig.rig.at(El::ButMouse, index);
        // Element coordinates are 15 per pixel; toAlignedRect rounds outward to whole pixels.
        const QRect save = QRectF(hit.left / 15.0, hit.top / 15.0, hit.width / 15.0, hit.height / 15.0).toAlignedRect();
        int differing = 0;
        int elsewhere = 0;
        for (int y = 0; y < framed.height(); ++y) {
            for (int x = 0; x < framed.width(); ++x) {
                if (framed.pixel(x, y) == plain.pixel(x, y))
                    continue;
                (save.contains(x, y) ? differing : elsewhere) += 1;
            }
        }
        // More changed pixels inside Save than its width plus height, and none elsewhere, shows
        // the focus frame is drawn on Save alone.
        QVERIFY(differing > save.width() + save.height());
        QCOMPARE(elsewhere, 0);
    }
};

QTEST_MAIN(TestRibbonKeyboard)
#include "test_ribbonkeyboard.moc"
