#include "support/ui/KeyPresses.h"

#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace keys {

namespace {

// The window the keys go to. The offscreen platform leaves no focus window once a popup menu has closed, where
// a window system gives it back to the window that opened the popup: the active window takes the keys then.
QWindow* keyboardWindow()
{
    if (QWindow* focus = QGuiApplication::focusWindow())
        return focus;
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->windowHandle();
    QWidget* active = QApplication::activeWindow();
    return active ? active->windowHandle() : nullptr;
}

// The X server's name of `key` with `modifiers`, as xdotool takes it; empty for a key it is not given here.
QString systemKeyName(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        modifiers |= Qt::ShiftModifier;
    }
    QString name;
    switch (key) {
    case Qt::Key_Up: name = QStringLiteral("Up"); break;
    case Qt::Key_Down: name = QStringLiteral("Down"); break;
    case Qt::Key_Left: name = QStringLiteral("Left"); break;
    case Qt::Key_Right: name = QStringLiteral("Right"); break;
    case Qt::Key_Home: name = QStringLiteral("Home"); break;
    case Qt::Key_End: name = QStringLiteral("End"); break;
    case Qt::Key_PageUp: name = QStringLiteral("Prior"); break;
    case Qt::Key_PageDown: name = QStringLiteral("Next"); break;
    case Qt::Key_Return: name = QStringLiteral("Return"); break;
    case Qt::Key_Enter: name = QStringLiteral("KP_Enter"); break;
    case Qt::Key_Escape: name = QStringLiteral("Escape"); break;
    case Qt::Key_Tab: name = QStringLiteral("Tab"); break;
    case Qt::Key_Space: name = QStringLiteral("space"); break;
    case Qt::Key_Delete: name = QStringLiteral("Delete"); break;
    case Qt::Key_Backspace: name = QStringLiteral("BackSpace"); break;
    case Qt::Key_Insert: name = QStringLiteral("Insert"); break;
    case Qt::Key_Menu: name = QStringLiteral("Menu"); break;
    default:
        if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
            name = QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
        else if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
            name = QChar(key).toLower();
    }
    if (name.isEmpty())
        return {};
    const std::pair<Qt::KeyboardModifier, const char*> held[] = {
        {Qt::ControlModifier, "ctrl"}, {Qt::AltModifier, "alt"}, {Qt::ShiftModifier, "shift"}};
    for (const auto& [modifier, word] : held) {
        if (modifiers & modifier)
            name = QLatin1String(word) + QLatin1Char('+') + name;
    }
    return name;
}

// Whether a key is one of Shift, Control, Alt and the like, which come before the key they go with.
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// Whether the program has had the press of a key that is not a modifier: a window gets it, or, where it is a
// shortcut, the question whether a widget takes it first.
class KeyArrival final : public QObject
{
public:
    KeyArrival() { qApp->installEventFilter(this); }
    ~KeyArrival() override { qApp->removeEventFilter(this); }
    bool pressed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
            watched->isWindowType() && !isModifierKey(static_cast<QKeyEvent*>(event)->key()))
            pressed = true;
        return false;
    }
};

xcb_connection_t* xConnection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The X server's word that every event it made so far has come to the program: a message sent round through
// the server to the root window, which the program watches, comes after them.
class ServerMark final : public QAbstractNativeEventFilter
{
public:
    ServerMark() { qApp->installNativeEventFilter(this); }
    ~ServerMark() override { qApp->removeNativeEventFilter(this); }

    bool back = false;

    void send()
    {
        xcb_connection_t* connection = xConnection();
        static const xcb_atom_t type = [connection] {
            const QByteArray name("_RAVELO_TEST_MARK");
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, false, quint16(name.size()), name.constData()), nullptr);
            const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
            return atom;
        }();
        static quint32 serial = 0;
        m_type = type;
        m_serial = ++serial;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = rootWindow(connection);
        message.type = m_type;
        message.data.data32[0] = m_serial;
        xcb_send_event(connection, false, message.window, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
    }

protected:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* mark = static_cast<const xcb_client_message_event_t*>(message);
        if (mark->type == m_type && mark->data.data32[0] == m_serial)
            back = true;
        return false;
    }

private:
    xcb_atom_t m_type = XCB_ATOM_NONE;
    quint32 m_serial = 0;
};

// The X window that has the keyboard.
xcb_window_t systemFocus()
{
    xcb_connection_t* connection = xConnection();
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const xcb_window_t focus = reply ? reply->focus : xcb_window_t(0);
    std::free(reply);
    return focus;
}

// Whether the X window that has the keyboard is one of the program's.
bool programHasSystemFocus()
{
    const xcb_window_t focus = systemFocus();
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [focus](const QWindow* window) { return window->handle() && window->winId() == focus; });
}

