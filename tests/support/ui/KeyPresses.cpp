#include "support/ui/KeyPresses.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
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

} // namespace

bool press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWindow* target = keyboardWindow();
    if (!target) {
        QTest::qFail("no window has the keyboard", __FILE__, __LINE__);
        return false;
    }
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
