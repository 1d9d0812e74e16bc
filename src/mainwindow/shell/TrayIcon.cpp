/*
 * Owns at most one tray icon at a time. add creates and shows it; setTip and isShown act only
 * while it exists. remove, which the destructor also runs, hides and deletes the icon, so a later
 * add can create a new one.
 */
#include "mainwindow/shell/TrayIcon.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace mainwindow {

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent)
{
}

TrayIcon::~TrayIcon()
{
    remove();
}

bool TrayIcon::add(const QIcon& icon, QMenu* menu)
{
    // A second add leaves the existing icon alone and reports true; with no tray available it
    // reports false.
    if (m_icon || !QSystemTrayIcon::isSystemTrayAvailable())
        return m_icon != nullptr;
    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setContextMenu(menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT restoreRequested();
    });
    m_icon->show();
    return true;
}

void TrayIcon::setTip(const QString& tip)
{
    if (m_icon)
        m_icon->setToolTip(tip);
}

void TrayIcon::remove()
{
    if (!m_icon)
        return;
    m_icon->hide();
    delete m_icon;
    m_icon = nullptr;
}

bool TrayIcon::isShown() const
{
    return m_icon && m_icon->isVisible();
}

} // namespace mainwindow