// Under a window manager the keys are the window system's own (XTest events through xdotool), as a person's
// are: they go where the system's focus is, and they carry the times by which a window manager weighs the
// program's requests for the keyboard. Keys made up inside the program carry none, and a request that cites
// an old time may be passed over.
// The key has come once the program has had its press; its release may go elsewhere, as when the press closed
// the window that had the keyboard. A window manager that moves the keyboard between windows parks it on a window
// of its own for a moment, and a key pressed then reaches no program: it is pressed again once a window of the
// program has the keyboard.
bool pressedBySystem(Qt::Key key, Qt::KeyboardModifiers modifiers, bool& pressed)
{
    static const QString xdotool = QGuiApplication::platformName() == QLatin1String("xcb") && xConnection()
                                       ? QStandardPaths::findExecutable(QStringLiteral("xdotool"))
                                       : QString();
    const QString name = systemKeyName(key, modifiers);
    if (xdotool.isEmpty() || name.isEmpty())
        return false;
    QDeadlineTimer deadline(30000);
    pressed = false;
    while (!pressed && QTest::qWaitFor(programHasSystemFocus, int(deadline.remainingTime()))) {
        KeyArrival arrival;
        if (QProcess::execute(xdotool, {QStringLiteral("key"), name}) != 0)
            break;
        // xdotool has ended, so the server has handled the key; what it sent the program is in before the mark.
        ServerMark mark;
        mark.send();
        if (!QTest::qWaitFor([&mark] { return mark.back; }, int(deadline.remainingTime())))
            break;
        pressed = arrival.pressed;
    }
    if (!pressed)
        QTest::qFail(
            qPrintable(QStringLiteral("the key %1 did not reach the program (the keyboard is on X window 0x%2)")
                           .arg(name)
                           .arg(systemFocus(), 0, 16)),
            __FILE__, __LINE__);
    return true;
}

} // namespace

bool press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWindow* target = keyboardWindow();
    if (!target) {
        QTest::qFail("no window has the keyboard", __FILE__, __LINE__);
        return false;
    }
    bool pressed = false;
    if (pressedBySystem(key, modifiers, pressed))
        return pressed;
    QTest::keyClick(target, key, modifiers);
    return true;
}

bool type(const QString& text)
{
    for (const QChar c : text) {
        QWindow* target = keyboardWindow();
        if (!target) {
            QTest::qFail("no window has the keyboard", __FILE__, __LINE__);
            return false;
        }
        // A character without a key of its own (Chinese) arrives as its text, as an input method commits it.
        const Qt::Key key = c.isLetterOrNumber() && c.unicode() < 128 ? Qt::Key(c.toUpper().unicode())
                            : c == QLatin1Char(' ')                   ? Qt::Key_Space
                                                                      : Qt::Key_unknown;
        const Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Click, target, key, QString(c), modifiers);
    }
    return true;
}

QWidget* focused()
{
    return QApplication::focusWidget();
}

QString focusName()
{
    const QWidget* widget = focused();
    return widget ? widget->objectName() : QStringLiteral("<none>");
}

bool focusWithin(const QString& name)
{
    for (const QWidget* widget = focused(); widget; widget = widget->parentWidget()) {
        if (widget->objectName() == name)
            return true;
    }
    return false;
}

bool focusReturnsTo(QWidget* window)
{
    if (!QGuiApplication::focusWindow())
        window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

namespace {

void collectClaims(QAccessibleInterface* node, QWidget* focused, QStringList& stale, int depth = 0)
{
    if (!node || depth > 40)
        return;
    const QAccessible::State state = node->state();
    if (state.focused && !state.invisible) {
        const bool isFocused = node->object() == focused;
        QAccessibleInterface* parent = node->parent();
        const bool itemOfFocused = parent && parent->object() == focused && !node->object();
        if (!isFocused && !itemOfFocused) {
            const QObject* object = node->object() ? node->object() : (parent ? parent->object() : nullptr);
            stale << QStringLiteral("%1 \"%2\" (%3)")
                         .arg(int(node->role()))
                         .arg(node->text(QAccessible::Name), object ? object->objectName() : QString());
        }
    }
    for (int i = 0; i < node->childCount(); ++i)
        collectClaims(node->child(i), focused, stale, depth + 1);
}

} // namespace

QStringList staleFocusClaims(QWidget* window)
{
    QStringList stale;
    collectClaims(QAccessible::queryAccessibleInterface(window), QApplication::focusWidget(), stale);
    return stale;
}

bool pressUntil(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& name, int most)
{
    for (int i = 0; i < most && focusName() != name; ++i) {
        if (!press(key, modifiers))
            return false;
    }
    return focusName() == name;
}

ToolPlace alongToolRow(const QString& name)
{
    for (int i = 0; i < 40; ++i) {
        if (focusName() == name)
            return ToolPlace::Button;
        if (focusName() == QLatin1String("qt_toolbar_ext_button")) {
            press(Qt::Key_Return);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return ToolPlace::None;
            for (qsizetype j = 0; j <= menu->actions().size(); ++j) {
                if (menu->activeAction() && menu->activeAction()->objectName() == name)
                    return ToolPlace::FoldedItem;
                press(Qt::Key_Down);
            }
            press(Qt::Key_Escape);
            return ToolPlace::None;
        }
        const QWidget* before = focused();
        if (!press(Qt::Key_Right) || focused() == before)
            return ToolPlace::None;
    }
    return ToolPlace::None;
}

} // namespace keys
