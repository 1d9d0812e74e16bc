/*
 * Qt Test cases that drive the main window, Frm_Main, through menu items, ribbon ButtonClick
 * signals, mouse drags and tray actions, then check the menu check marks, the widgets shown, the
 * layout in twips and the values written to the settings file. Each test builds its own
 * MainWindowFixture and loads a fresh window, so no state carries over between tests. The
 * read-only settings test changes file modes and runs its clicks as an unprivileged user. The last
 * test watches peak memory while a forged picture is set. The three helpers below look up menu
 * items and child widgets by object name.
 */
#include "LibraryWindow.h"
#include "MainWindowFixture.h"
#include "documents/editor/EditorPane.h"
#include "mainwindow/shell/CommandToolbar.h"
#include "mainwindow/shell/MainMenus.h"
#include "mainwindow/shell/TrayIcon.h"
#include "platform/base/Twips.h"
#include "support/AsUnprivilegedUser.h"
#include "support/PeakMemory.h"
#include "support/pictures/ForgedPictures.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

#include <sys/stat.h>

using namespace mainwindow;

namespace {

// Triggers the menu action with this object name; the name must exist, since the result of item is
// used without a null check.
void click(Frm_Main& window, const char* item)
{
    window.menus().item(QString::fromLatin1(item))->trigger();
}

bool checked(Frm_Main& window, const char* item)
{
    return window.menus().isChecked(QString::fromLatin1(item));
}

// Returns null when no child has the name, so callers that dereference the result expect the
// widget to exist.
QWidget* child(Frm_Main& window, const char* name)
{
    return window.findChild<QWidget*>(QString::fromLatin1(name));
}

} // namespace

class TestFrmMainOptions final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void optionsWriteTheirKeys_data();
    void optionsWriteTheirKeys();
    void startHidesWhatTheSettingsHide();
    void unwritableSettingsAreSaidOnce();
    void lineWrapAndReadOnly();
    void windowOptions();
    void leftPane();
    void commandToolbarInClassicMode();
    void commandToolbarInRibbonMode();
    void toolbarDragStoresItsPlace();
    void splitterDragMovesThePanes();
    void layoutIsApplied();
    void trayRestoresTheLastState_data();
    void trayRestoresTheLastState();
    void theTrayBringsTheWindowForward_data();
    void theTrayBringsTheWindowForward();
    void aListPictureClaimingMoreThanItHoldsIsNotDecoded();
};

// Each row names a menu item, the config key it writes and the widget it shows or hides; the key
// is held as an int and cast back to app::ConfigId in the test.
void TestFrmMainOptions::optionsWriteTheirKeys_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("control");
    QTest::newRow("attachment frame") << "mnuFile" << int(app::ConfigId::MFile) << "FraFile";
    QTest::newRow("vertical ruler") << "Mnu_VRuler" << int(app::ConfigId::VRulerSetting) << "VRuler";
}

// Both options start checked and shown after a load, so two triggers turn them off and then on
// again, and the file holds upper-case "FALSE" or "TRUE" after each one.
void TestFrmMainOptions::optionsWriteTheirKeys()
{
    QFETCH(QString, item);
    QFETCH(int, key);
    QFETCH(QString, control);
    MainWindowFixture f;
    Frm_Main& window = f.load();
    QWidget* widget = window.findChild<QWidget*>(control);
    QVERIFY(window.menus().isChecked(item));
    QVERIFY(!widget->isHidden());

    window.menus().item(item)->trigger();
    QVERIFY(!window.menus().isChecked(item));
    QVERIFY(widget->isHidden());
    QCOMPARE(f.fileValue(app::ConfigId(key)), QStringLiteral("FALSE"));

    window.menus().item(item)->trigger();
    QVERIFY(window.menus().isChecked(item));
    QVERIFY(!widget->isHidden());
    QCOMPARE(f.fileValue(app::ConfigId(key)), QStringLiteral("TRUE"));
}

