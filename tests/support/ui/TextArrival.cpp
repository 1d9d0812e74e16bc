/*
 * Delivers text to a line edit by one of four routes that involve no typed key. Each route is sent
 * straight to the edit as the event or call it would produce, so a test can see how the edit
 * handles text that was never typed.
 */
#include "support/ui/TextArrival.h"

#include <QAccessible>
#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

void arriveWithoutKeys(QLineEdit* edit, const QString& way, const QString& text)
{
    if (way == QLatin1String("paste")) {
        // This overwrites the shared clipboard, and the Ctrl+V click goes to the edit directly
        // rather than through focus.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else if (way == QLatin1String("input method")) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
    } else if (way == QLatin1String("drop")) {
        QMimeData data;
        data.setText(text);
        const QPoint at = edit->rect().center();
        // Enter and move come before the drop, as in a real drag, all at the edit's centre.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(edit, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(edit, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(edit, &drop);
    } else if (way == QLatin1String("assistive tool")) {
        QAccessible::queryAccessibleInterface(edit)->setText(QAccessible::Value, text);
    } else {
        // An unknown name aborts the run rather than leaving the edit untouched.
        qFatal("arriveWithoutKeys: no way named %s", qPrintable(way));
    }
}
