/*
 * Checks that every way of issuing a main-window command reaches one central table: menu and tray
 * items, toolbar buttons, ribbon and quick-access buttons, the application button and keyboard
 * shortcuts. Most tests first rebind each command to a recorder and switch every state on, so a
 * trigger shows exactly which command ran. Others keep the window's own bindings to see what stays
 * disabled. State tests reset states with Ini_Menu_Control, fill the category tree with a
 * three-level sample, call ShowCommand, and compare menu, ribbon and toolbar. Help, web site and
 * about are checked through a replaceable URL opener and the prompter's records.
 */
#include "MainWindowFixture.h"
#include "mainwindow/browse/CategoryTreeView.h"
#include "mainwindow/shell/BrowsePanes.h"
#include "mainwindow/shell/CommandToolbar.h"
#include "mainwindow/shell/MainMenus.h"
#include "mainwindow/shell/ShellCommands.h"
#include "ribbon/MainRibbonLayout.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace mainwindow;

namespace {

// Binds every command of the window to a recorder, as if every pane were connected, with every state on.
QList<Command>* recordAll(Frm_Main& window)
{
    // The list is allocated on the heap and handed to the caller, who owns it; each binding
    // captures its raw pointer and appends the command it stands for.
    auto* ran = new QList<Command>;
    for (int i = 0; i < CommandCount; ++i) {
        window.commands().bind(Command(i), [ran, i] { ran->append(Command(i)); });
        // Every state is switched on so no surface disables an item before it can be triggered.
        window.commandStates().set(Command(i), true);
    }
    // Announces the changed states so the surfaces can follow them before any trigger.
    window.commandStatesChanged();
    return ran;
}

// Three nodes in a chain: a root with an empty parent key, a big class under it and a small class
// under that, one of each kind the state tests tell apart.
QList<store::CategoryNode> sampleNodes()
{
    auto node = [](const char* key, const char* parent, const char* text) {
        store::CategoryNode n;
        n.key = QString::fromLatin1(key);
        n.parentKey = QString::fromLatin1(parent);
        n.text = QString::fromLatin1(text);
        return n;
    };
    return {node("vezidoro_", "", "Owner"), node("Class_1", "vezidoro_", "Notes"),
            node("SmallClass_2", "Class_1", "Drafts[12]")};
}

// Walks every item of the tree in order and returns the first whose column 0 user data equals the
// key, or null when none does.
QTreeWidgetItem* findNode(QTreeWidget* tree, const QString& key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    }
    return nullptr;
}

} // namespace

class TestFrmMainCommands final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everySurfaceReachesTheTable_data();
    void everySurfaceReachesTheTable();
    void everyRibbonButtonOfTheLayoutIsDispatched();
    void keysRunTheirCommands_data();
    void keysRunTheirCommands();
    void unconnectedCommandsAreDisabledEverywhere();
    void initialStatesOnEverySurface();
    void statesByNodeKind_data();
    void statesByNodeKind();
    void shellCommandsWorkWithoutPanes();
    void helpSaysWhyTheManualIsNotShown_data();
    void helpSaysWhyTheManualIsNotShown();
};

// One command can be reached by several keys, and one key can run different commands by surface.
// RenConf on the toolbar runs SettingsKeepTop, but from quick access it runs Settings. The menu's
// Mnu_Node_root and the ribbon's Mnu_Node_Root differ only in case. The application button row has
// an empty key because MainMenuClick carries none.
void TestFrmMainCommands::everySurfaceReachesTheTable_data()
{
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("command");
    // Names each row "surface key", e.g. "toolbar AddCode", so a failure shows which entry broke.
    auto row = [](const char* surface, const char* key, Command command) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(surface, key)))
            << QString::fromLatin1(surface) << QString::fromLatin1(key) << int(command);
    };
    row("menu", "Mnu_New", Command::New);
    row("menu", "Mnu_Export_Chm", Command::ExportChm);
    row("menu", "Mnu_Node_root", Command::NodeRoot);
    row("menu", "mnuViewMode_2", Command::ViewWysiwyg);
    row("menu", "Mnu_S_Tool_0", Command::OnTopOption);
    row("menu", "Mnu_S_Config", Command::Settings);
    row("menu", "mnLanguage_2", Command::MenuEnglish);
    row("menu", "style_Silver", Command::StyleSilver);
    row("menu", "Mnu_idea", Command::WebSite);
    row("menu", "mnuFile_Path_Curr", Command::AttachExternalCurr);
    row("tray", "mnuTrayFind", Command::QuickFind);
    row("tray", "mnuTrayShow", Command::TrayShow);
    row("tray", "mnuTrayClose", Command::Exit);
    row("toolbar", "AddCode", Command::New);
    row("toolbar", "DelCode", Command::Delete);
    row("toolbar", "RenConf", Command::SettingsKeepTop);
    row("toolbar", "RenHelp", Command::Help);
    row("toolbar", "oska", Command::WebSite);
    row("ribbon", "Mnu_Node_Root", Command::NodeRoot);
    row("ribbon", "Mnu_attach", Command::AttachmentManager);
    row("ribbon", "mnLanguage0", Command::RibbonChinese);
    row("ribbon", "Classic", Command::Classic);
    row("ribbon", "Mnu_S_Config", Command::Settings);
    row("quick access", "RenConf", Command::Settings);
    row("quick access", "RenFile", Command::AttachmentManager);
    row("application button", "", Command::WebSite);
}

