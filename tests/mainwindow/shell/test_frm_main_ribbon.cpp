/*
 * Qt Test suite that drives the main window's themed ribbon through the same paths a user takes.
 * Each test builds a window from a MainWindowFixture with loadWithRibbon, then finds the ribbon
 * with themed. It locates a button's hit element by id, sends synthetic mouse events at its
 * centre, and checks the menu items, command states, accessibility tree, config file and painted
 * image. Element geometry is in twips, so every pointer position goes through centreOf. Several
 * tests switch the global language, and cleanup restores English after each one.
 */
#include "MainWindowFixture.h"
#include "app/core/LanguageStrings.h"
#include "mainwindow/shell/CommandToolbar.h"
#include "mainwindow/shell/MainMenus.h"
#include "platform/base/AccessKeys.h"
#include "platform/base/Twips.h"
#include "ribbon/MainRibbonLayout.h"
#include "ribbon/RibbonParts.h"
#include "ribbon/TavoRibbon.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

using namespace mainwindow;
using ribbon::El;

namespace {

// The window as the program makes it, with its own themed ribbon.
Frm_Main& loadWithRibbon(MainWindowFixture& f)
{
    // Assigning a new window destroys any window the fixture already held.
    f.window = std::make_unique<Frm_Main>(
        Frm_Main::Services{f.settings, nullptr, QStringLiteral("Owner"), QStringLiteral("Home.ico")});
    // The timer is stopped before Form_Load, so its timeouts cannot change state during the
    // checks. The window must own a timer with this name, because a null result is dereferenced
    // here.
    f.window->findChild<QTimer*>(QStringLiteral("Timer_Up"))->stop();
    f.window->Form_Load();
    return *f.window;
}

// The assert only acts in debug builds. In other builds a window without a child named "Ribbon"
// leads to a null dereference.
ribbon::TavoRibbon& themed(Frm_Main& window)
{
    auto* ribbon = window.findChild<ribbon::TavoRibbon*>(QStringLiteral("Ribbon"));
    Q_ASSERT(ribbon);
    return *ribbon;
}

// The hit element of the shown button with this id; none when the current tab does not hold it.
const ribbon::Element* buttonHit(const ribbon::TavoRibbon& ribbon, const QString& id)
{
    // Scans slots 0 through upperBound inclusive. find can return null for an empty slot, hence
    // the check. The first visible element whose tag matches wins, so buttons on hidden tabs are
    // skipped.
    for (int i = 0, last = ribbon.elements().upperBound(El::ButMouse); i <= last; ++i) {
        const ribbon::Element* hit = ribbon.elements().find(El::ButMouse, i);
        if (hit && hit->visible && hit->tag == id)
            return hit;
    }
    return nullptr;
}

const ribbon::Element* topHit(const ribbon::TavoRibbon& ribbon, const QString& id)
{
    // Quick-access buttons are resolved by id to a model slot, then to that slot's TBMouse
    // element. No visibility check is made, and an unknown id gives null.
    const std::optional<int> slot = ribbon.model().findTopButton(id);
    return slot ? ribbon.elements().find(El::TBMouse, *slot) : nullptr;
}

QPointF centreOf(const ribbon::Element& element)
{
    // Twips become pixels at 15 per pixel. For example, left 300 and width 600 give x = (300 +
    // 300) / 15 = 40.
    return QPointF((element.left + element.width / 2) / 15.0, (element.top + element.height / 2) / 15.0);
}

void mouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    // sendEvent delivers synchronously, so the ribbon has handled the event before this returns.
    QApplication::sendEvent(widget, &event);
}