// The stored values are in mixed case ("false", "False"), yet both still hide their controls and
// are written back upper case.
void TestFrmMainOptions::startHidesWhatTheSettingsHide()
{
    MainWindowFixture f;
    f.settings.hold(app::ConfigId::VRulerSetting, QStringLiteral("false"));
    f.settings.hold(app::ConfigId::MFile, QStringLiteral("False"));
    Frm_Main& window = f.load();
    QVERIFY(!checked(window, "Mnu_VRuler"));
    QVERIFY(child(window, "VRuler")->isHidden());
    QVERIFY(!checked(window, "mnuFile"));
    QVERIFY(child(window, "FraFile")->isHidden());
    QCOMPARE(f.fileValue(app::ConfigId::VRulerSetting), QStringLiteral("FALSE"));
    QCOMPARE(f.fileValue(app::ConfigId::MFile), QStringLiteral("FALSE"));
    // The editor fills the frame down to its bottom gap.
    const MainGeometry& g = window.geometryTwips();
    // The gap is 1440 + 80 = 1520 twips, so a frame 5000 twips high would give an editor 3480
    // twips high.
    QCOMPARE(g[Ctl::Txt_Content].height, g[Ctl::Fra_Code_Content].height - 1440 - 80);
    // Line wrap is on after every start, whatever M_AUTO held.
    QVERIFY(checked(window, "Mnu_S_Tool_2"));
    QCOMPARE(f.fileValue(app::ConfigId::MAuto), QStringLiteral("TRUE"));
    QVERIFY(!checked(window, "Mnu_OnTop"));
}

