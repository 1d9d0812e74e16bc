#pragma once

#include <QObject>

class QIcon;
class QMenu;
class QSystemTrayIcon;

namespace mainwindow {

// The notification-area icon while the main window lives: a left click asks to restore the window, a right
// click opens the tray menu. Where the desktop has no notification area there is simply no icon.
class TrayIcon final : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // AddTrayIcon: false when the desktop offers no notification area.
    bool add(const QIcon& icon, QMenu* menu);
    // SetTrayTip.
    void setTip(const QString& tip);
    // RemoveTrayIcon.
    void remove();
    bool isShown() const;

Q_SIGNALS:
    void restoreRequested();

private:
    QSystemTrayIcon* m_icon = nullptr;
};

} // namespace mainwindow