void click(QWidget* widget, const ribbon::Element* element)
{
    // A failed QVERIFY records the failure and returns only from this helper. The calling test
    // carries on and usually fails at its next check.
    QVERIFY(element);
    const QPointF at = centreOf(*element);
    // The move comes first so the ribbon's hover state matches the press point before the button
    // goes down.
    mouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    mouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// The ribbon's part of this name, depth first.
QAccessibleInterface* findPart(QAccessibleInterface* parent, const QString& name)
{
    // Depth-first, pre-order search. Only push-button or check-box parts can match, and the first
    // part found is returned. Children from child(i) are used without a null check.
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        const bool button = child->role() == QAccessible::PushButton || child->role() == QAccessible::CheckBox;
        if (button && child->text(QAccessible::Name) == name)
            return child;
        if (QAccessibleInterface* below = findPart(child, name))
            return below;
    }
    return nullptr;
}

QStringList tabCaptions(const ribbon::TavoRibbon& ribbon)
{
    QStringList captions;
    // Reads exactly TabCount captions in index order, so a change in either the order or the texts
    // shows up in a comparison.
    for (int i = 0; i < ribbon.model().TabCount; ++i)
        captions << ribbon.elements().at(El::Tab_caption, i).text;
    return captions;
}

} // namespace

class TestFrmMainRibbon final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls cleanup after every test function. This keeps a language switch in one test
    // from leaking into the next.
    void cleanup() { app::LoadLanguage(QStringLiteral("ENGLISH")); }
    void clicksRunTheirCommands();
    void commandStatesReachTheButtons();
    void languageSwitchRebuildsTheTexts_data();
    void languageSwitchRebuildsTheTexts();
    void skinCommandsSwitchAndPersist_data();
    void skinCommandsSwitchAndPersist();
    void collapseMovesThePanes();
    void onOffCommandsShowTheirStateOnTheRibbon_data();
    void onOffCommandsShowTheirStateOnTheRibbon();
    void aTabsAccessKeyOpensIt();
    void exportButtonsSayTheirFileTypeOnce_data();
    void exportButtonsSayTheirFileTypeOnce();
};

void TestFrmMainRibbon::onOffCommandsShowTheirStateOnTheRibbon_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("button");
    // Each row gives the command, its checkable menu item, the tab holding its ribbon button, and
    // the button's tag. Menu and button ids differ, for example Mnu_S_Tool_3 against Mnu_S_Tool3.
    QTest::newRow("read-only") << int(Command::ReadOnly) << "Mnu_S_Tool_3"
                               << "Mnu_DataBase"
                               << "Mnu_S_Tool3";
    QTest::newRow("line wrap") << int(Command::LineWrap) << "Mnu_S_Tool_2"
                               << "Mnu_DataBase"
                               << "Mnu_S_Tool2";
    QTest::newRow("transparency") << int(Command::Transparency) << "Mnu_S_Tool_1"
                                  << "Mnu_DataBase"
                                  << "Mnu_S_Tool1";
    QTest::newRow("always on top") << int(Command::OnTop) << "Mnu_OnTop"
                                   << "Mnu_DataBase"
                                   << "Mnu_OnTop";
    QTest::newRow("rulers") << int(Command::VRuler) << "Mnu_VRuler"
                            << "Mnu_View"
                            << "Mnu_VRuler";
}

