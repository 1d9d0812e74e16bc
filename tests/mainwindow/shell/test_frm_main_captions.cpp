/*
 * Checks that the main window's visible and accessible texts come out in the interface language,
 * both at load and after a live switch through the classic menu, the ribbon or SetLanguage. Each
 * test builds a MainWindowFixture, loads Frm_Main from it and reads captions back through the
 * menus registry, named child widgets and Qt's accessibility interfaces. The helpers in the
 * anonymous namespace find a menu, item, label or tree header by object name and return its text.
 * cleanup closes the shared database connection and reloads English after every test, so a
 * language switch or an opened library does not carry over into the next test.
 */
#include "MainWindowFixture.h"
#include "mainwindow/shell/CommandToolbar.h"
#include "mainwindow/shell/MainMenus.h"
#include "store/Connection.h"
#include "support/library/SampleLibrary.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace mainwindow;

namespace {

QString menuTitle(Frm_Main& window, const char* name)
{
    // Object names here are plain ASCII, so fromLatin1 is enough to build the lookup key.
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

// column is zero-based, so 2 reads the third header cell of the named tree widget.
QString header(Frm_Main& window, const char* list, int column)
{
    return window.findChild<QTreeWidget*>(QString::fromLatin1(list))->headerItem()->text(column);
}

} // namespace

class TestFrmMainCaptions final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls cleanup after each test function and after each data row, so every row starts
    // from a closed connection and English texts.
    void cleanup()
    {
        store::MainConnection::close();
        // Reloading the language resets the shared string table that app::LS reads, which a
        // switching test leaves in the other language.
        app::LoadLanguage(QStringLiteral("ENGLISH"));
    }
    void englishCaptions();
    void switchThroughTheMenu_data();
    void switchThroughTheMenu();
    void switchThroughTheRibbon();
    void arrowsStayTooltipsFollowTheLanguage();
    void aboutBoxInBothLanguages();
    void emptyUserName();
    void switchReachesEveryText_data();
    void switchReachesEveryText();
    void theTreeHasANameOfItsOwn();
    void menusSpeakTheirCaptionsOnce_data();
    void menusSpeakTheirCaptionsOnce();
};

// Samples captions from every part of the window in the default English load: menus, toolbar
// button, list headers, group box and labels.
void TestFrmMainCaptions::englishCaptions()
{
    MainWindowFixture f;
    Frm_Main& window = f.load();
    QCOMPARE(window.windowTitle(), QStringLiteral("Owner -= Ravelo  Data Explorer =-"));
    QCOMPARE(menuTitle(window, "Mnu_file"), QStringLiteral("File(&F)"));
    QCOMPARE(menuTitle(window, "Mnu_Export"), QStringLiteral("Export Completed"));
    QCOMPARE(itemText(window, "Mnu_Export_Htm"), QStringLiteral("Webpage File(.htm) .htm"));
    // The stored text keeps the doubled ampersand that QAction shows as one; the accessible name
    // test below expects "Search & Replace" for the same item.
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
    QCOMPARE(labelText(window, "Lbl_EveryPage"), QStringLiteral("Per page 46 Num."));
    // The glyph "×" says nothing to a screen reader: the button is named by what it does.
    QCOMPARE(window.findChild<QWidget*>(QStringLiteral("CMD_Close_Class"))->toolTip(),
             QStringLiteral("Hide the left column"));
    QCOMPARE(window.findChild<QWidget*>(QStringLiteral("CMD_Close_Class"))->accessibleName(),
             QStringLiteral("Hide the left column"));
    // builtWith is the caption the fake ribbon was last laid out with, which matches the file
    // menu's title in the current language.
    QCOMPARE(f.ribbon->builtWith, QStringLiteral("File(&F)"));
}

// Each row gives the language at start, the language item to trigger, the value the settings must
// then store, and the expected title, file menu title and per-page label; the last row triggers
// the language already shown.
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
                                << "Per page 30 Num.";
    QTest::newRow("the one shown") << "ENGLISH"
                                   << "mnLanguage_2"
                                   << "ENGLISH"
                                   << "Owner -= Ravelo  Data Explorer =-"
                                   << "File(&F)"
                                   << "Per page 30 Num.";
}

