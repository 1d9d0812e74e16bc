#include "MainWindowFixture.h"
#include "mainwindow/shell/CommandToolbar.h"
#include "mainwindow/shell/MainMenus.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace mainwindow;

namespace {

QString menuTitle(Frm_Main& window, const char* name)
{
    return window.menus().menu(QString::fromLatin1(name))->title();
}

QString itemText(Frm_Main& window, const char* name)
{
    return window.menus().item(QString::fromLatin1(name))->text();
}

QString labelText(Frm_Main& window, const char* name)
{
    return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

QString header(Frm_Main& window, const char* list, int column)
{
    return window.findChild<QTreeWidget*>(QString::fromLatin1(list))->headerItem()->text(column);
}

} // namespace

class TestFrmMainCaptions final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { app::LoadLanguage(QStringLiteral("ENGLISH")); }
    void englishCaptions();
    void switchThroughTheMenu_data();
    void switchThroughTheMenu();
    void switchThroughTheRibbon();
    void designTextsStay();
    void emptyUserName();
};

void TestFrmMainCaptions::englishCaptions()
{
    MainWindowFixture f;
    Frm_Main& window = f.load();
    QCOMPARE(window.windowTitle(), QStringLiteral("Owner -= Ravelo  Data Explorer =-"));
    QCOMPARE(menuTitle(window, "Mnu_file"), QStringLiteral("File(&F)"));
    QCOMPARE(menuTitle(window, "Mnu_Export"), QStringLiteral("Export Completed"));
    QCOMPARE(itemText(window, "Mnu_Export_Htm"), QStringLiteral("Webpage File(.htm) .htm"));
    QCOMPARE(itemText(window, "mnuSearchReplace"), QStringLiteral("Search && Replace"));
    QCOMPARE(itemText(window, "mnuViewMode_1"), QStringLiteral("Writting Mode"));
    QCOMPARE(itemText(window, "Mnu_S_Tool_3"), QStringLiteral("Read Only(&R)"));
    QCOMPARE(itemText(window, "mnuTrayClose"), QStringLiteral("Exit&Q"));
    QCOMPARE(itemText(window, "Mnu_Out_Web"), QStringLiteral("External(Web)"));
    QCOMPARE(itemText(window, "mnLanguage_2"), QStringLiteral("English"));
    QCOMPARE(window.commandToolbar().button(QStringLiteral("RenConf"))->text(), QStringLiteral("Settings"));
    QCOMPARE(window.commandToolbar().button(QStringLiteral("RenConf"))->toolTip(), QStringLiteral("Settings"));
    QCOMPARE(header(window, "Lsv_Code_Info", 2), QStringLiteral("Infomation Type"));
    QCOMPARE(header(window, "LVF", 6), QStringLiteral("Attachment Number"));
    QCOMPARE(window.findChild<QGroupBox*>(QStringLiteral("FraFile"))->title(), QStringLiteral("Attachment List"));
    QCOMPARE(labelText(window, "Lab_button_4"), QStringLiteral(" Cur.Page:"));
    // MAX_RECORD 46 of the first run.
    QCOMPARE(labelText(window, "Lbl_EveryPage"), QStringLiteral("Perpage46Num."));
    QCOMPARE(window.findChild<QWidget*>(QStringLiteral("CMD_Close_Class"))->toolTip(), QStringLiteral("Hide"));
    QCOMPARE(f.ribbon->builtWith, QStringLiteral("File(&F)"));
}

void TestFrmMainCaptions::switchThroughTheMenu_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("fileMenu");
    QTest::addColumn<QString>("perPage");
    QTest::newRow("to Chinese") << "ENGLISH"
                                << "mnLanguage_1"
                                << "GB2312"
                                << "Owner -= Ravelo  文档管理器 =-"
                                << "文件(&F)"
                                << "每页30条";
    QTest::newRow("to English") << "GB2312"
                                << "mnLanguage_2"
                                << "ENGLISH"
                                << "Owner -= Ravelo  Data Explorer =-"
                                << "File(&F)"
                                << "Perpage30Num.";
    QTest::newRow("the one shown") << "ENGLISH"
                                   << "mnLanguage_2"
                                   << "ENGLISH"
                                   << "Owner -= Ravelo  Data Explorer =-"
                                   << "File(&F)"
                                   << "Perpage30Num.";
}