void TestFrmMainCommands::everySurfaceReachesTheTable()
{
    QFETCH(QString, surface);
    QFETCH(QString, key);
    QFETCH(int, command);
    MainWindowFixture f;
    Frm_Main& window = f.load();
    // Held in a unique_ptr so the recorder list is freed when the test ends.
    std::unique_ptr<QList<Command>> ran(recordAll(window));

    // Menu, tray and toolbar actions must also be enabled, since a disabled QAction does nothing
    // on trigger.
    if (surface == QLatin1String("menu") || surface == QLatin1String("tray")) {
        QAction* item = window.menus().item(key);
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        item->trigger();
    } else if (surface == QLatin1String("toolbar")) {
        QAction* button = window.commandToolbar().button(key);
        QVERIFY(button && button->isEnabled());
        button->trigger();
    } else if (surface == QLatin1String("ribbon")) {
        // The caption differs from the key, so the dispatch depends on the key alone.
        Q_EMIT f.ribbon->ButtonClick(key, QStringLiteral("caption"));
    } else if (surface == QLatin1String("quick access")) {
        Q_EMIT f.ribbon->MenuClick(key, key);
    } else {
        Q_EMIT f.ribbon->MainMenuClick();
    }
    // Exactly one command, the expected one, must have run.
    QCOMPARE(*ran, QList<Command>{Command(command)});
}

void TestFrmMainCommands::everyRibbonButtonOfTheLayoutIsDispatched()
{
    MainWindowFixture f;
    Frm_Main& window = f.load();
    std::unique_ptr<QList<Command>> ran(recordAll(window));
    int buttons = 0;
    // Clicks each button of the ribbon layout in turn, clearing the recorder first, so each must
    // dispatch to exactly one command; the total of 65 catches a layout that grows or shrinks.
    for (const ribbon::MainRibbonTab& tab : ribbon::mainRibbonTabs()) {
        for (const ribbon::MainRibbonCategory& category : tab.categories) {
            for (const ribbon::MainRibbonButton& button : category.buttons) {
                ran->clear();
                Q_EMIT f.ribbon->ButtonClick(button.id, button.id);
                QVERIFY2(ran->size() == 1, qPrintable(button.id));
                ++buttons;
            }
        }
    }
    QCOMPARE(buttons, 65);
    // Quick-access top buttons arrive through MenuClick and are held to the same one-command rule.
    for (const ribbon::MainRibbonTopButton& top : ribbon::mainRibbonTopButtons()) {
        ran->clear();
        Q_EMIT f.ribbon->MenuClick(top.id, top.id);
        QVERIFY2(ran->size() == 1, qPrintable(top.id));
    }
    // Another letter case reaches nothing.
    ran->clear();
    // Lower-case copies of known ids run nothing, so the lookup is case sensitive.
    Q_EMIT f.ribbon->ButtonClick(QStringLiteral("mnu_new"), QString());
    Q_EMIT f.ribbon->MenuClick(QStringLiteral("addcode"), QString());
    QVERIFY(ran->isEmpty());
}