void TestFrmMainCaptions::switchThroughTheMenu()
{
    QFETCH(QString, start);
    QFETCH(QString, item);
    QFETCH(QString, stored);
    MainWindowFixture f(QStringLiteral("10"), start);
    // MaxRecord is held at 30 before load, so the per-page label reads 30 rather than the 46 seen
    // in englishCaptions.
    f.settings.hold(app::ConfigId::MaxRecord, QStringLiteral("30"));
    Frm_Main& window = f.load();
    // The build count is taken after load, so the check at the end measures only the rebuild
    // caused by the switch.
    const int builds = int(f.ribbon->calls.count(QStringLiteral("buildLayout")));

    window.menus().item(item)->trigger();

    QTEST(window.windowTitle(), "caption");
    QTEST(menuTitle(window, "Mnu_file"), "fileMenu");
    QTEST(labelText(window, "Lbl_EveryPage"), "perPage");
    // The new language must reach both the settings file and the in-memory settings.
    QCOMPARE(f.fileValue(app::ConfigId::CurLanguage), stored);
    QCOMPARE(f.settings.get(app::config::CurLanguage), stored);
    QVERIFY(window.menus().item(item)->isChecked());
    // The two language items act as a pair: the one triggered is checked and the other must be
    // unchecked.
    const QString other =
        item == QLatin1String("mnLanguage_1") ? QStringLiteral("mnLanguage_2") : QStringLiteral("mnLanguage_1");
    QVERIFY(!window.menus().item(other)->isChecked());
    // The ribbon is rebuilt in the new language even when it is hidden.
    QCOMPARE(f.ribbon->calls.count(QStringLiteral("buildLayout")), builds + 1);
}