// The ribbon's button of an on/off command shows the pressed look while its menu item is checked, and tells
// assistive technology so, before and after the command runs; the menu item tells it too.
void TestFrmMainRibbon::onOffCommandsShowTheirStateOnTheRibbon()
{
    QFETCH(int, command);
    QFETCH(QString, item);
    QFETCH(QString, tab);
    QFETCH(QString, button);
    MainWindowFixture f(QStringLiteral("1"));
    Frm_Main& window = loadWithRibbon(f);
    ribbon::TavoRibbon& ribbon = themed(window);
    window.ribbon().Tab_Click(tab);
    QAction* menuItem = window.menus().item(item);
    QVERIFY(menuItem->isCheckable());

    // What differs from `on`, in words; empty when the menu and the button both show it.
    const auto differs = [&](bool on) -> QString {
        if (menuItem->isChecked() != on)
            return QStringLiteral("the menu item");
        const ribbon::Element* hit = buttonHit(ribbon, button);
        if (!hit)
            return QStringLiteral("no button");
        // Finds the slot index of the hit element by comparing pointers. The button's other
        // elements (pressed look, caption) share that index. The loop ends because buttonHit took
        // hit from this same table.
        int index = 0;
        while (ribbon.elements().find(El::ButMouse, index) != hit)
            ++index;
        if (ribbon.elements().isVisible(El::Button_center_over, index) != on)
            return QStringLiteral("the pressed look");
        // The accessible name is the spoken form of the shown caption, so the part is looked up by
        // that form.
        const QString name = base::spokenCaption(ribbon.elements().at(El::Button_Caption, index).text);
        QAccessibleInterface* part = findPart(QAccessible::queryAccessibleInterface(&ribbon), name);
        if (!part)
            return QStringLiteral("no part named ") + name;
        if (!part->state().checkable || bool(part->state().checked) != on)
            return QStringLiteral("the checked state");
        return QString();
    };
    const bool before = menuItem->isChecked();
    QCOMPARE(differs(before), QString());
    // Running the command through the command table must flip both the menu check and the ribbon
    // look.
    QVERIFY(window.commands().run(Command(command)));
    QCOMPARE(differs(!before), QString());
    // The click on the button itself runs the same command.
    click(&ribbon, buttonHit(ribbon, button));
    QCOMPARE(differs(before), QString());
    // A rebuild for the other language keeps what the buttons show.
    QVERIFY(window.commands().run(Command::RibbonChinese));
    // The tab is opened again after the rebuild, so buttonHit finds the button among the visible
    // elements.
    window.ribbon().Tab_Click(tab);
    QCOMPARE(differs(before), QString());
}

// Alt with the underlined letter of a tab opens the tab and gives it the keyboard, in both languages.
void TestFrmMainRibbon::aTabsAccessKeyOpensIt()
{
    MainWindowFixture f(QStringLiteral("1"));
    Frm_Main& window = loadWithRibbon(f);
    ribbon::TavoRibbon& ribbon = themed(window);
    // The window must be shown and active, or the Alt key clicks below are not routed as
    // shortcuts.
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget* tree = window.findChild<QWidget*>(QStringLiteral("Trv_Code_Class"));
    tree->setFocus();
    // Alt+T is sent while the tree has focus. The ribbon must take the key, open Mnu_Tool and take
    // focus itself.
    QTest::keyClick(tree, Qt::Key_T, Qt::AltModifier);
    QCOMPARE(ribbon.currentTab(), QStringLiteral("Mnu_Tool"));
    QVERIFY(ribbon.hasFocus());
    QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(&ribbon)->focusChild();
    QVERIFY(focused);
    QCOMPARE(focused->role(), QAccessible::PageTab);
    // The focused accessible part is the tab page, named by the spoken form of the current
    // language's caption.
    QCOMPARE(focused->text(QAccessible::Name), base::spokenCaption(app::LS(Str::Cap_Frm_Main_Mnu_Tool)));
    // Escape hands focus back to the widget that held it before the access key.
    QTest::keyClick(&ribbon, Qt::Key_Escape);
    QVERIFY(tree->hasFocus());
    QVERIFY(window.commands().run(Command::RibbonChinese));
    // After the switch to Chinese, Alt+D must still reach a tab, here Mnu_DataBase.
    QTest::keyClick(tree, Qt::Key_D, Qt::AltModifier);
    QCOMPARE(ribbon.currentTab(), QStringLiteral("Mnu_DataBase"));
    // The classic mode's menu bar has the same keys; the hidden ribbon takes none of them.
    window.setRibbonMode(false);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_E, Qt::AltModifier);
    // In classic mode the hidden ribbon must ignore Alt+E, so its current tab stays the same.
    QCOMPARE(ribbon.currentTab(), QStringLiteral("Mnu_DataBase"));
    // Alt+E may have opened a menu-bar popup. It is closed so it does not stay open after the
    // test.
    if (QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        open->close();
}