void TestFrmMainCommands::keysRunTheirCommands_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("command");
    // Each row names its layout, and its theme value is passed to the fixture as given, so
    // shortcuts of both layouts are covered.
    QTest::newRow("classic Ctrl+N") << "10"
                                    << "Ctrl+N" << int(Command::New);
    QTest::newRow("classic F1") << "10"
                                << "F1" << int(Command::Help);
    QTest::newRow("ribbon Ctrl+R") << "1"
                                   << "Ctrl+R" << int(Command::Settings);
    QTest::newRow("ribbon F6") << "1"
                               << "F6" << int(Command::AttachmentManager);
    QTest::newRow("ribbon Ctrl+Q") << "1"
                                   << "Ctrl+Q" << int(Command::Exit);
}

void TestFrmMainCommands::keysRunTheirCommands()
{
    QFETCH(QString, theme);
    QFETCH(QString, keys);
    QFETCH(int, command);
    MainWindowFixture f(theme);
    Frm_Main& window = f.load();
    std::unique_ptr<QList<Command>> ran(recordAll(window));
    // Qt delivers the shortcut only to the active window, so the test waits for activation first.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keySequence(&window, QKeySequence(keys));
    QCOMPARE(*ran, QList<Command>{Command(command)});
}

void TestFrmMainCommands::unconnectedCommandsAreDisabledEverywhere()
{
    // Without recordAll the window's own bindings and states apply, so commands whose pane is not
    // connected show disabled.
    MainWindowFixture f;
    Frm_Main& window = f.load();
    // The category commands and the quick find are not connected here; the exports wait for a document.
    for (const char* item : {"Mnu_Node_BigAdd", "Mnu_S_Find", "Mnu_Export_Htm"})
        QVERIFY2(!window.menus().item(QString::fromLatin1(item))->isEnabled(), item);
    // The ribbon's button() and topButton() give the enabled state of an id.
    for (const char* id : {"Mnu_Node_BigAdd", "Mnu_S_Find"})
        QVERIFY2(!f.ribbon->button(QString::fromLatin1(id)), id);
    QVERIFY(!f.ribbon->topButton(QStringLiteral("Find")));
    QVERIFY(!window.commandToolbar().button(QStringLiteral("Find"))->isEnabled());
    QVERIFY(!window.menus().item(QStringLiteral("mnuTrayFind"))->isEnabled());
    // The shell's own commands are.
    for (const char* item : {"Mnu_Exit", "m_help", "Mnu_idea", "Mnu_H_Spland", "Mnu_H_About", "Mnu_D_Update",
                             "mnuLeftTool", "Mnu_VRuler", "Mnu_S_Tool_3", "Mnu_CopyScreen", "Mnu_MouseDraw",
                             "mnLanguage_1", "style_black", "mnuTrayClose", "mnuTrayShow"})
        QVERIFY2(window.menus().item(QString::fromLatin1(item))->isEnabled(), item);
    for (const char* key : {"RenHelp", "oska"})
        QVERIFY2(window.commandToolbar().button(QString::fromLatin1(key))->isEnabled(), key);
    for (const char* id : {"Mnu_S_Tool1", "Style_Black", "Classic"})
        QVERIFY2(f.ribbon->button(QString::fromLatin1(id)), id);
    // The transparency item is built hidden and stays hidden and off in the menu.
    QVERIFY(!window.menus().item(QStringLiteral("Mnu_S_Tool_1"))->isVisible());
    QVERIFY(!window.menus().item(QStringLiteral("Mnu_S_Tool_1"))->isEnabled());
}

void TestFrmMainCommands::initialStatesOnEverySurface()
{
    MainWindowFixture f;
    Frm_Main& window = f.load();
    std::unique_ptr<QList<Command>> ran(recordAll(window));
    // Ini_Menu_Control resets the states after recordAll turned them all on. What follows is the
    // start state: document commands are off, and the root and category-add commands are on.
    window.Ini_Menu_Control();

    for (const char* item : {"Mnu_New", "Mnu_Save", "Mnu_SaveAs", "Mnu_Delete", "Mnu_Print", "Mnu_Export_Chm",
                             "Mnu_Node_BigMod", "Mnu_Node_Modify"})
        QVERIFY2(!window.menus().item(QString::fromLatin1(item))->isEnabled(), item);
    // The Export submenu is disabled as a whole, through its menu action, not only through its
    // items.
    QVERIFY(!window.menus().menu(QStringLiteral("Mnu_Export"))->menuAction()->isEnabled());
    for (const char* item : {"Mnu_Node_root", "Mnu_Node_BigAdd", "RenIcon"})
        QVERIFY2(window.menus().item(QString::fromLatin1(item))->isEnabled(), item);
    // The toolbar button and the ribbon top button with the same key are checked together, so the
    // two surfaces agree.
    for (const char* key : {"AddCode", "SaveCode", "SaveAs", "DelCode", "PriCode"}) {
        QVERIFY2(!window.commandToolbar().button(QString::fromLatin1(key))->isEnabled(), key);
        QVERIFY2(!f.ribbon->topButton(QString::fromLatin1(key)), key);
    }
    for (const char* id : {"Mnu_New", "Mnu_Save", "Mnu_Export_Htm", "Mnu_Node_SmallAdd"})
        QVERIFY2(!f.ribbon->button(QString::fromLatin1(id)), id);
    QVERIFY(f.ribbon->button(QStringLiteral("Mnu_Node_Root")));
    // The ribbon's category update counter shows that the reset reached the ribbon at least once.
    QVERIFY(f.ribbon->catsUpdates > 0);
    QVERIFY(!window.commandStates().documentOpen());
}

