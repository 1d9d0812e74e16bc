#include "documents/capture/Frm_CopyScreen.h"
#include "documents/capture/core/CaptureRect.h"
#include "documents/capture/core/ClipboardPicture.h"

#include "app/core/LanguageStrings.h"
#include "controls/Prompter.h"
#include "controls/WindowAccessible.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <QtDebug>

namespace documents {

namespace {

// Half an arm of the cross-hair: arms run from 5 pixels before the point to 5 after it, 11 in all.
constexpr int CrossArm = 5;

QRect horizontalArm(QPoint at)
{
    return QRect(at.x() - CrossArm, at.y(), 2 * CrossArm + 1, 1);
}

QRect verticalArm(QPoint at)
{
    return QRect(at.x(), at.y() - CrossArm, 1, 2 * CrossArm + 1);
}

// The outline of `rect` as four one-pixel strips that share no pixel, so inverting them inverts each once.
QList<QRect> outline(const QRect& rect)
{
    QList<QRect> strips{QRect(rect.left(), rect.top(), rect.width(), 1)};
    if (rect.height() > 1)
        strips << QRect(rect.left(), rect.bottom(), rect.width(), 1);
    if (rect.height() > 2) {
        strips << QRect(rect.left(), rect.top() + 1, 1, rect.height() - 2);
        if (rect.width() > 1)
            strips << QRect(rect.right(), rect.top() + 1, 1, rect.height() - 2);
    }
    return strips;
}

} // namespace

QString pictureCopiedMessage(QSize size)
{
    return app::LS(Str::Msg_PictureCopiedPrefix) + QString::number(size.width()) + QLatin1Char('x') +
           QString::number(size.height()) + app::LS(Str::Msg_PictureCopiedSuffix) + QLatin1Char('\n');
}

QString screenGrabRefusedMessage()
{
    return app::LS(Str::Msg_ScreenGrabRefused);
}

Frm_CopyScreen::Frm_CopyScreen(DesktopGrabber grabber, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint)
    , m_grabber(std::move(grabber))
{
    setObjectName(QStringLiteral("Frm_CopyScreen"));
    // No frame shows the title; assistive technology names the overlay by it.
    setWindowTitle(app::LS(Str::Cap_Frm_CopyScreen));
    controls::markAsWindow(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The cross-hair stands in for the pointer.
    setCursor(Qt::BlankCursor);
}

void Frm_CopyScreen::MyScreen_Copy()
{
    if (m_loop)
        return;
    DesktopGrab grab = m_grabber();
    if (!grab) {
        qWarning().noquote() << "Screen capture refused:" << grab.errorText();
        controls::msgBox(nullptr, screenGrabRefusedMessage(), controls::MsgButtons::Ok, controls::MsgIcon::Warning);
        return;
    }
    m_desktop = std::move(grab).value();
    m_tracker.start(desktopPoint(QCursor::pos()));

    setGeometry(QRect(m_desktop.origin, m_desktop.image.size()));
    show();
    windowHandle()->installEventFilter(this);
    takeInput();

    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;

    windowHandle()->removeEventFilter(this);
    releaseKeyboard();
    releaseMouse();
    hide();
    if (m_tracker.outcome() == CaptureTracker::Outcome::Finished) {
        const QImage picture = cropDesktop(m_desktop.image, m_tracker.selection());
        if (!picture.isNull()) {
            QGuiApplication::clipboard()->setMimeData(clipboardPicture(picture).release());
            controls::msgBox(nullptr, pictureCopiedMessage(picture.size()), controls::MsgButtons::Ok,
                             controls::MsgIcon::Information);
        }
    }
    m_desktop = {};
    close();
}

void Frm_CopyScreen::takeInput()
{
    // The overlay bypasses the window manager, so it must take the pointer and the keys itself; X refuses a
    // grab for a window not yet on the screen, so this runs again once the overlay is exposed.
    raise();
    activateWindow();
    grabMouse();
    grabKeyboard();
}

bool Frm_CopyScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (m_loop && watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        takeInput();
    return QWidget::eventFilter(watched, event);
}

QRegion Frm_CopyScreen::marks(const CaptureTracker& tracker)
{
    QRegion region;
    region += horizontalArm(tracker.current());
    region += verticalArm(tracker.current());
    if (tracker.dragging()) {
        for (const QRect& strip : outline(tracker.selection()))
            region += strip;
    }
    return region;
}

void Frm_CopyScreen::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), m_desktop.image, event->rect());
    if (!m_loop)
        return;
    // White in difference mode inverts: the marks stay visible on any background.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    const QPoint at = m_tracker.current();
    painter.fillRect(horizontalArm(at), Qt::white);
    painter.fillRect(verticalArm(at), Qt::white);
    if (m_tracker.dragging()) {
        for (const QRect& strip : outline(m_tracker.selection()))
            painter.fillRect(strip, Qt::white);
    }
}

QPoint Frm_CopyScreen::desktopPoint(QPointF global) const
{
    return global.toPoint() - m_desktop.origin;
}

void Frm_CopyScreen::changed(const QRegion& before)
{
    update(before + marks(m_tracker));
}

void Frm_CopyScreen::moveTo(QPoint point)
{
    const QRegion before = marks(m_tracker);
    if (m_tracker.move(point))
        changed(before);
}

void Frm_CopyScreen::mousePressEvent(QMouseEvent* event)
{
    if (!m_loop)
        return;
    const QRegion before = marks(m_tracker);
    m_tracker.press(event->button(), desktopPoint(event->globalPosition()));
    changed(before);
}

void Frm_CopyScreen::mouseMoveEvent(QMouseEvent* event)
{
    if (m_loop)
        moveTo(desktopPoint(event->globalPosition()));
}

void Frm_CopyScreen::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_loop)
        return;
    const QRegion before = marks(m_tracker);
    m_tracker.release(event->button(), desktopPoint(event->globalPosition()));
    changed(before);
    endLoopIfDone();
}

void Frm_CopyScreen::keyPressEvent(QKeyEvent* event)
{
    if (m_loop && event->key() == Qt::Key_Escape) {
        m_tracker.cancel();
        endLoopIfDone();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Frm_CopyScreen::closeEvent(QCloseEvent* event)
{
    // Closed from outside while the capture runs (the program quitting): nothing is copied.
    if (m_loop) {
        m_tracker.cancel();
        endLoopIfDone();
    }
    event->accept();
}

void Frm_CopyScreen::endLoopIfDone()
{
    if (m_loop && m_tracker.outcome() != CaptureTracker::Outcome::Running)
        m_loop->quit();
}

} // namespace documents