void TestFrmMainCaptions::switchThroughTheMenu()
{
    QFETCH(QString, start);
    QFETCH(QString, item);
    QFETCH(QString, stored);
    MainWindowFixture f(QStringLiteral("10"), start);
    f.settings.hold(app::ConfigId::MaxRecord, QStringLiteral("30"));
    Frm_Main& window = f.load();
    const int builds = int(f.ribbon->calls.count(QStringLiteral("buildLayout")));

    window.menus().item(item)->trigger();

    QTEST(window.windowTitle(), "caption");
    QTEST(menuTitle(window, "Mnu_file"), "fileMenu");
    QTEST(labelText(window, "Lbl_EveryPage"), "perPage");
    QCOMPARE(f.fileValue(app::ConfigId::CurLanguage), stored);
    QCOMPARE(f.settings.get(app::config::CurLanguage), stored);
    QVERIFY(window.menus().item(item)->isChecked());
    const QString other =
        item == QLatin1String("mnLanguage_1") ? QStringLiteral("mnLanguage_2") : QStringLiteral("mnLanguage_1");
    QVERIFY(!window.menus().item(other)->isChecked());
    // The ribbon is rebuilt in the new language even when it is hidden.
    QCOMPARE(f.ribbon->calls.count(QStringLiteral("buildLayout")), builds + 1);
}

void TestFrmMainCaptions::switchThroughTheRibbon()
{
    MainWindowFixture f(QStringLiteral("1"), QStringLiteral("ENGLISH"));
    Frm_Main& window = f.load();
    QVERIFY(window.ribbonMode());
    for (int i = 0; i < CommandCount; ++i)
        window.commandStates().set(Command(i), true);
    window.commandStatesChanged();

    Q_EMIT f.ribbon->ButtonClick(QStringLiteral("mnLanguage0"), QStringLiteral("Chinese"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Owner -= Ravelo  文档管理器 =-"));
    QCOMPARE(f.ribbon->builtWith, QStringLiteral("文件(&F)"));
    QCOMPARE(f.ribbon->calls.constLast(), QStringLiteral("Tab_Click Mnu_Langue"));
    QCOMPARE(f.fileValue(app::ConfigId::CurLanguage), QStringLiteral("GB2312"));
    // The classic menu, hidden meanwhile, follows: captions and check marks in the new language.
    QCOMPARE(itemText(window, "mnLanguage_1"), QStringLiteral("简体中文"));
    QVERIFY(window.menus().item(QStringLiteral("mnLanguage_1"))->isChecked());
    QVERIFY(!window.menus().item(QStringLiteral("mnLanguage_2"))->isChecked());

    Q_EMIT f.ribbon->ButtonClick(QStringLiteral("mnLanguage1"), QStringLiteral("English"));
    QCOMPARE(header(window, "Lsv_Code_Info", 0), QStringLiteral("Data Code"));
    QCOMPARE(f.fileValue(app::ConfigId::CurLanguage), QStringLiteral("ENGLISH"));
    QVERIFY(window.menus().item(QStringLiteral("mnLanguage_2"))->isChecked());
}

void TestFrmMainCaptions::designTextsStay()
{
    MainWindowFixture f;
    Frm_Main& window = f.load();
    window.menus().item(QStringLiteral("mnLanguage_1"))->trigger();
    window.menus().item(QStringLiteral("mnLanguage_2"))->trigger();
    QCOMPARE(labelText(window, "Lbl_FirstPage"), QStringLiteral("<<"));
    QCOMPARE(window.findChild<QWidget*>(QStringLiteral("Fra_ToolCommand"))->toolTip(), QStringLiteral("按住可以拖放"));
    QCOMPARE(window.findChild<QWidget*>(QStringLiteral("Pic_SizeWE"))->toolTip(), QStringLiteral("按住左键拖动"));
    QCOMPARE(window.findChild<QWidget*>(QStringLiteral("Ribbon"))->toolTip(), QString());
}

void TestFrmMainCaptions::emptyUserName()
{
    MainWindowFixture f;
    f.window = std::make_unique<Frm_Main>(Frm_Main::Services{f.settings, nullptr, QString(), QString()});
    f.window->Load_Lang();
    QCOMPARE(f.window->windowTitle(), QStringLiteral(" -= Ravelo  Data Explorer =-"));
}

QTEST_MAIN(TestFrmMainCaptions)
#include "test_frm_main_captions.moc"
