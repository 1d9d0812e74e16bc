#include "MainWindowFixture.h"
#include "app/core/LanguageStrings.h"
#include "mainwindow/shell/CommandToolbar.h"
#include "mainwindow/shell/MainMenus.h"
#include "platform/base/Twips.h"
#include "ribbon/MainRibbonLayout.h"
#include "ribbon/TavoRibbon.h"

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
    f.window = std::make_unique<Frm_Main>(
        Frm_Main::Services{f.settings, nullptr, QStringLiteral("Owner"), QStringLiteral("Home.ico")});
    f.window->findChild<QTimer*>(QStringLiteral("Timer_Up"))->stop();
    f.window->Form_Load();
    return *f.window;
}

ribbon::TavoRibbon& themed(Frm_Main& window)
{
    auto* ribbon = window.findChild<ribbon::TavoRibbon*>(QStringLiteral("Ribbon"));
    Q_ASSERT(ribbon);
    return *ribbon;
}

// The hit element of the shown button with this id; none when the current tab does not hold it.
const ribbon::Element* buttonHit(const ribbon::TavoRibbon& ribbon, const QString& id)
{
    for (int i = 0, last = ribbon.elements().upperBound(El::ButMouse); i <= last; ++i) {
        const ribbon::Element* hit = ribbon.elements().find(El::ButMouse, i);
        if (hit && hit->visible && hit->tag == id)
            return hit;
    }
    return nullptr;
}

const ribbon::Element* topHit(const ribbon::TavoRibbon& ribbon, const QString& id)
{
    const std::optional<int> slot = ribbon.model().findTopButton(id);
    return slot ? ribbon.elements().find(El::TBMouse, *slot) : nullptr;
}

QPointF centreOf(const ribbon::Element& element)
{
    return QPointF((element.left + element.width / 2) / 15.0, (element.top + element.height / 2) / 15.0);
}

void mouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void click(QWidget* widget, const ribbon::Element* element)
{
    QVERIFY(element);
    const QPointF at = centreOf(*element);
    mouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    mouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

QStringList tabCaptions(const ribbon::TavoRibbon& ribbon)
{
    QStringList captions;
    for (int i = 0; i < ribbon.model().TabCount; ++i)
        captions << ribbon.elements().at(El::Tab_caption, i).text;
    return captions;
}

} // namespace

class TestFrmMainRibbon final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { app::LoadLanguage(QStringLiteral("ENGLISH")); }
    void clicksRunTheirCommands();
    void commandStatesReachTheButtons();
    void languageSwitchRebuildsTheTexts_data();
    void languageSwitchRebuildsTheTexts();
    void skinCommandsSwitchAndPersist_data();
    void skinCommandsSwitchAndPersist();
    void collapseMovesThePanes();
};

void TestFrmMainRibbon::clicksRunTheirCommands()
{
    MainWindowFixture f(QStringLiteral("1"));
    Frm_Main& window = loadWithRibbon(f);
    int settingsShown = 0;
    window.setSettingsDialog([&settingsShown](QWidget*) { ++settingsShown; });
    ribbon::TavoRibbon& ribbon = themed(window);

    window.ribbon().Tab_Click(QStringLiteral("Mnu_View"));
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
    window.commands().bind(Command::Save, [&ran] { ran << Command::Save; });
    window.commandStatesChanged();
    ribbon::TavoRibbon& ribbon = themed(window);

    // No document yet: Save is off on the ribbon and on the quick-access bar, and a click there runs nothing.
    QCOMPARE(ribbon.currentTab(), QStringLiteral("Mnu_file"));
    QVERIFY(!buttonHit(ribbon, QStringLiteral("Mnu_Save"))->enabled);
    QVERIFY(!topHit(ribbon, QStringLiteral("SaveCode"))->enabled);
    click(&ribbon, buttonHit(ribbon, QStringLiteral("Mnu_Save")));
    click(&ribbon, topHit(ribbon, QStringLiteral("SaveCode")));
    QVERIFY(ran.isEmpty());

    window.commandStates().documentOpened();
    window.commandStatesChanged();
    QVERIFY(buttonHit(ribbon, QStringLiteral("Mnu_Save"))->enabled);
    QVERIFY(topHit(ribbon, QStringLiteral("SaveCode"))->enabled);
    click(&ribbon, buttonHit(ribbon, QStringLiteral("Mnu_Save")));
    click(&ribbon, topHit(ribbon, QStringLiteral("SaveCode")));
    QCOMPARE(ran, (QList<Command>{Command::Save, Command::Save}));
}

void TestFrmMainRibbon::languageSwitchRebuildsTheTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("fromRibbon");
    QTest::addColumn<QString>("tabAfter");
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
    const QImage before = ribbon.grab().toImage();

    if (menuItem.isEmpty())
        Q_EMIT ribbon.ButtonClick(ribbonId, QString());
    else
        window.menus().item(menuItem)->trigger();

    QCOMPARE(f.fileValue(app::ConfigId::CurTheme), stored);
    const bool ribbonMode = stored != QLatin1String("10");
    QCOMPARE(window.ribbonMode(), ribbonMode);
    QCOMPARE(ribbon.isHidden(), !ribbonMode);
    QCOMPARE(window.commandToolbar().isHidden(), ribbonMode);
    QCOMPARE(window.menus().menu(QStringLiteral("Mnu_Help"))->menuAction()->isVisible(), !ribbonMode);
    if (!ribbonMode)
        return;
    QCOMPARE(ribbon.currentTab(), QStringLiteral("Mnu_Langue"));
    QCOMPARE(window.geometryTwips().contentTop, window.ribbon().heightTwips() + 50);

    // Repainted in the new skin, exactly as the next start shows it.
    const QImage after = ribbon.grab().toImage();
    QVERIFY(after != before);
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
    QCOMPARE(window.geometryTwips().contentTop, 2130 + 50);

    // The glyph shows its hover frame first; the click lands on that.
    const ribbon::Element& glyph = ribbon.elements().at(El::RibbonTopCustom);
    mouse(&ribbon, QEvent::MouseMove, centreOf(glyph), Qt::NoButton, Qt::NoButton);
    click(&ribbon, &ribbon.elements().at(El::RibbonTopCustom_over));
    QVERIFY(ribbon.isCollapsed());
    QCOMPARE(window.geometryTwips().contentTop, 730 + 50);
    QCOMPARE(ribbon.height(), base::twipsToPixels(730));

    window.ribbon().TopCustom();
    QCOMPARE(window.geometryTwips().contentTop, 2130 + 50);
}

QTEST_MAIN(TestFrmMainRibbon)
#include "test_frm_main_ribbon.moc"
