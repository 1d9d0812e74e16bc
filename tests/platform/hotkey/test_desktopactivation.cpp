#include "platform/hotkey/DesktopActivation.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>

using hotkey::bringToCurrentDesktop;

namespace {

xcb_connection_t* connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_atom_t atom(const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection(), xcb_intern_atom(connection(), 0, std::strlen(name), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// A 32-bit property of a window as the window manager keeps it, -1 when it is not set.
qint64 word(xcb_window_t window, const char* name)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection(), xcb_get_property(connection(), 0, window, atom(name), XCB_ATOM_ANY, 0, 1), nullptr);
    qint64 value = -1;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

qint64 currentDesktop()
{
    return word(root(), "_NET_CURRENT_DESKTOP");
}

// A window shown on every desktop.
constexpr qint64 EveryDesktop = 0xFFFFFFFF;
constexpr std::uint32_t FromThePager = 2;

// Asks the window manager as a pager does (`second`: the requester's source or a time, as the request takes).
void ask(xcb_window_t window, const char* name, std::uint32_t first, std::uint32_t second = 0)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(name);
    message.data.data32[0] = first;
    message.data.data32[1] = second;
    xcb_send_event(connection(), 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection());
}

// The person goes to another desktop, as through the pager.
void switchTo(std::uint32_t desktop)
{
    ask(root(), "_NET_CURRENT_DESKTOP", desktop);
}

} // namespace

class TestDesktopActivation final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || word(root(), "_NET_SUPPORTING_WM_CHECK") < 0)
            QSKIP("needs X11 and a window manager (tests/launch/under-window-manager)");
        // The window manager names its desktops once it has started.
        QTRY_VERIFY(word(root(), "_NET_NUMBER_OF_DESKTOPS") > 1);
    }

    void theWindowComesWhereThePersonIs_data()
    {
        QTest::addColumn<bool>("elsewhere");  // the person on another desktop, or on the window's own
        QTest::addColumn<bool>("everywhere"); // the window shown on every desktop
        QTest::newRow("on another desktop") << true << false;
        QTest::newRow("behind another window") << false << false;
        QTest::newRow("on every desktop, the person on another") << true << true;
    }

    // Where the person is stays where they are: the window comes to them, on top and with the keyboard. A window
    // shown on every desktop stays on every desktop.
    void theWindowComesWhereThePersonIs()
    {
        QFETCH(bool, elsewhere);
        QFETCH(bool, everywhere);
        switchTo(0);
        QTRY_COMPARE(currentDesktop(), 0);
        QWindow mine;
        mine.setGeometry(100, 100, 240, 160);
        mine.show();
        QTRY_VERIFY(mine.isExposed());
        QTRY_COMPARE(word(mine.winId(), "_NET_WM_DESKTOP"), 0);
        if (everywhere) {
            ask(xcb_window_t(mine.winId()), "_NET_WM_DESKTOP", std::uint32_t(EveryDesktop), FromThePager);
            QTRY_COMPARE(word(mine.winId(), "_NET_WM_DESKTOP"), EveryDesktop);
        }
        QWindow other;
        other.setGeometry(120, 120, 240, 160);
        if (elsewhere)
            switchTo(1);
        other.show();
        other.requestActivate();
        QTRY_VERIFY(other.isActive());
        const qint64 person = elsewhere ? 1 : 0;
        QTRY_COMPARE(currentDesktop(), person);

        bringToCurrentDesktop(mine);
        // The window manager takes the requests in turn: once the window is active, any move asked before is done.
        QTRY_COMPARE(word(root(), "_NET_ACTIVE_WINDOW"), qint64(mine.winId()));
        QTRY_VERIFY(mine.isActive());
        QCOMPARE(word(mine.winId(), "_NET_WM_DESKTOP"), everywhere ? EveryDesktop : person);
        QVERIFY(mine.isExposed());
        QCOMPARE(currentDesktop(), person);
    }
};

QTEST_MAIN(TestDesktopActivation)
#include "test_desktopactivation.moc"