// Options changed while Config.ini may not be written take effect for the run; one box says why they will not
// be kept, however many writes fail after it.
void TestFrmMainOptions::unwritableSettingsAreSaidOnce()
{
    MainWindowFixture f;
    Frm_Main& window = f.load();
    QVERIFY(window.isVisible());
    const QString ini = f.settings.iniPath();
    const QByteArray before("[Page]\nM_FILE=TRUE\n");
    // The file gets known bytes first so that they can be compared after the failed writes.
    writeText(ini, before);
    QVERIFY(AsUnprivilegedUser::handOver(f.home.path()));
    // The file is made read-only (0444) and its folder unwritable (0555), so neither the file nor
    // a new file beside it can be written.
    QVERIFY(::chmod(QFile::encodeName(ini).constData(), 0444) == 0);
    QVERIFY(::chmod(QFile::encodeName(f.home.path()).constData(), 0555) == 0);
    {
        AsUnprivilegedUser user;
        if (!user.ok())
            QSKIP("cannot drop privileges to make a file read-only");
        // mnuFile is clicked twice, so it ends checked as it started, while the vertical ruler and
        // line wrap end unchecked.
        for (const char* item : {"mnuFile", "Mnu_VRuler", "Mnu_S_Tool_2", "mnuFile"})
            click(window, item);
    }
    // The folder is made writable again before the checks, which run as the original user.
    QVERIFY(::chmod(QFile::encodeName(f.home.path()).constData(), 0700) == 0);

    // Four writes failed, but only one message was raised.
    QCOMPARE(f.prompter.messages().size(), 1);
    const QString told = f.prompter.messages().at(0).text;
    QVERIFY2(told.contains(ini) && told.contains("read-only"), qPrintable(told));
    QVERIFY(checked(window, "mnuFile"));
    QVERIFY(!checked(window, "Mnu_VRuler"));
    // The settings held in memory keep the new values even though the file on disk was not
    // changed.
    QVERIFY(!f.settings.get(app::config::VRulerSetting));
    QVERIFY(!f.settings.get(app::config::MAuto));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// The menu item "Mnu_S_Tool_2" and the ribbon button "Mnu_S_Tool2" (without the underscore) reach
// the same toggle, and the same holds for the lock with _3 and 3.
void TestFrmMainOptions::lineWrapAndReadOnly()
{
    MainWindowFixture f;
    Frm_Main& window = f.load();
    auto* editor = window.findChild<QTextEdit*>(QStringLiteral("Txt_Content"));
    QCOMPARE(editor->lineWrapMode(), QTextEdit::WidgetWidth);
    click(window, "Mnu_S_Tool_2");
    QCOMPARE(editor->lineWrapMode(), QTextEdit::NoWrap);
    QCOMPARE(f.fileValue(app::ConfigId::MAuto), QStringLiteral("FALSE"));
    // The ribbon's second argument is left empty.
    Q_EMIT f.ribbon->ButtonClick(QStringLiteral("Mnu_S_Tool2"), QString());
    QCOMPARE(editor->lineWrapMode(), QTextEdit::WidgetWidth);
    QCOMPARE(f.fileValue(app::ConfigId::MAuto), QStringLiteral("TRUE"));

    // The lock, its check mark and its picture change together, with no document open too.
    click(window, "Mnu_S_Tool_3");
    QVERIFY(window.editorPane().isLocked());
    QVERIFY(editor->isReadOnly());
    QVERIFY(checked(window, "Mnu_S_Tool_3"));
    QVERIFY(!child(window, "Image_lock")->isHidden());
    Q_EMIT f.ribbon->ButtonClick(QStringLiteral("Mnu_S_Tool3"), QString());
    QVERIFY(!window.editorPane().isLocked());
    QVERIFY(!editor->isReadOnly());
    QVERIFY(!checked(window, "Mnu_S_Tool_3"));
    QVERIFY(child(window, "Image_lock")->isHidden());
}

void TestFrmMainOptions::windowOptions()
{
    MainWindowFixture f;
    Frm_Main& window = f.load();
    auto topmost = [&window] { return bool(window.windowFlags() & Qt::WindowStaysOnTopHint); };

    Q_EMIT f.ribbon->ButtonClick(QStringLiteral("Mnu_S_Tool1"), QString());
    // The opacity is compared as a 0 to 255 value so that no floating-point equality is needed;
    // 180 of 255 is about 0.706.
    QCOMPARE(qRound(window.windowOpacity() * 255), 180);
    QVERIFY(checked(window, "Mnu_S_Tool_1"));
    Q_EMIT f.ribbon->ButtonClick(QStringLiteral("Mnu_S_Tool1"), QString());
    QCOMPARE(window.windowOpacity(), 1.0);

    click(window, "Mnu_OnTop");
    QVERIFY(topmost());
    QVERIFY(checked(window, "Mnu_OnTop"));
    // Checking "on top" does not check "Mnu_S_Tool_0"; each item keeps its own mark.
    QVERIFY(!checked(window, "Mnu_S_Tool_0"));
    QVERIFY(window.isVisible());
    // The other item has its own mark: checked now, it takes the window off the top.
    click(window, "Mnu_S_Tool_0");
    QVERIFY(topmost());
    QVERIFY(checked(window, "Mnu_S_Tool_0"));
    click(window, "Mnu_S_Tool_0");
    QVERIFY(!topmost());
    QVERIFY(checked(window, "Mnu_OnTop"));

    // Settings from the menu take the window off the top and leave the marks; the toolbar's key does not.
    click(window, "Mnu_OnTop");
    // The first click clears the mark set above and the second sets it again, so the window is on
    // top before the settings tests.
    click(window, "Mnu_OnTop");
    QVERIFY(topmost());
    int shown = 0;
    // A counter replaces the settings dialog, so no modal dialog opens; the toolbar button and the
    // menu item each call it once, which gives 2.
    window.setSettingsDialog([&shown](QWidget*) { ++shown; });
    window.commandToolbar().button(QStringLiteral("RenConf"))->trigger();
    QVERIFY(topmost());
    click(window, "Mnu_S_Config");
    QVERIFY(!topmost());
    QVERIFY(checked(window, "Mnu_OnTop"));
    QCOMPARE(shown, 2);
}

void TestFrmMainOptions::leftPane()
{
    MainWindowFixture f;
    Frm_Main& window = f.load();
    window.resize(900, 700);
    QWidget* tree = child(window, "Trv_Code_Class");
    QWidget* closeButton = child(window, "CMD_Close_Class");

    // A click on the close button hides the tree and clears the menu mark. The button's tooltip
    // and accessible name then name the opposite action.
    QTest::mouseClick(closeButton, Qt::LeftButton);
    QVERIFY(tree->isHidden());
    QVERIFY(!checked(window, "mnuLeftTool"));
    QCOMPARE(closeButton->toolTip(), QStringLiteral("Display the left column"));
    QCOMPARE(closeButton->accessibleName(), QStringLiteral("Display the left column"));

    click(window, "mnuLeftTool");
    QVERIFY(!tree->isHidden());
    QCOMPARE(closeButton->toolTip(), QStringLiteral("Hide the left column"));
    QCOMPARE(closeButton->accessibleName(), QStringLiteral("Hide the left column"));
    const MainGeometry& g = window.geometryTwips();
    // With the tree shown again, the list starts 60 twips after the tree's 2215-twip width.
    QCOMPARE(g[Ctl::Trv_Code_Class].width, 2215);
    QCOMPARE(g[Ctl::Lsv_Code_Info].left, 2275);

    // Hidden again, then in Chinese: the button still says what it would do.
    QTest::mouseClick(closeButton, Qt::LeftButton);
    window.menus().item(QStringLiteral("mnLanguage_1"))->trigger();
    QCOMPARE(closeButton->toolTip(), QStringLiteral("显示左边栏"));
    QCOMPARE(closeButton->accessibleName(), QStringLiteral("显示左边栏"));
}

void TestFrmMainOptions::commandToolbarInClassicMode()
{
    MainWindowFixture f;
    Frm_Main& window = f.load();
    auto& toolbar = window.commandToolbar();
    QVERIFY(!toolbar.isHidden());
    // The content area starts at 620 twips with the toolbar shown and at 50 twips without it, so
    // the toolbar takes 570 twips.
    QCOMPARE(window.geometryTwips().contentTop, 620);

    click(window, "mnuCommTool");
    QVERIFY(toolbar.isHidden());
    QVERIFY(!checked(window, "mnuCommTool"));
    QCOMPARE(window.geometryTwips().contentTop, 50);
    click(window, "mnuCommTool");
    QVERIFY(!toolbar.isHidden());
    QCOMPARE(window.geometryTwips().contentTop, 620);
    QCOMPARE(window.geometryTwips()[Ctl::Fra_ToolCommand].top, 30);
    // Nothing of this is stored.
    QCOMPARE(f.fileValue(app::ConfigId::TcTop), QString());

    // Folding: the narrow frame with the unfold label.
    auto* fold = window.findChild<QLabel*>(QStringLiteral("Lbl_HideToolCommand"));
    QTest::mouseClick(fold, Qt::LeftButton);
    // Folded, the toolbar frame narrows to 240 twips and its toolbar is hidden; unfolded, it is
    // 9765 twips wide.
    QCOMPARE(window.geometryTwips()[Ctl::Fra_ToolCommand].width, 240);
    QCOMPARE(fold->text(), QStringLiteral(">"));
    QCOMPARE(fold->toolTip(), QStringLiteral("Display the tool buttons"));
    QVERIFY(toolbar.toolbar()->isHidden());
    QTest::mouseClick(fold, Qt::LeftButton);
    QCOMPARE(window.geometryTwips()[Ctl::Fra_ToolCommand].width, 9765);
    QCOMPARE(fold->text(), QStringLiteral("<"));
    QVERIFY(!toolbar.toolbar()->isHidden());
}

void TestFrmMainOptions::commandToolbarInRibbonMode()
{
    // With "1" passed to the fixture, the window starts with the ribbon shown and the command
    // toolbar hidden, so the content starts at 2225 twips.
    MainWindowFixture f(QStringLiteral("1"));
    Frm_Main& window = f.load();
    QVERIFY(window.commandToolbar().isHidden());
    QVERIFY(!child(window, "Ribbon")->isHidden());
    QCOMPARE(window.geometryTwips().contentTop, 2225);
    Q_EMIT f.ribbon->ButtonClick(QStringLiteral("mnuCommTool"), QString());
    // Showing the command toolbar in ribbon mode moves the content up to 780 twips; a second click
    // brings it back to 2225.
    QCOMPARE(window.geometryTwips().contentTop, 780);
    QVERIFY(checked(window, "mnuCommTool"));
    Q_EMIT f.ribbon->ButtonClick(QStringLiteral("mnuCommTool"), QString());
    QCOMPARE(window.geometryTwips().contentTop, 2225);

    // To the classic mode and back: menus and toolbar for the ribbon, the panes follow.
    window.setRibbonMode(false);
    QVERIFY(child(window, "Ribbon")->isHidden());
    QVERIFY(!window.commandToolbar().isHidden());
    QVERIFY(window.menus().menu(QStringLiteral("Mnu_Help"))->menuAction()->isVisible());
    QCOMPARE(window.geometryTwips().contentTop, 620);
    window.setRibbonMode(true);
    QVERIFY(window.commandToolbar().isHidden());
    QVERIFY(!window.menus().menu(QStringLiteral("Mnu_Help"))->menuAction()->isVisible());
    QCOMPARE(window.geometryTwips().contentTop, 2225);
}

void TestFrmMainOptions::toolbarDragStoresItsPlace()
{
    MainWindowFixture f;
    Frm_Main& window = f.load();
    window.resize(1000, 700);
    auto& toolbar = window.commandToolbar();
    QWidget* client = window.client();

    // The press is 3 pixels into the toolbar, so a release at client point (136, 36) puts its
    // corner at (133, 33). At 15 twips per pixel this gives 1995 and 495.
    QTest::mousePress(&toolbar, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(&toolbar, toolbar.mapFrom(client, QPoint(136, 36)));
    QTest::mouseRelease(&toolbar, Qt::LeftButton, {}, toolbar.mapFrom(client, QPoint(136, 36)));
    // Dropped at (133, 33) pixels: 1995 and 495 twips; it floats there over the panes.
    QCOMPARE(f.fileValue(app::ConfigId::TcLeft), QStringLiteral("1995"));
    QCOMPARE(f.fileValue(app::ConfigId::TcTop), QStringLiteral("495"));
    QCOMPARE(window.geometryTwips().contentTop, 50);
    QCOMPARE(toolbar.pos(), QPoint(133, 33));

    // Dropped near the top it docks, while the settings keep where it was let go.
    window.toolbarDropped(300, 12);
    QCOMPARE(f.fileValue(app::ConfigId::TcTop), QStringLiteral("12"));
    QCOMPARE(window.geometryTwips()[Ctl::Fra_ToolCommand].top, 30);
    QCOMPARE(window.geometryTwips().contentTop, 620);
}

void TestFrmMainOptions::splitterDragMovesThePanes()
{
    MainWindowFixture f;
    Frm_Main& window = f.load();
    window.resize(1000, 700);
    QWidget* splitter = child(window, "Pic_SizeWE");
    QWidget* client = window.client();

    // The release at client x = 200 pixels is 3000 twips; the splitter is placed 30 twips after
    // that point and the list 70 twips after it.
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(1, 10));
    QTest::mouseMove(splitter, splitter->mapFrom(client, QPoint(200, 300)));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, splitter->mapFrom(client, QPoint(200, 300)));
    // x = 3000 twips: the list starts at 3070 and the tree ends at the splitter, at 3030.
    const MainGeometry& g = window.geometryTwips();
    QCOMPARE(g[Ctl::Lsv_Code_Info].left, 3070);
    QCOMPARE(g[Ctl::Pic_SizeWE].left, 3030);
    QCOMPARE(child(window, "Lsv_Code_Info")->x(), base::twipsToPixels(3070));

    // Let go too far left: nothing moves.
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(1, 10));
    // g is a reference to the live geometry, so this reads the state after the release at x = 40
    // pixels (600 twips), which was refused.
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, splitter->mapFrom(client, QPoint(40, 300)));
    QCOMPARE(g[Ctl::Lsv_Code_Info].left, 3070);
}

