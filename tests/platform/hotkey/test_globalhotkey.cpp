/*
 * Tests GlobalHotKey. toX11HotKey maps a choice (a modifier index and an upper-case letter code)
 * to an X11 modifier mask and keysym. registerHotKey refuses a bad choice before grabbing
 * anything. On X11 it grabs the key so that activated fires on a press, replaces its earlier grab
 * when registering again, and lets go on unregisterHotKey. A key held by another client is
 * refused. Without X11, registering fails as Unavailable with one info line.
 */
#include "platform/hotkey/GlobalHotKey.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

using namespace hotkey;

class TestGlobalHotKey final : public QObject
{
    Q_OBJECT

private:
    static bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

private Q_SLOTS:
    void choices_data()
    {
        QTest::addColumn<int>("shiftIndex");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("error"); // -1: usable
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("keysym");
        // Index 1 is Alt (X11 modifier 1), 2 is Ctrl and 3 is Ctrl+Alt; the keysym is the
        // lower-case letter, so 'A' gives 0x61.
        QTest::newRow("Alt+A") << 1 << int('A') << -1 << int(XCB_MOD_MASK_1) << 0x61;
        QTest::newRow("Ctrl+Q") << 2 << int('Q') << -1 << int(XCB_MOD_MASK_CONTROL) << 0x71;
        QTest::newRow("Ctrl+Alt+Z") << 3 << int('Z') << -1 << int(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1) << 0x7a;
        // Index 0 with a letter gives NoModifier; indexes outside 0 to 3 give Invalid.
        QTest::newRow("letter alone") << 0 << int('I') << int(HotKeyError::NoModifier) << 0 << 0;
        QTest::newRow("modifier 4") << 4 << int('A') << int(HotKeyError::Invalid) << 0 << 0;
        QTest::newRow("modifier -1") << -1 << int('A') << int(HotKeyError::Invalid) << 0 << 0;
        // Only codes 'A' to 'Z' are accepted; lower case, digits and '@', which comes just before
        // 'A', are Invalid.
        QTest::newRow("lower-case code") << 2 << int('a') << int(HotKeyError::Invalid) << 0 << 0;
        QTest::newRow("digit") << 2 << int('1') << int(HotKeyError::Invalid) << 0 << 0;
        QTest::newRow("before A") << 2 << int('@') << int(HotKeyError::Invalid) << 0 << 0;
    }

    void choices()
    {
        QFETCH(int, shiftIndex);
        QFETCH(int, key);
        QFETCH(int, error);
        QFETCH(int, modifiers);
        QFETCH(int, keysym);
        const auto x11 = toX11HotKey(HotKeyChoice{shiftIndex, key});
        QCOMPARE(x11.ok(), error < 0);
        if (error >= 0) {
            QCOMPARE(int(x11.kind()), error);
            // Refused before any grab, on any platform.
            GlobalHotKey hotKey;
            const auto registered = hotKey.registerHotKey(HotKeyChoice{shiftIndex, key});
            QCOMPARE(int(registered.kind()), error);
            QVERIFY(!hotKey.isRegistered());
            return;
        }
        QCOMPARE(int(x11->modifiers), modifiers);
        QCOMPARE(int(x11->keysym), keysym);
    }

    void noneRegistersNothing()
    {
        GlobalHotKey hotKey;
        // Key code 0 means no hot key: registering succeeds but nothing is grabbed, with or
        // without a modifier.
        QVERIFY(hotKey.registerHotKey(HotKeyChoice{2, 0}).ok());
        QVERIFY(hotKey.registerHotKey(HotKeyChoice{0, 0}).ok());
        QVERIFY(!hotKey.isRegistered());
    }

    void withoutX11OnlyALogLine()
    {
        if (onX11())
            QSKIP("runs where there is no X11 display");
        GlobalHotKey hotKey;
        // The test also fails if this info message is not logged.
        QTest::ignoreMessage(QtInfoMsg, "no X11 display: the global hot key is not available");
        const auto result = hotKey.registerHotKey(HotKeyChoice{2, 'Q'});
        QCOMPARE(result.kind(), HotKeyError::Unavailable);
        QVERIFY(!hotKey.isRegistered());
        // Unregistering with nothing registered must have no effect.
        hotKey.unregisterHotKey(); // harmless
    }

    void grabOnX11()
    {
        if (!onX11())
            QSKIP("needs an X11 display (the _x11 variant of this test runs it under Xvfb)");
        GlobalHotKey hotKey;
        QSignalSpy activated(&hotKey, &GlobalHotKey::activated);
        QVERIFY(hotKey.registerHotKey(HotKeyChoice{3, 'Q'}).ok());
        QVERIFY(hotKey.isRegistered());
        // Registering again replaces the earlier key instead of failing on our own grab.
        QVERIFY(hotKey.registerHotKey(HotKeyChoice{3, 'Q'}).ok());
        // Ctrl+J replaces Ctrl+Alt+Q; the presses below check that only J now triggers.
        QVERIFY(hotKey.registerHotKey(HotKeyChoice{2, 'J'}).ok());

        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            QSKIP("xdotool is needed to press the key");
        QCOMPARE(QProcess::execute(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+j")}), 0);
        QVERIFY(activated.wait(5000));
        QCOMPARE(activated.count(), 1);
        // The key it replaced is no longer ours.
        QCOMPARE(QProcess::execute(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+alt+q")}), 0);
        // A false return after 300 ms means no signal arrived in that time.
        QVERIFY(!activated.wait(300));

        // After unregistering, the key goes where it would without us.
        hotKey.unregisterHotKey();
        QVERIFY(!hotKey.isRegistered());
        QCOMPARE(QProcess::execute(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+j")}), 0);
        QVERIFY(!activated.wait(300));
        // A count still at 1 shows that neither later press reached the object.
        QCOMPARE(activated.count(), 1);
    }

    void refusedWhenAnotherProgramHoldsIt()
    {
        if (!onX11())
            QSKIP("needs an X11 display (the _x11 variant of this test runs it under Xvfb)");
        // Another client of the same server holds Ctrl+Alt+K.
        xcb_connection_t* other = xcb_connect(nullptr, nullptr);
        // A second connection plays the other program; two clients cannot grab the same key with
        // the same modifiers, and registerHotKey must report that conflict.
        QVERIFY(!xcb_connection_has_error(other));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
        // The keycode for 'k' comes from the keyboard map; the returned array is allocated by the
        // call and freed here.
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 'k');
        QVERIFY(codes);
        const xcb_keycode_t keycode = codes[0];
        free(codes);
        xcb_key_symbols_free(symbols);
        const auto cookie = xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, keycode,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // The checked grab and request_check make sure the server holds the grab before
        // GlobalHotKey asks for the key.
        QVERIFY(!xcb_request_check(other, cookie));

        GlobalHotKey hotKey;
        QTest::ignoreMessage(QtInfoMsg, "hot key refused: another program holds it");
        const auto result = hotKey.registerHotKey(HotKeyChoice{3, 'K'});
        QCOMPARE(result.kind(), HotKeyError::Refused);
        QVERIFY(!hotKey.isRegistered());

        // Let go with a round trip, so the server has released the key before we ask for it.
        QVERIFY(!xcb_request_check(other, xcb_ungrab_key_checked(other, keycode, root,
                                                                  XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)));
        // Disconnecting also releases any grab the connection still holds.
        xcb_disconnect(other);
        // Once the other program is gone, the key is ours.
        QVERIFY(hotKey.registerHotKey(HotKeyChoice{3, 'K'}).ok());
    }
};

QTEST_MAIN(TestGlobalHotKey)
#include "test_globalhotkey.moc"