void TestFrmMainRibbon::clicksRunTheirCommands()
{
    MainWindowFixture f(QStringLiteral("1"));
    Frm_Main& window = loadWithRibbon(f);
    int settingsShown = 0;
    // Replaces the settings dialog with a counter, so no modal dialog blocks the test.
    window.setSettingsDialog([&settingsShown](QWidget*) { ++settingsShown; });
    ribbon::TavoRibbon& ribbon = themed(window);

    window.ribbon().Tab_Click(QStringLiteral("Mnu_View"));
    // mnuLeftTool starts checked, and one click on its ribbon button must clear it.
    QVERIFY(window.menus().isChecked(QStringLiteral("mnuLeftTool")));
    click(&ribbon, buttonHit(ribbon, QStringLiteral("mnuLeftTool")));
    QVERIFY(!window.menus().isChecked(QStringLiteral("mnuLeftTool")));

    click(&ribbon, topHit(ribbon, QStringLiteral("RenConf")));
    QCOMPARE(settingsShown, 1);
}

void TestFrmMainRibbon::commandStatesReachTheButtons()
{
    MainWindowFixture f(QStringLiteral("1"));
    Frm_Main& window = loadWithRibbon(f);
    QList<Command> ran;
    // Save is bound to a recorder. commandStatesChanged then pushes the current command states to
    // the ribbon.
    window.commands().bind(Command::Save, [&ran] { ran << Command::Save; });
    window.commandStatesChanged();
    ribbon::TavoRibbon& ribbon = themed(window);

    // No document yet: Save is off on the ribbon and on the quick-access bar, and a click there runs nothing.
    QCOMPARE(ribbon.currentTab(), QStringLiteral("Mnu_file"));
    QVERIFY(!buttonHit(ribbon, QStringLiteral("Mnu_Save"))->enabled);
    QVERIFY(!topHit(ribbon, QStringLiteral("SaveCode"))->enabled);
    click(&ribbon, buttonHit(ribbon, QStringLiteral("Mnu_Save")));
    click(&ribbon, topHit(ribbon, QStringLiteral("SaveCode")));
    // Clicks on disabled buttons must reach no bound handler.
    QVERIFY(ran.isEmpty());

    window.commandStates().documentOpened();
    // documentOpened alone does not update the buttons. The second commandStatesChanged pushes the
    // new state.
    window.commandStatesChanged();
    QVERIFY(buttonHit(ribbon, QStringLiteral("Mnu_Save"))->enabled);
    QVERIFY(topHit(ribbon, QStringLiteral("SaveCode"))->enabled);
    click(&ribbon, buttonHit(ribbon, QStringLiteral("Mnu_Save")));
    click(&ribbon, topHit(ribbon, QStringLiteral("SaveCode")));
    // Each surface runs Save once, in click order.
    QCOMPARE(ran, (QList<Command>{Command::Save, Command::Save}));
}

void TestFrmMainRibbon::languageSwitchRebuildsTheTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("fromRibbon");
    QTest::addColumn<QString>("tabAfter");
    // Each row names the start language, whether to switch from the ribbon's language button or
    // from the menu, and the tab expected afterwards.
    QTest::newRow("to Chinese from the ribbon") << "ENGLISH" << true << "Mnu_Langue";
    QTest::newRow("to English from the menu") << "GB2312" << false << "Mnu_file";
}