// Switches through the ribbon's language buttons and checks that the hidden classic menu and the
// list headers follow.
void TestFrmMainCaptions::switchThroughTheRibbon()
{
    MainWindowFixture f(QStringLiteral("1"), QStringLiteral("ENGLISH"));
    Frm_Main& window = f.load();
    QVERIFY(window.ribbonMode());
    // Every command is enabled and the window told of the change before the click, so the switch
    // runs with the ribbon in its fully enabled state.
    for (int i = 0; i < CommandCount; ++i)
        window.commandStates().set(Command(i), true);
    window.commandStatesChanged();

    // Ribbon buttons are numbered from zero, so mnLanguage0 with caption Chinese stores GB2312,
    // while the classic items are mnLanguage_1 and mnLanguage_2.
    Q_EMIT f.ribbon->ButtonClick(QStringLiteral("mnLanguage0"), QStringLiteral("Chinese"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Owner -= Ravelo  文档管理器 =-"));
    QCOMPARE(f.ribbon->builtWith, QStringLiteral("文件(&F)"));
    // After the rebuild the last call recorded on the ribbon selects the Mnu_Langue tab again.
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

// Runs a switch to each language in turn; the "<<" arrow label keeps its glyph while tooltips take
// the current language.
void TestFrmMainCaptions::arrowsStayTooltipsFollowTheLanguage()
{
    MainWindowFixture f;
    Frm_Main& window = f.load();
    for (const char* item : {"mnLanguage_1", "mnLanguage_2"}) {
        window.menus().item(QLatin1String(item))->trigger();
        QCOMPARE(labelText(window, "Lbl_FirstPage"), QStringLiteral("<<"));
        // The expected tooltip is read through app::LS after the switch, so it is itself the text
        // of the language just chosen.
        QCOMPARE(window.findChild<QWidget*>(QStringLiteral("Lbl_FirstPage"))->toolTip(), app::LS(Str::Str_FirstPage));
        QCOMPARE(window.findChild<QWidget*>(QStringLiteral("Fra_ToolCommand"))->toolTip(),
                 app::LS(Str::Tip_Frm_Main_Fra_ToolCommand));
        QCOMPARE(window.findChild<QWidget*>(QStringLiteral("Pic_SizeWE"))->toolTip(),
                 app::LS(Str::Tip_Frm_Main_Pic_SizeWE));
        // The Ribbon widget carries no tooltip in either language.
        QCOMPARE(window.findChild<QWidget*>(QStringLiteral("Ribbon"))->toolTip(), QString());
    }
}

// The about box's credit line is the interface language's, at start and after a switch.
void TestFrmMainCaptions::aboutBoxInBothLanguages()
{
    MainWindowFixture f(QStringLiteral("10"), QStringLiteral("GB2312"));
    Frm_Main& window = f.load();
    window.menus().item(QStringLiteral("Mnu_H_About"))->trigger();
    // The prompter records each message shown; the last one is the about box opened just before.
    QCOMPARE(f.prompter.messages().constLast().text, QStringLiteral("Ravelo 0.10\n个人文档库：分类存放，随时找回。"));

    // Switching to English and opening the box again must give the English credit line, not the
    // one built at start.
    window.menus().item(QStringLiteral("mnLanguage_2"))->trigger();
    window.menus().item(QStringLiteral("Mnu_H_About"))->trigger();
    QCOMPARE(f.prompter.messages().constLast().text,
             QStringLiteral("Ravelo 0.10\nA personal library of documents, filed in classes and found again."));
}

// Builds the window by hand from the fixture's settings with a null service and two empty strings,
// and calls only Load_Lang; the title then begins with a bare space where the user name would
// stand.
void TestFrmMainCaptions::emptyUserName()
{
    MainWindowFixture f;
    f.window = std::make_unique<Frm_Main>(Frm_Main::Services{f.settings, nullptr, QString(), QString()});
    f.window->Load_Lang();
    QCOMPARE(f.window->windowTitle(), QStringLiteral(" -= Ravelo  Data Explorer =-"));
}

void TestFrmMainCaptions::switchReachesEveryText_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("documentNumber");
    QTest::addColumn<QString>("allClasses");
    QTest::addColumn<QString>("noClass");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("lookIn");
    // In the Chinese row the unclassed entry stays "----", while the English row expects "No
    // class".
    QTest::newRow("to Chinese") << "ENGLISH"
                                << "mnLanguage_1" << QStringLiteral("资料编号:") << QStringLiteral("全部") << "----"
                                << QStringLiteral("是(&Y)") << QStringLiteral("取消") << QStringLiteral("查找范围：");
    QTest::newRow("to English") << "GB2312"
                                << "mnLanguage_2"
                                << "Data Number:"
                                << "All"
                                << "No class"
                                << "&Yes"
                                << "Cancel"
                                << "Look in:";
}

// After a live switch, the texts the window built from data (the open document's number, the quick find's
// filters) and Qt's own dialogs speak the new language.
void TestFrmMainCaptions::switchReachesEveryText()
{
    QFETCH(QString, start);
    QFETCH(QString, item);
    MainWindowFixture f(QStringLiteral("10"), start);
    // The sample database is written under the fixture's home directory; mkpath first creates the
    // data folder that the file goes into.
    const QString path = f.home.filePath(QStringLiteral("data/Ravelo.db"));
    QDir().mkpath(f.home.filePath(QStringLiteral("data")));
    SampleLibraryOptions options;
    // Four documents and no attachments keep the library small while still giving the list rows
    // and the class combo entries.
    options.documents = 4;
    options.attachments = 0;
    QString error;
    // On failure buildSampleLibrary fills error, which becomes the failure message.
    QVERIFY2(buildSampleLibrary(path, options, nullptr, &error), qPrintable(error));
    QVERIFY(store::MainConnection::open(path).ok());
    // The connection is opened and the settings pointed at the file before load, so the window
    // lists documents as it loads; cleanup closes the connection.
    f.settings.hold(app::ConfigId::DataBaseName, path);
    Frm_Main& window = f.load();

    // A document open in the editor, and the quick find with a big class chosen.
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("Lsv_Code_Info"));
    // At least one row is needed to open a document in the editor.
    QVERIFY(list->topLevelItemCount() > 0);
    const QPoint at = list->visualItemRect(list->topLevelItem(0)).center();
    // A click selects the first row and a double click at the same point, the centre of its
    // rectangle, opens it in the editor.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    // Column 0 holds the document's code, which the content frame title appends to its translated
    // prefix.
    const QString codeId = list->topLevelItem(0)->text(0);
    // Opens the quick find so its class combos exist and are filled.
    window.menus().item(QStringLiteral("Mnu_S_Find"))->trigger();
    auto* classes = window.findChild<QComboBox*>(QStringLiteral("Cob_FindClass"));
    auto* smallClasses = window.findChild<QComboBox*>(QStringLiteral("Cob_FindSmallClass"));
    classes->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the signal is sent by hand to make the window
    // fill the small class combo.
    Q_EMIT classes->activated(1);
    // More than one entry means the small classes were filled beyond the leading unclassed entry.
    QVERIFY(smallClasses->count() > 1);

    window.menus().item(item)->trigger();

    QFETCH(QString, documentNumber);
    // The title is prefix plus code, e.g. "Data Number:" followed by the id read from column 0.
    QCOMPARE(window.findChild<QGroupBox*>(QStringLiteral("Fra_Code_Content"))->title(), documentNumber + codeId);
    QTEST(classes->itemText(0), "allClasses");
    QTEST(smallClasses->itemText(0), "noClass");
    // The chosen class survives the rebuild of the combo's texts.
    QCOMPARE(classes->currentIndex(), 1);

    // The buttons of a message box as the prompter shows it, and a file dialog as the pickers show it.
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No, &window);
    QTEST(box.button(QMessageBox::Yes)->text(), "yes");
    QFileDialog files(&window);
    // The non-native dialog is a Qt widget tree, so its lookInLabel child and push buttons can be
    // found.
    files.setOption(QFileDialog::DontUseNativeDialog);
    QTEST(files.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(), "lookIn");
    QFETCH(QString, cancel);
    QStringList buttonTexts;
    // All button texts are gathered, and on failure they are printed joined by '|' to show what
    // the dialog offered.
    for (const QPushButton* button : files.findChildren<QPushButton*>())
        buttonTexts << button->text();
    QVERIFY2(buttonTexts.contains(cancel), qPrintable(buttonTexts.join(QLatin1Char('|'))));
}

