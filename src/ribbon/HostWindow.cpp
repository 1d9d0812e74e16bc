/*
 * Adapts a top-level QWidget to the HostWindow calls the ribbon's title bar makes. The widget is
 * held through a QPointer, so each call that touches it first checks that it still exists; once it
 * is destroyed, commands do nothing and queries answer a plain value (origin point, Normal).
 */
#include "ribbon/HostWindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace ribbon {

WidgetHostWindow::WidgetHostWindow(QWidget* window)
    : m_window(window)
{
}

QPoint WidgetHostWindow::position() const
{
    return m_window ? m_window->pos() : QPoint();
}

void WidgetHostWindow::move(QPoint position)
{
    if (m_window)
        m_window->move(position);
}

// Minimised is tested before maximised, so a window whose states carry both flags reports
// Minimized.
HostWindow::State WidgetHostWindow::state() const
{
    if (!m_window)
        return State::Normal;
    const Qt::WindowStates states = m_window->windowState();
    if (states & Qt::WindowMinimized)
        return State::Minimized;
    if (states & Qt::WindowMaximized)
        return State::Maximized;
    return State::Normal;
}

void WidgetHostWindow::setState(State state)
{
    if (!m_window)
        return;
    switch (state) {
    case State::Normal: m_window->showNormal(); break;
    case State::Minimized: m_window->showMinimized(); break;
    case State::Maximized: m_window->showMaximized(); break;
    }
}

void WidgetHostWindow::close()
{
    if (m_window)
        m_window->close();
}

// Wayland platform names begin with "wayland"; there a window cannot place itself, so the ribbon
// must use startSystemMove instead.
bool WidgetHostWindow::canMoveItself() const
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void WidgetHostWindow::startSystemMove()
{
    if (m_window && m_window->windowHandle())
        m_window->windowHandle()->startSystemMove();
}

} // namespace ribbon