void TestFrmMainRibbon::languageSwitchRebuildsTheTexts()
{
    QFETCH(QString, language);
    QFETCH(bool, fromRibbon);
    QFETCH(QString, tabAfter);
    MainWindowFixture f(QStringLiteral("0"), language);
    Frm_Main& window = loadWithRibbon(f);
    window.setSettingsDialog([](QWidget*) {});
    ribbon::TavoRibbon& ribbon = themed(window);
    const QStringList before = tabCaptions(ribbon);

    if (fromRibbon) {
        window.ribbon().Tab_Click(QStringLiteral("Mnu_Langue"));
        click(&ribbon, buttonHit(ribbon, QStringLiteral("mnLanguage0")));
    } else {
        window.menus().item(QStringLiteral("mnLanguage_2"))->trigger();
    }

    QStringList expected;
    for (const ribbon::MainRibbonTab& tab : ribbon::mainRibbonTabs())
        expected << app::LSByName(tab.captionField);
    QCOMPARE(tabCaptions(ribbon), expected);
    QVERIFY(expected != before);
    // The rebuild must keep the layout's sizes: 9 tabs, 32 categories, 65 buttons and 8
    // quick-access buttons.
    QCOMPARE(ribbon.model().TabCount, 9);
    QCOMPARE(ribbon.model().CatCount, 32);
    QCOMPARE(ribbon.model().ButtonCount, 65);
    QCOMPARE(ribbon.model().TopButtonCount, 8);
    QCOMPARE(ribbon.currentTab(), tabAfter);

    // The rebuilt buttons keep their commands' states: New off, the settings on.
    QVERIFY(!topHit(ribbon, QStringLiteral("AddCode"))->enabled);
    QVERIFY(topHit(ribbon, QStringLiteral("RenConf"))->enabled);
    window.ribbon().Tab_Click(QStringLiteral("Mnu_file"));
    QVERIFY(!buttonHit(ribbon, QStringLiteral("Mnu_Save"))->enabled);
    QVERIFY(buttonHit(ribbon, QStringLiteral("Mnu_Exit"))->enabled);
}

void TestFrmMainRibbon::skinCommandsSwitchAndPersist_data()
{
    QTest::addColumn<QString>("startTheme");
    QTest::addColumn<QString>("menuItem"); // empty: the ribbon's button
    QTest::addColumn<QString>("ribbonId");
    QTest::addColumn<QString>("stored");
    // Each row gives the start theme value, how the switch is made (a menu item, or a ribbon id
    // when the menu item is empty), and the value the config file must hold afterwards.
    QTest::newRow("black from the blue ribbon") << "1"
                                                << ""
                                                << "Style_Black"
                                                << "0";
    QTest::newRow("blue from the black ribbon") << "0"
                                                << ""
                                                << "Style_Blue"
                                                << "1";
    QTest::newRow("silver from the classic menu") << "10"
                                                  << "style_Silver"
                                                  << ""
                                                  << "2";
    QTest::newRow("classic from the silver ribbon") << "2"
                                                    << ""
                                                    << "Classic"
                                                    << "10";
}

void TestFrmMainRibbon::skinCommandsSwitchAndPersist()
{
    QFETCH(QString, startTheme);
    QFETCH(QString, menuItem);
    QFETCH(QString, ribbonId);
    QFETCH(QString, stored);
    MainWindowFixture f(startTheme);
    Frm_Main& window = loadWithRibbon(f);
    ribbon::TavoRibbon& ribbon = themed(window);
    window.ribbon().Tab_Click(QStringLiteral("Mnu_Langue"));
    // The image taken before the switch lets the test prove that a repaint happened.
    const QImage before = ribbon.grab().toImage();

    if (menuItem.isEmpty())
        Q_EMIT ribbon.ButtonClick(ribbonId, QString());
    else
        window.menus().item(menuItem)->trigger();

    QCOMPARE(f.fileValue(app::ConfigId::CurTheme), stored);
    // Only the stored value "10" means classic mode. Every other value keeps the ribbon.
    const bool ribbonMode = stored != QLatin1String("10");
    QCOMPARE(window.ribbonMode(), ribbonMode);
    // In classic mode the ribbon hides while the command toolbar and the Help menu appear, and
    // ribbon mode does the reverse.
    QCOMPARE(ribbon.isHidden(), !ribbonMode);
    QCOMPARE(window.commandToolbar().isHidden(), ribbonMode);
    QCOMPARE(window.menus().menu(QStringLiteral("Mnu_Help"))->menuAction()->isVisible(), !ribbonMode);
    if (!ribbonMode)
        return;
    QCOMPARE(ribbon.currentTab(), QStringLiteral("Mnu_Langue"));
    // The panes start 50 twips below the ribbon's height.
    QCOMPARE(window.geometryTwips().contentTop, window.ribbon().heightTwips() + 50);

    // Repainted in the new skin, exactly as the next start shows it.
    const QImage after = ribbon.grab().toImage();
    QVERIFY(after != before);
    // A second window started from the stored value, at the same size and on the same tab, must
    // paint the same pixels. This shows the switch matches a fresh start.
    MainWindowFixture next(f.fileValue(app::ConfigId::CurTheme));
    Frm_Main& nextWindow = loadWithRibbon(next);
    nextWindow.resize(window.size());
    nextWindow.ribbon().Tab_Click(QStringLiteral("Mnu_Langue"));
    QCOMPARE(themed(nextWindow).grab().toImage(), after);
}