void TestFrmMainOptions::layoutIsApplied()
{
    MainWindowFixture f;
    Frm_Main& window = f.load();
    window.resize(1000, 700);
    const MainGeometry& g = window.geometryTwips();
    // The page-info frame spans the whole client width.
    QCOMPARE(g[Ctl::Fra_PageInfo].width, base::pixelsToTwips(window.client()->width()));
    for (const char* name : {"Trv_Code_Class", "Lsv_Code_Info", "Fra_PageInfo", "Pic_SizeWE", "Fra_ToolCommand"}) {
        QWidget* widget = child(window, name);
        // Finds the Ctl whose controlName matches the object name by scanning every index below
        // CtlCount; it falls back to Ctl::Ribbon only when nothing matches.
        const Ctl control = [name] {
            for (std::size_t i = 0; i < CtlCount; ++i) {
                if (controlName(Ctl(i)) == QLatin1String(name))
                    return Ctl(i);
            }
            return Ctl::Ribbon;
        }();
        QCOMPARE(widget->x(), base::twipsToPixels(g[control].left));
        QCOMPARE(widget->y(), base::twipsToPixels(g[control].top));
        // The right edge is compared as well as the left and top, which checks the width without
        // comparing it directly.
        QCOMPARE(widget->x() + widget->width(), base::twipsToPixels(g[control].right()));
    }
}

