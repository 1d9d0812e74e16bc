#pragma once

#include <QString>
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

} // namespace keys