void TestFrmMainRibbon::collapseMovesThePanes()
{
    MainWindowFixture f(QStringLiteral("1"));
    Frm_Main& window = loadWithRibbon(f);
    ribbon::TavoRibbon& ribbon = themed(window);
    // The expanded ribbon is 2130 twips high, with the panes 50 twips below it.
    QCOMPARE(window.geometryTwips().contentTop, 2130 + 50);

    // The glyph shows its hover frame first; the click lands on that.
    const ribbon::Element& glyph = ribbon.elements().at(El::RibbonTopCustom);
    // Hovering the glyph shows its _over element, and the click is aimed at that element's centre.
    mouse(&ribbon, QEvent::MouseMove, centreOf(glyph), Qt::NoButton, Qt::NoButton);
    click(&ribbon, &ribbon.elements().at(El::RibbonTopCustom_over));
    QVERIFY(ribbon.isCollapsed());
    QCOMPARE(window.geometryTwips().contentTop, 730 + 50);
    // Collapsed, the ribbon is 730 twips high. Its widget height is the pixel form of that value.
    QCOMPARE(ribbon.height(), base::twipsToPixels(730));

    // Calling TopCustom again expands the ribbon and restores the first layout.
    window.ribbon().TopCustom();
    QCOMPARE(window.geometryTwips().contentTop, 2130 + 50);
}

// The English captions of the export buttons show the file type twice; a reader says it once.
void TestFrmMainRibbon::exportButtonsSayTheirFileTypeOnce_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QString>("shown");
    QTest::newRow("English, Word") << "ENGLISH"
                                   << "Word File(.doc)"
                                   << "Word File(.doc) .doc";
    QTest::newRow("English, webpage") << "ENGLISH"
                                      << "Webpage File(.htm)"
                                      << "Webpage File(.htm) .htm";
    // The Chinese caption has no repeated type, so the spoken and shown texts are the same.
    QTest::newRow("Chinese, Word") << "GB2312" << QStringLiteral("Word文件(.doc)") << QStringLiteral("Word文件(.doc)");
}

void TestFrmMainRibbon::exportButtonsSayTheirFileTypeOnce()
{
    QFETCH(QString, language);
    QFETCH(QString, spoken);
    QFETCH(QString, shown);
    MainWindowFixture f(QStringLiteral("1"), language);
    Frm_Main& window = loadWithRibbon(f);
    ribbon::TavoRibbon& ribbon = themed(window);
    window.ribbon().Tab_Click(QStringLiteral("Mnu_file"));
    // The part is found by its spoken name. An empty description means the file type is not said a
    // second time.
    QAccessibleInterface* part = findPart(QAccessible::queryAccessibleInterface(&ribbon), spoken);
    QVERIFY2(part, qPrintable(spoken));
    QCOMPARE(part->text(QAccessible::Description), QString());
    // What the button shows stays the caption.
    QStringList captions;
    // The loop stops at the first missing caption slot, so it assumes the slots run without gaps
    // from 0.
    for (int i = 0; ribbon.elements().find(El::Button_Caption, i); ++i)
        captions << ribbon.elements().at(El::Button_Caption, i).text.simplified();
    QVERIFY2(captions.contains(shown), qPrintable(captions.join(QLatin1Char('|'))));
}

// QTEST_MAIN creates the application and runs each private slot. The moc include is needed because
// the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestFrmMainRibbon)
#include "test_frm_main_ribbon.moc"
