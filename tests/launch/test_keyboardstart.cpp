#include "app/core/LanguageStrings.h"
#include "launch/MainWindowHost.h"
#include "launch/ProgramLaunch.h"
#include "mainwindow/shell/Frm_Main.h"
#include "ribbon/TavoRibbon.h"
#include "support/TempHome.h"
#include "support/ui/KeyPresses.h"
#include "support/ui/ScriptedPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QtTest>

using namespace app;
using keys::focusName;
using keys::press;

// The start as main() runs it: the splash, the main window, and the keyboard in the main window at once.
class TestKeyboardStart final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { LoadLanguage(QStringLiteral("ENGLISH")); }

    void theMainWindowHasTheKeyboardAtStart_data()
    {
        QTest::addColumn<QByteArray>("theme");
        QTest::newRow("ribbon") << QByteArray("1");
        QTest::newRow("classic") << QByteArray("10");
    }

    void theMainWindowHasTheKeyboardAtStart()
    {
        QFETCH(QByteArray, theme);
        TempHome home;
        writeText(home.filePath("Config.ini"), "[Page]\nTheme=" + theme + "\n");
        ScriptedPrompter prompter;
        ProgramLaunch launch;
        QVERIFY(!launch.start());
        mainwindow::Frm_Main& window = launch.mainWindow()->window();

        // The toolkit's window layer and its widget layer agree that the main window is the active one, so its
        // window-wide keys work.
        QTRY_COMPARE(QGuiApplication::focusWindow(), window.windowHandle());
        QCOMPARE(QApplication::activeWindow(), &window);
        QCOMPARE(focusName(), QStringLiteral("Trv_Code_Class"));

        // Tab moves on from the tree.
        press(Qt::Key_Tab);
        QVERIFY(focusName() != QStringLiteral("Trv_Code_Class"));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusName(), QStringLiteral("Trv_Code_Class"));

        // Alt with a letter opens the ribbon's tab or the menu bar's menu.
        press(Qt::Key_T, Qt::AltModifier);
        if (window.ribbonMode()) {
            auto* ribbon = window.findChild<ribbon::TavoRibbon*>();
            QCOMPARE(ribbon->currentTab(), QStringLiteral("Mnu_Tool"));
            QVERIFY(ribbon->hasFocus());
            // The arrows move along the tabs.
            press(Qt::Key_Right);
            QCOMPARE(ribbon->currentTab(), QStringLiteral("Mnu_DataBase"));
            press(Qt::Key_Escape);
            QCOMPARE(focusName(), QStringLiteral("Trv_Code_Class"));
        } else {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QCOMPARE(menu->objectName(), QStringLiteral("Mnu_Tool"));
            press(Qt::Key_Right);
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QCOMPARE(menu->objectName(), QStringLiteral("Mnu_DataBase"));
            menu->close();
        }
    }
};

QTEST_MAIN(TestKeyboardStart)
#include "test_keyboardstart.moc"