void TestFrmMainOptions::trayRestoresTheLastState_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::newRow("from maximised") << true;
    QTest::newRow("from normal") << false;
}

void TestFrmMainOptions::trayRestoresTheLastState()
{
    QFETCH(bool, maximised);
    MainWindowFixture f;
    Frm_Main& window = f.load();
    if (maximised)
        window.showMaximized();
    // Window-state changes arrive through the windowing system, so the QTRY_ forms poll until they
    // take effect.
    QTRY_COMPARE(window.isMaximized(), maximised);
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());
    // The state from before minimising is remembered, and the tray's show item restores that state
    // rather than a normal window.
    QCOMPARE(window.lastState(), maximised ? Qt::WindowMaximized : Qt::WindowNoState);
    click(window, "mnuTrayShow");
    QTRY_VERIFY(!window.isMinimized());
    QCOMPARE(window.isMaximized(), maximised);
}

void TestFrmMainOptions::theTrayBringsTheWindowForward_data()
{
    QTest::addColumn<QString>("way");    // the tray's icon, or its menu's Find
    QTest::addColumn<bool>("minimised"); // or behind another window
    QTest::newRow("icon, minimised") << "icon" << true;
    QTest::newRow("icon, behind another window") << "icon" << false;
    QTest::newRow("Find, minimised") << "Find" << true;
    QTest::newRow("Find, behind another window") << "Find" << false;
}