// The category tree is named as what it is, in the language shown, and not after a column of the list.
void TestFrmMainCaptions::theTreeHasANameOfItsOwn()
{
    MainWindowFixture f;
    Frm_Main& window = f.load();
    QAccessibleInterface* tree =
        QAccessible::queryAccessibleInterface(window.findChild<QWidget*>(QStringLiteral("Trv_Code_Class")));
    QVERIFY(tree);
    QCOMPARE(tree->text(QAccessible::Name), QStringLiteral("Classes"));
    // The name must not equal the list's third column header, in either language.
    QVERIFY(tree->text(QAccessible::Name) != header(window, "Lsv_Code_Info", 2));
    // Language index 0 is Chinese, as with the ribbon's mnLanguage0 button.
    window.SetLanguage(0);
    QCOMPARE(tree->text(QAccessible::Name), QStringLiteral("类别"));
    QVERIFY(tree->text(QAccessible::Name) != header(window, "Lsv_Code_Info", 2));
}

// A classic menu or item is named by its words; its access key is the key binding, and a file type is said once.
void TestFrmMainCaptions::menusSpeakTheirCaptionsOnce_data()
{
    // An empty key means the caption has no access key; a file type caption such as "Word
    // File(.doc)" is spoken once.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("English menu bar") << "ENGLISH"
                                      << "Mnu_file"
                                      << "File"
                                      << "Alt+F";
    QTest::newRow("Chinese menu bar") << "GB2312"
                                      << "Mnu_file" << QStringLiteral("文件") << "Alt+F";
    QTest::newRow("Chinese item") << "GB2312"
                                  << "Mnu_H_About" << QStringLiteral("关于软件") << "A";
    QTest::newRow("English file type") << "ENGLISH"
                                       << "Mnu_Export_Doc"
                                       << "Word File(.doc)"
                                       << "";
    QTest::newRow("ampersand") << "ENGLISH"
                               << "mnuSearchReplace"
                               << "Search & Replace"
                               << "";
}

void TestFrmMainCaptions::menusSpeakTheirCaptionsOnce()
{
    QFETCH(QString, language);
    QFETCH(QString, item);
    MainWindowFixture f(QStringLiteral("10"), language);
    Frm_Main& window = f.load();
    // menu() gives a menu for a top-level name; otherwise the name is looked up as an item.
    QMenu* menu = window.menus().menu(item);
    QAction* action = menu ? menu->menuAction() : window.menus().item(item);
    QVERIFY(action);
    // As a reader meets it: a child of the menu bar or of the menu that shows it.
    QWidget* owner = menu ? window.menuBar() : qobject_cast<QWidget*>(action->parent());
    QVERIFY(owner);
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(owner);
    // The accessible child is chosen by the action's position among the owner's actions, and
    // checked against the action itself on the next lines.
    QAccessibleInterface* accessible = shown->child(int(owner->actions().indexOf(action)));
    QVERIFY(accessible);
    QCOMPARE(accessible->object(), action);
    QTEST(accessible->text(QAccessible::Name), "name");
    QAccessibleActionInterface* actions = accessible->actionInterface();
    QVERIFY(actions);
    // The first key binding of the first action name; value(0) on an empty list gives an empty
    // string, matching the rows with no key.
    QTEST(actions->keyBindingsForAction(actions->actionNames().value(0)).value(0), "key");
}

// QTEST_MAIN supplies the application object the widgets need, and the moc include is required
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestFrmMainCaptions)
#include "test_frm_main_captions.moc"
