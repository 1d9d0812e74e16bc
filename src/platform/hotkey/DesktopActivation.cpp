/*
 * Moves a Qt window to the current virtual desktop and activates it by sending EWMH client
 * messages to the root window. It first checks that a window manager has set
 * _NET_SUPPORTING_WM_CHECK. It then reads the current desktop and the window's desktop, moves the
 * window if they differ, and asks for activation.
 */
#include "platform/hotkey/DesktopActivation.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace hotkey {

namespace {

// The requester's source in the window manager hints: 2 is a pager, the desktop's own tools.
constexpr std::uint32_t FromThePager = 2;
// A window shown on every desktop.
constexpr std::uint32_t OnAllDesktops = 0xFFFFFFFF;

// xcb replies are allocated with malloc, so they are released with free.
template <typename T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* x11Connection()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Null when the application is not a QGuiApplication or is not running on X11; either case
    // sends the caller to plain requestActivate.
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
        &std::free);
    // XCB_ATOM_NONE when the request fails; only_if_exists is 0, so an unknown name is created
    // rather than refused.
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::optional<std::uint32_t> word(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                  xcb_atom_t type)
{
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1), nullptr),
        &std::free);
    // Reads one 32-bit item. A missing property, one of another type or format, or an empty value
    // gives nothing.
    if (!reply || reply->type != type || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

void askTheWindowManager(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                         std::uint32_t first, std::uint32_t second)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = first;
    message.data.data32[1] = second;
    // Sent to the root window with both substructure masks so the window manager receives it;
    // first and second fill the message's first two data words, whose meaning depends on the type.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
}

} // namespace

void bringToCurrentDesktop(QWindow& window)
{
    xcb_connection_t* connection = x11Connection();
    const xcb_screen_iterator_t screens =
        connection ? xcb_setup_roots_iterator(xcb_get_setup(connection)) : xcb_screen_iterator_t{};
    const xcb_atom_t managed = connection ? atom(connection, "_NET_SUPPORTING_WM_CHECK") : XCB_ATOM_NONE;
    if (!connection || screens.rem <= 0 || managed == XCB_ATOM_NONE ||
        !word(connection, screens.data->root, managed, XCB_ATOM_WINDOW)) {
        window.requestActivate();
        return;
    }
    const xcb_window_t root = screens.data->root;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t currentDesktop = atom(connection, "_NET_CURRENT_DESKTOP");
    const xcb_atom_t windowDesktop = atom(connection, "_NET_WM_DESKTOP");
    const auto current = word(connection, root, currentDesktop, XCB_ATOM_CARDINAL);
    const auto on = word(connection, id, windowDesktop, XCB_ATOM_CARDINAL);
    // Moved first: asked to activate a window elsewhere, a window manager takes the person there instead.
    if (current && on && *on != *current && *on != OnAllDesktops)
        askTheWindowManager(connection, root, id, windowDesktop, *current, FromThePager);
    // For _NET_ACTIVE_WINDOW the source comes first and the time second.
    askTheWindowManager(connection, root, id, atom(connection, "_NET_ACTIVE_WINDOW"), FromThePager, XCB_CURRENT_TIME);
    // Sends the queued requests now; nothing here waits for a reply.
    xcb_flush(connection);
}

} // namespace hotkey