// Whatever hides it, the window comes up with the keyboard; the tray's Find opens its panel where it can be seen.
void TestFrmMainOptions::theTrayBringsTheWindowForward()
{
    QFETCH(QString, way);
    QFETCH(bool, minimised);
    LibraryWindow w;
    QVERIFY(w.open());
    Frm_Main& window = *w.window;
    // A second top-level window takes activation first, so the test only passes if the tray
    // actually brings the main window forward.
    QWidget other;
    other.setObjectName(QStringLiteral("other"));
    other.show();
    other.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &other);
    if (minimised) {
        window.showMinimized();
        QTRY_VERIFY(window.isMinimized());
    }
    // The icon path emits the tray's restore signal directly; the Find path goes through the tray
    // menu item.
    if (way == QLatin1String("icon"))
        Q_EMIT window.trayIcon().restoreRequested();
    else
        click(window, "mnuTrayFind");
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    QVERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
    if (way == QLatin1String("Find"))
        QVERIFY(w.child("Pic_Find")->isVisible());
}

// The document list's picture is a file the user chose: one whose parts claim more than it holds is not decoded,
// and the log says it is no picture.
void TestFrmMainOptions::aListPictureClaimingMoreThanItHoldsIsNotDecoded()
{
    MainWindowFixture fixture;
    Frm_Main& window = fixture.load();
    // The picture is placed under data/img in the fixture's home; setListPic is then given only
    // the file name.
    const QString folder = fixture.home.filePath(QStringLiteral("data/img/"));
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("claiming.png"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A grey-pixel PNG is written with one forged text part added.
    file.write(forged::greyPixelPng({forged::textClaimingTwoGigabytes()}));
    file.close();

    QString name = QStringLiteral("claiming.png");
    // Memory growth is measured only around setListPic and must stay under 64 MB, which shows the
    // forged size was never allocated.
    const PeakMemory peak;
    QVERIFY(peak.started());
    window.setListPic(name);
    QVERIFY2(peak.growthMb() < 64, qPrintable(QStringLiteral("%1 MB").arg(peak.growthMb())));
    QFile log(fixture.home.filePath(QStringLiteral("data/ErrorLog.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The failure is reported in data/ErrorLog.log with the file name, not in a message box.
    QVERIFY(log.readAll().contains("Invalid picture: claiming.png"));
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFrmMainOptions)
#include "test_frm_main_options.moc"
