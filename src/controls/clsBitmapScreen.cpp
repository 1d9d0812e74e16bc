// Screen, window, keyboard and cursor members of clsBitmap.
#include "controls/BitmapUnits.h"
#include "controls/clsBitmap.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <bitset>

namespace controls {

namespace {

// What the platform keeps once for the whole program, whichever object asks.
QPointer<QWidget>& lockedWindow()
{
    // The QPointer becomes null on its own if the locked window is destroyed, so a later lock is
    // not blocked by a window that is gone.
    static QPointer<QWidget> window;
    return window;
}

int& cursorDisplayCount()
{
    // The count mirrors a display counter: below 0 the cursor is hidden, and nested Hide and Show
    // calls must pair up.
    static int count = 0;
    return count;
}

std::bitset<256>& keysDownAtLastQuery()
{
    // One record shared by every query, so any call, a key scan included, changes what the next
    // query of that key reports.
    static std::bitset<256> keys;
    return keys;
}

// The keys whose state Qt can tell: mouse buttons and modifiers, by their virtual-key codes.
bool keyIsDown(int virtualKey)
{
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    switch (virtualKey) {
    case 0x01: return buttons & Qt::LeftButton;
    case 0x02: return buttons & Qt::RightButton;
    case 0x04: return buttons & Qt::MiddleButton;
    case 0x05: return buttons & Qt::BackButton;
    case 0x06: return buttons & Qt::ForwardButton;
    default: break;
    }
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    switch (virtualKey) {
    case 0x10:
    case 0xA0:
    case 0xA1: return modifiers & Qt::ShiftModifier;
    case 0x11:
    case 0xA2:
    case 0xA3: return modifiers & Qt::ControlModifier;
    case 0x12:
    case 0xA4:
    case 0xA5: return modifiers & Qt::AltModifier;
    case 0x5B:
    case 0x5C: return modifiers & Qt::MetaModifier;
    // Keyboard keys other than the modifiers always read as up.
    default: return false;
    }
}

// 0x8000 while the key is down, plus 1 when it went down since the last query of that key.
int asyncKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    const bool down = keyIsDown(virtualKey);
    int state = down ? 0x8000 : 0;
    // The first query while Shift is held gives 0x8001; the next, with Shift still held, gives
    // 0x8000.
    if (down && !keysDownAtLastQuery()[size_t(virtualKey)])
        state |= 1;
    keysDownAtLastQuery()[size_t(virtualKey)] = down;
    return state;
}

QMenu* submenuAt(const QList<QAction*>& actions, int position)
{
    if (position < 0 || position >= actions.size())
        return nullptr;
    return actions.at(position)->menu();
}

BitmapResult refused(const QString& what)
{
    return BitmapResult::fail(BitmapError::Refused,
                              QStringLiteral("The system did not let the program copy %1.").arg(what));
}

} // namespace

void clsBitmap::FlashWindow(QWidget* window, int times, int intervalTicks, bool invert)
{
    for (int i = 0; i < times; ++i) {
        // Without invert, or without a window, each round only waits.
        if (invert && window)
            QApplication::alert(window, std::max(intervalTicks, 0));
        // The wait serves events, so the window can repaint between alerts.
        Pause(intervalTicks, false);
    }
}

void clsBitmap::TitleToTray(QWidget* window)
{
    if (window)
        window->hide();
}

void clsBitmap::TrayToTitle(QWidget* window)
{
    if (window)
        window->show();
}

void clsBitmap::LockWindow(QWidget* window)
{
    // A second window cannot take the lock while another live window holds it; the same window may
    // lock again.
    if (!window || (lockedWindow() && lockedWindow() != window))
        return;
    window->setUpdatesEnabled(false);
    lockedWindow() = window;
}

void clsBitmap::UnLockWindow()
{
    if (QWidget* window = lockedWindow())
        window->setUpdatesEnabled(true);
    lockedWindow() = nullptr;
}

quint32 clsBitmap::GetTick()
{
    // The monotonic clock counts from the system's start; the count wraps like a 32-bit tick count.
    return quint32(QDeadlineTimer::current().deadline());
}

bool clsBitmap::IsFormActive(const QWidget* window) const
{
    return window && window == QApplication::activeWindow();
}

QWidget* clsBitmap::GetActivehWnd() const
{
    return QApplication::activeWindow();
}

void clsBitmap::HideMouse()
{
    // The blank override cursor is pushed only on the step from 0 to -1, and restored only on the
    // step back to 0, so the override stack stays balanced.
    if (--cursorDisplayCount() == -1)
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
}

void clsBitmap::ShowMouse()
{
    if (++cursorDisplayCount() == 0)
        QGuiApplication::restoreOverrideCursor();
}

int clsBitmap::GetKeyCode(int keyState)
{
    int found = -1;
    // The scan queries every key, so it updates the shared record for all 256 of them.
    for (int key = 0; key <= 255; ++key) {
        const int state = asyncKeyState(key);
        // Only keyState 1 can find a key, and only one that was already down at its previous
        // query; any other keyState scans and returns -1.
        if (keyState == 1 && state == 0x8000) {
            found = key;
            break;
        }
    }
    return found;
}

