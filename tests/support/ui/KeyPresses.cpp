#include "support/ui/KeyPresses.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

namespace keys {

bool press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWindow* target = QGuiApplication::focusWindow();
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
        QWindow* target = QGuiApplication::focusWindow();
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

} // namespace keys
