#include "support/ui/KeyPresses.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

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

// Counts the keys let go of in the program's windows: each key the system delivers comes to a window once.
class ReleaseCounter final : public QObject
{
public:
    ReleaseCounter() { qApp->installEventFilter(this); }
    ~ReleaseCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease && watched->isWindowType() &&
            !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            ++count;
        return false;
    }
};

// Under a window manager the keys are the window system's own (XTest events through xdotool), as a person's
// are: they go where the system's focus is, and they carry the times by which a window manager weighs the
// program's requests for the keyboard. Keys made up inside the program carry none, and a request that cites
// an old time may be passed over.
bool pressedBySystem(Qt::Key key, Qt::KeyboardModifiers modifiers, bool& pressed)
{
    static const QString xdotool = QGuiApplication::platformName() == QLatin1String("xcb")
                                       ? QStandardPaths::findExecutable(QStringLiteral("xdotool"))
                                       : QString();
    const QString name = systemKeyName(key, modifiers);
    if (xdotool.isEmpty() || name.isEmpty())
        return false;
    const int keysLetGo = int(name.count(QLatin1Char('+'))) + 1;
    ReleaseCounter releases;
    pressed = QProcess::execute(xdotool, {QStringLiteral("key"), name}) == 0;
    // The key has come once the program has had every key of it let go of.
    pressed = pressed && QTest::qWaitFor([&releases, keysLetGo] { return releases.count >= keysLetGo; }, 30000);
    if (!pressed)
        QTest::qFail(qPrintable(QStringLiteral("the key %1 did not reach the program").arg(name)), __FILE__, __LINE__);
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