void clsBitmap::Pause(int ticks, bool sleep)
{
    if (sleep) {
        // Sleeping blocks the thread with no events served; the other branch runs a local event
        // loop, so other handlers can run before Pause returns.
        QThread::msleep(ulong(std::max(ticks, 0)));
        return;
    }
    // Serve the event loop until the time is up, without spinning.
    QEventLoop loop;
    QTimer::singleShot(std::max(ticks, 0), &loop, &QEventLoop::quit);
    loop.exec();
}

void clsBitmap::GetScreenRes(int& width, int& height) const
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        width = screen->geometry().width();
        height = screen->geometry().height();
    }
}

bool clsBitmap::MouseKeyPressed(int virtualKey)
{
    // True only when the key is down and was already down at its last query: a fresh press reads
    // 0x8001 and fails the test.
    return asyncKeyState(virtualKey) == 0x8000;
}

BitmapResult clsBitmap::GetScreenShot(int screenX, int screenY, int destWidth, int destHeight, int destX, int destY,
                                      Measurement measurement)
{
    if (destWidth < 0)
        destWidth = Width();
    if (destHeight < 0)
        destHeight = Height();
    destX = toPixels(destX, measurement);
    destWidth = toPixels(destWidth, measurement);
    screenX = toPixels(screenX, measurement);
    destY = toPixels(destY, measurement);
    destHeight = toPixels(destHeight, measurement);
    screenY = toPixels(screenY, measurement);
    if (destWidth <= 0 || destHeight <= 0)
        return {};
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return refused(QStringLiteral("the screen"));
    // With window id 0 the whole screen is grabbed, with the position counted from the screen's
    // top-left.
    const QPixmap shot = screen->grabWindow(0, screenX, screenY, destWidth, destHeight);
    if (shot.isNull())
        return refused(QStringLiteral("the screen"));
    QPainter painter(&m_surface);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Drawing at the device-independent size scales a high-DPI grab back to logical pixels; Source
    // mode replaces the surface's pixels, alpha included.
    painter.drawPixmap(QRectF(QPointF(destX, destY), shot.deviceIndependentSize()), shot, QRectF(shot.rect()));
    return {};
}

BitmapResult clsBitmap::GetWindowSnapShot(QWidget* window)
{
    if (!window)
        return BitmapResult::fail(BitmapError::InvalidArgument, QStringLiteral("No window to copy."));
    // The whole window as it stands on the screen, its frame included.
    const QRect rect =
        window->isWindow() ? window->frameGeometry() : QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    QScreen* screen = window->screen();
    if (!screen || rect.isEmpty())
        return refused(QStringLiteral("the window"));
    const QPoint origin = screen->geometry().topLeft();
    // grabWindow takes positions relative to the screen, so the screen origin is subtracted from
    // the global rect.
    const QPixmap shot =
        screen->grabWindow(0, rect.x() - origin.x(), rect.y() - origin.y(), rect.width(), rect.height());
    if (shot.isNull())
        return refused(QStringLiteral("the window"));
    m_left = rect.left();
    m_top = rect.top();
    // The bitmap is sized from the window's bottom and right edges plus one, counted from the
    // global origin, while m_left and m_top keep the window's position.
    SetBitmap(rect.bottom() + 1, rect.right() + 1, ButtonFaceColour);
    QPainter painter(&m_surface);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(QRectF(QPointF(0, 0), shot.deviceIndependentSize()), shot, QRectF(shot.rect()));
    return {};
}

void clsBitmap::SetBmpToMenu(QWidget* window, int topPos, int subPos1, int subPos2, int subPos3, const QImage* image)
{
    const QMenuBar* bar = window ? window->findChild<QMenuBar*>() : nullptr;
    if (!bar)
        return;
    QMenu* menu = submenuAt(bar->actions(), topPos);
    // subPos2 and subPos3 lead deeper only when they are 0 or more; topPos is always used and
    // subPos1 picks the item in the last menu reached.
    if (menu && subPos2 >= 0)
        menu = submenuAt(menu->actions(), subPos2);
    if (menu && subPos3 >= 0)
        menu = submenuAt(menu->actions(), subPos3);
    // With no image given, the surface itself becomes the icon.
    const QImage& picture = image ? *image : m_surface;
    if (!menu || picture.isNull())
        return;
    const QList<QAction*> items = menu->actions();
    if (subPos1 >= 0 && subPos1 < items.size())
        items.at(subPos1)->setIcon(QIcon(QPixmap::fromImage(picture)));
}

void clsBitmap::MousePosition(int& x, int& y) const
{
    // The position is in global screen coordinates, not those of any window or of the surface.
    const QPoint position = QCursor::pos();
    x = position.x();
    y = position.y();
}

} // namespace controls