void TestFrmMainCommands::statesByNodeKind_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("actEdit");
    QTest::addColumn<QStringList>("on");
    QTest::addColumn<QStringList>("off");
    // Keys come from sampleNodes. The root allows a big-class add and Mnu_New but no edits. A big
    // class allows its own edit, delete and small-class add. A small class allows its edits but no
    // add. With a document open in edit mode, save and print come on. An empty key clears the
    // selection.
    QTest::newRow("root") << "vezidoro_" << false << QStringList{"Mnu_Node_BigAdd", "Mnu_New"}
                          << QStringList{"Mnu_Node_BigMod", "Mnu_Node_SmallAdd", "Mnu_Save"};
    QTest::newRow("big class") << "Class_1" << false
                               << QStringList{"Mnu_Node_BigMod", "Mnu_Node_BigDel", "Mnu_Node_SmallAdd", "Mnu_New"}
                               << QStringList{"Mnu_Node_SmallMod", "Mnu_Node_Modify", "Mnu_Save", "Mnu_Print"};
    QTest::newRow("small class") << "SmallClass_2" << false
                                 << QStringList{"Mnu_Node_SmallMod", "Mnu_Node_SmallDel", "Mnu_Node_Modify"}
                                 << QStringList{"Mnu_Node_SmallAdd", "Mnu_Node_BigMod", "Mnu_Node_BigDel", "Mnu_Save",
                                                "Mnu_Delete"};
    QTest::newRow("small class, document open")
        << "SmallClass_2" << true << QStringList{"Mnu_Node_Modify", "Mnu_Save", "Mnu_Print"}
        << QStringList{"Mnu_Node_SmallAdd"};
    QTest::newRow("nothing selected") << "" << false << QStringList{"Mnu_Node_BigAdd"}
                                      << QStringList{"Mnu_Node_BigMod", "Mnu_Node_SmallDel", "Mnu_New"};
}

void TestFrmMainCommands::statesByNodeKind()
{
    QFETCH(QString, key);
    QFETCH(bool, actEdit);
    QFETCH(QStringList, on);
    QFETCH(QStringList, off);
    MainWindowFixture f;
    Frm_Main& window = f.load();
    std::unique_ptr<QList<Command>> ran(recordAll(window));
    window.Ini_Menu_Control();
    CategoryTreeView* tree = &window.browse().tree();
    // The tree gets the three sample nodes, with the remaining members of the store empty or
    // unset.
    tree->fill(store::CategoryTree{sampleNodes(), {}, {}, std::nullopt});
    // The states record an opened document before edit mode is set, so the document-dependent
    // items can come on.
    if (actEdit) {
        window.commandStates().documentOpened();
        window.setActEdit(true);
    }
    // An empty key sets no current item, the nothing-selected case.
    tree->setCurrentItem(key.isEmpty() ? nullptr : findNode(tree, key));
    // ShowCommand recomputes the states from the current node and document; the checks below read
    // its result.
    window.ShowCommand();

    // Each listed item must agree between the menu and the ribbon.
    for (const QString& item : on) {
        QVERIFY2(window.menus().item(item)->isEnabled(), qPrintable(item));
        QVERIFY2(f.ribbon->button(item), qPrintable(item));
    }
    for (const QString& item : off) {
        QVERIFY2(!window.menus().item(item)->isEnabled(), qPrintable(item));
        QVERIFY2(!f.ribbon->button(item), qPrintable(item));
    }
    // The toolbar's AddCode button and the ribbon's AddCode top button follow Mnu_New in every
    // row.
    const bool newOn = window.menus().item(QStringLiteral("Mnu_New"))->isEnabled();
    QCOMPARE(window.commandToolbar().button(QStringLiteral("AddCode"))->isEnabled(), newOn);
    QCOMPARE(f.ribbon->topButton(QStringLiteral("AddCode")), newOn);
}

