/*
 * Registers one system-wide key combination under X11 and emits activated() when a matching key
 * press arrives. The combination's keycode is grabbed on the root window once for each lock
 * variant in IgnoredLocks. registerHotKey converts the choice, grabs, and installs the native
 * event filter once every grab has succeeded. unregisterHotKey removes the filter and ungrabs what
 * m_grabbed lists, and the destructor calls it.
 */
#include "platform/hotkey/GlobalHotKey.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

namespace hotkey {

namespace {

Q_LOGGING_CATEGORY(lcHotKey, "ravelo.hotkey")

// Lock state that must not stop the key from working: Caps Lock and (on common layouts) Num Lock.
constexpr std::uint16_t IgnoredLocks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// Lock bits are left out when a press is matched, so a press with Caps Lock on still compares
// equal.
constexpr std::uint16_t RelevantModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

xcb_connection_t* x11Connection()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* connection)
{
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

std::uint8_t keycodeOf(xcb_connection_t* connection, std::uint32_t keysym)
{
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(xcb_key_symbols_alloc(connection),
                                                                                &xcb_key_symbols_free);
    if (!symbols)
        return 0;
    std::unique_ptr<xcb_keycode_t, decltype(&std::free)> codes(xcb_key_symbols_get_keycode(symbols.get(), keysym),
                                                               &std::free);
    // Takes the first keycode of the list that xcb_key_symbols_get_keycode returns; 0 means the
    // keyboard has no key for the symbol.
    return codes ? codes.get()[0] : 0;
}

} // namespace

GlobalHotKey::GlobalHotKey(QObject* parent)
    : QObject(parent)
{
}

GlobalHotKey::~GlobalHotKey()
{
    unregisterHotKey();
}

HotKeyResult GlobalHotKey::registerHotKey(const HotKeyChoice& choice)
{
    // Dropping the old key first means a failed registration leaves no key registered at all, not
    // the old one.
    unregisterHotKey();
    if (choice.isNone())
        return HotKeyResult::success();

    const auto x11 = toX11HotKey(choice);
    if (!x11)
        return x11.error();

    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        qCInfo(lcHotKey) << "no X11 display: the global hot key is not available";
        return HotKeyResult::fail(HotKeyError::Unavailable, QStringLiteral("no X11 display"));
    }
    const xcb_window_t root = rootWindow(connection);
    const std::uint8_t keycode = keycodeOf(connection, x11->keysym);
    if (root == XCB_WINDOW_NONE || keycode == 0) {
        qCInfo(lcHotKey) << "no key for" << char(choice.key) << "on this keyboard";
        return HotKeyResult::fail(HotKeyError::Unavailable, QStringLiteral("no such key on this keyboard"));
    }

    // Ask for every variant first, then collect the answers: one round trip for all four.
    std::vector<xcb_void_cookie_t> cookies;
    // The checked requests report errors through xcb_request_check rather than through the event
    // queue.
    for (const std::uint16_t locks : IgnoredLocks)
        cookies.push_back(xcb_grab_key_checked(connection, 1, root, x11->modifiers | locks, keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // Set before the answers are read, so unregisterHotKey below can release the variants that did
    // succeed.
    m_root = root;
    bool refused = false;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        xcb_generic_error_t* error = xcb_request_check(connection, cookies[i]);
        if (error) {
            // One refused variant fails the whole registration; the variants that were granted are
            // released below.
            refused = true;
            std::free(error);
        } else {
            m_grabbed.push_back({keycode, std::uint16_t(x11->modifiers | IgnoredLocks[i])});
        }
    }
    if (refused) {
        unregisterHotKey();
        qCInfo(lcHotKey) << "hot key refused: another program holds it";
        return HotKeyResult::fail(HotKeyError::Refused, QStringLiteral("another program holds this key"));
    }
    // From here on, key presses reach nativeEventFilter.
    QCoreApplication::instance()->installNativeEventFilter(this);
    return HotKeyResult::success();
}

void GlobalHotKey::unregisterHotKey()
{
    // Skipped when no application object exists, as when the destructor runs after it is gone.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (m_grabbed.empty())
        return;
    if (xcb_connection_t* connection = x11Connection()) {
        for (const Grab& grab : m_grabbed)
            xcb_ungrab_key(connection, grab.keycode, m_root, grab.modifiers);
        xcb_flush(connection);
    }
    m_grabbed.clear();
}

bool GlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    if (m_grabbed.empty() || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events that another client sent with SendEvent; masking it lets such key
    // presses count too.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    // Every grab has the same keycode and the same relevant modifiers, so the first one stands for
    // all of them.
    const Grab& grab = m_grabbed.front();
    if (press->detail != grab.keycode || (press->state & RelevantModifiers) != (grab.modifiers & RelevantModifiers))
        return false;
    // Returning true keeps Qt from handling the press any further.
    Q_EMIT activated();
    return true;
}

} // namespace hotkey
