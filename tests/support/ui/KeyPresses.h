#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

class QWidget;

// Keys as the window system delivers them: to the window that has the system's focus, through its shortcuts,
// to whatever widget has the keyboard there. Nothing is given the keyboard by hand.
namespace keys {

// False (with a test failure) when no window has the keyboard.
bool press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Each character as a key press, Chinese too.
bool type(const QString& text);
// The widget that has the keyboard, and its object name ("<none>" when nothing has it). A button of a tool row
// is named after its command.
QWidget* focused();
QString focusName();
// Whether the keyboard is on the widget named `name` or on a part of it (the text box of a composite box).
bool focusWithin(const QString& name);

// What a window manager does once the window over `window` has closed: `window` gets the focus, if nothing has
// it (the offscreen platform has no window manager). Waits until it is the active window.
bool focusReturnsTo(QWidget* window);

// What claims the keyboard to assistive technology in `window` besides the widget that has it and the current
// item of a view that has it, in words; empty when nothing else does.
QStringList staleFocusClaims(QWidget* window);

// Presses `key` until the keyboard is on the widget named `name`, at most `most` times.
bool pressUntil(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& name, int most = 40);
// Along a tool row (Right) to the command named `name`: its button, or, where the row is too narrow for it, its
// item in the menu that the row's last button drops (Return). Where it got to; at the row's end nothing is open.
enum class ToolPlace { None, Button, FoldedItem };
ToolPlace alongToolRow(const QString& name);

} // namespace keys