void TestFrmMainCommands::shellCommandsWorkWithoutPanes()
{
    MainWindowFixture f;
    Frm_Main& window = f.load();
    QList<QUrl> opened;
    // The opener records each URL and reports success, so help and web commands can be watched
    // without launching anything.
    window.shellCommands().setUrlOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });

    // Help opens help.chm beside the program when it is there; otherwise it says which file it looked for.
    window.menus().item(QStringLiteral("m_help"))->trigger();
    QVERIFY(opened.isEmpty());
    QCOMPARE(f.prompter.messages().size(), 1);
    QVERIFY(f.prompter.messages().constLast().text.contains(f.home.filePath(QStringLiteral("help.chm"))));
    QFile help(f.home.filePath(QStringLiteral("help.chm")));
    QVERIFY(help.open(QIODevice::WriteOnly));
    // Writes a small file so that help.chm exists beside the program.
    help.write("ITSF");
    help.close();
    // Help from the toolbar now hands the local file's URL to the opener.
    window.commandToolbar().button(QStringLiteral("RenHelp"))->trigger();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.constLast(), QUrl::fromLocalFile(f.home.filePath(QStringLiteral("help.chm"))));

    // The application button opens an https page through the same opener.
    Q_EMIT f.ribbon->MainMenuClick();
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.constLast().scheme(), QStringLiteral("https"));

    // A web site that cannot be opened is said under the title "Can not open browser".
    window.shellCommands().setUrlOpener([](const QUrl&) { return false; });
    window.menus().item(QStringLiteral("Mnu_idea"))->trigger();
    QCOMPARE(f.prompter.messages().constLast().title, QStringLiteral("Can not open browser"));

    // About needs no opener; its box starts with the program name and version line and carries the
    // program's title.
    window.menus().item(QStringLiteral("Mnu_H_About"))->trigger();
    QVERIFY(f.prompter.messages().constLast().text.startsWith(QStringLiteral("Ravelo 0.10\n")));
    QCOMPARE(f.prompter.messages().constLast().title, QStringLiteral("Ravelo"));
}

void TestFrmMainCommands::helpSaysWhyTheManualIsNotShown_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("fileThere");
    // Builds four rows, each language with and without the help file, named by language and case.
    for (const char* language : {"ENGLISH", "GB2312"}) {
        QTest::addRow("%s, no help file", language) << QString::fromLatin1(language) << false;
        QTest::addRow("%s, nothing opens it", language) << QString::fromLatin1(language) << true;
    }
}

// The box says what is wrong, in the interface's language, and names the file.
void TestFrmMainCommands::helpSaysWhyTheManualIsNotShown()
{
    QFETCH(QString, language);
    QFETCH(bool, fileThere);
    MainWindowFixture f(QStringLiteral("10"), language);
    Frm_Main& window = f.load();
    // The opener always fails, so with the file present the reason given is that no program opens
    // it.
    window.shellCommands().setUrlOpener([](const QUrl&) { return false; });
    const QString path = f.home.filePath(QStringLiteral("help.chm"));
    if (fileThere) {
        QFile help(path);
        QVERIFY(help.open(QIODevice::WriteOnly));
        // The QFile closes when it leaves the block, before help is triggered.
        help.write("ITSF");
    }
    window.menus().item(QStringLiteral("m_help"))->trigger();
    QCOMPARE(f.prompter.messages().size(), 1);
    // The reason is chosen by the case, and its text is filled with the path in native separators,
    // e.g. backslashes on Windows.
    const Str::Id reason = fileThere ? Str::Msg_NoProgramOpens : Str::Msg_HelpFileMissing;
    QCOMPARE(f.prompter.messages().constLast().text, app::LS(reason).arg(QDir::toNativeSeparators(path)));
}

QTEST_MAIN(TestFrmMainCommands)
#include "test_frm_main_commands.moc"
