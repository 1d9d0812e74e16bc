#include "documents/capture/core/DesktopGrab.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace documents {

DesktopGrab grabDesktop()
{
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb"))
        return DesktopGrab::fail(
            GrabError::Unsupported,
            QStringLiteral("The %1 platform does not let programs read the screen.").arg(platform));
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return DesktopGrab::fail(GrabError::Failed, QStringLiteral("There is no screen."));

    const QRect desktop = primary->virtualGeometry();
    FrozenDesktop frozen{QImage(desktop.size(), QImage::Format_RGB32), desktop.topLeft()};
    // Gaps between screens of different sizes stay black.
    frozen.image.fill(Qt::black);
    QPainter painter(&frozen.image);
    for (QScreen* screen : QGuiApplication::screens()) {
        const QPixmap shot = screen->grabWindow(0);
        if (shot.isNull())
            return DesktopGrab::fail(GrabError::Failed,
                                     QStringLiteral("The screen %1 gave no picture.").arg(screen->name()));
        // Scaled to logical pixels, the coordinates the pointer reports.
        painter.drawPixmap(QRect(screen->geometry().topLeft() - desktop.topLeft(), screen->geometry().size()), shot);
    }
    painter.end();
    return frozen;
}

} // namespace documents
