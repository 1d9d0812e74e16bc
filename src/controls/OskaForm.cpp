/*
 * Draws and runs a custom window frame as a child widget of its host window, returned by host().
 * It makes the host frameless, then watches the host's resize, show, state, title and icon events
 * to resize itself, set a rounded mask on both and lay out a title strip and close, minimise and
 * maximise glyph labels from layoutFrame. Pointer events on those parts are filtered here. The
 * title moves the window and double-click maximises. The glyphs change picture on hover and press,
 * and a left press and release on the same glyph acts. m_reset lets a glyph light up only after
 * the pointer has been back over the body or title.
 */
#include "controls/OskaForm.h"

#include "controls/LabelButton.h"
#include "controls/OskaFormSkin.h"
#include "platform/base/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace controls {

using namespace oskaform;

namespace {

const int CornerPixels = 5;

QString pictureName(const char* stem, int index)
{
    // For example ("ImgClose", 2) gives "ImgClose2".
    return QLatin1String(stem) + QString::number(index);
}

QLabel* makeGlyph(QWidget* parent, const char* name, const QString& toolTip, const QCursor& hand)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setToolTip(toolTip);
    label->setCursor(hand);
    label->setMouseTracking(true);
    label->resize(16, 16);
    markAsButton(label);
    return label;
}

QSizeF twipsOf(QSize pixels)
{
    // Multiplies each pixel dimension by base::TwipsPerPixel.
    return QSizeF(pixels.width() * double(base::TwipsPerPixel), pixels.height() * double(base::TwipsPerPixel));
}

} // namespace

OskaForm::OskaForm(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    m_title = new QWidget(this);
    m_title->setObjectName(QStringLiteral("LbMove"));
    m_title->setMouseTracking(true);

    // The cursor's hotspot is 5 pixels in from the left at the top edge of the hand picture.
    const QCursor hand(QPixmap::fromImage(picture(QStringLiteral("Hand"))), 5, 0);
    m_close = makeGlyph(this, "ImgClose", QStringLiteral("关闭"), hand);
    m_minimise = makeGlyph(this, "ImgMin", QStringLiteral("最小化"), hand);
    m_maximise = makeGlyph(this, "ImgMax", QStringLiteral("最大化"), hand);
    // The maximise glyph gets its picture in Refresh, which knows the window state.
    showPicture(Glyph::Close, Look::Normal);
    showPicture(Glyph::Minimise, Look::Normal);
    for (QWidget* part : {m_title, static_cast<QWidget*>(m_close), static_cast<QWidget*>(m_minimise),
                          static_cast<QWidget*>(m_maximise)})
        part->installEventFilter(this);

    // The window's own controls are placed over the frame.
    lower();
    // When the frame is its own top-level window, there is no separate host to watch or to make
    // frameless.
    if (host() != this) {
        host()->installEventFilter(this);
        makeBorderless();
    }
}

void OskaForm::makeBorderless()
{
    QWidget* window = host();
    Qt::WindowFlags flags = window->windowFlags();
    // The minimise and maximise hints are read from the flags as they stand before any change, and
    // they decide which glyphs Refresh shows. This holds even when the window is already
    // frameless.
    m_minButton = flags.testFlag(Qt::WindowMinimizeButtonHint);
    m_maxButton = flags.testFlag(Qt::WindowMaximizeButtonHint);
    if (flags.testFlag(Qt::FramelessWindowHint))
        return;
    // Qt drops the borderless hint of a customised window that still asks for title-bar parts.
    if (flags.testFlag(Qt::CustomizeWindowHint))
        flags &= ~(Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    // Changing the flags hides a shown window; it is shown again at once.
    const bool shown = window->isVisible();
    window->setWindowFlags(flags | Qt::FramelessWindowHint);
    if (shown)
        window->show();
}

int OskaForm::windowState() const
{
    const Qt::WindowStates state = host()->windowState();
    // Minimised wins over maximised, since a minimised window can keep its maximised bit: 1
    // minimised, 2 maximised, 0 otherwise.
    if (state & Qt::WindowMinimized)
        return 1;
    if (state & Qt::WindowMaximized)
        return 2;
    return 0;
}

QLabel* OskaForm::label(Glyph glyph) const
{
    switch (glyph) {
    case Glyph::Close: return m_close;
    case Glyph::Minimise: return m_minimise;
    default: return m_maximise;
    }
}

void OskaForm::showPicture(Glyph glyph, Look look)
{
    QString name;
    switch (glyph) {
    case Glyph::Close: name = pictureName("ImgClose", int(look)); break;
    case Glyph::Minimise: name = pictureName("ImgMin", int(look)); break;
    case Glyph::Maximise:
        // A minimised window's maximise glyph keeps whatever it shows.
        if (windowState() == 1)
            return;
        // The maximised window shows the restore pictures three numbers on from the normal ones,
        // chosen by the same Look.
        name = pictureName("ImgMax", int(look) + (windowState() == 2 ? 3 : 0));
        break;
    }
    label(glyph)->setPixmap(QPixmap::fromImage(picture(name)));
}

void OskaForm::Refresh()
{
    QWidget* window = host();
    if (window != this) {
        // The frame always covers the whole host client area from its origin.
        if (size() != window->size())
            resize(window->size());
        move(0, 0);
    }
    // Both masks are set only when they differ, so a Refresh with nothing changed does not reset
    // the window shape. Frame and host share one rounded region with 5-pixel corners.
    const QRegion region = roundRegion(regionSize(twipsOf(window->size())), CornerPixels);
    if (mask() != region)
        setMask(region);
    if (window != this && window->mask() != region)
        window->setMask(region);

    const int state = windowState();
    // A minimised window (state 1) keeps its glyph and tooltip as they were.
    if (state == 0) {
        showPicture(Glyph::Maximise, Look::Normal);
        m_maximise->setToolTip(QStringLiteral("最大化"));
    } else if (state == 2) {
        showPicture(Glyph::Maximise, Look::Normal);
        m_maximise->setToolTip(QStringLiteral("向下还原"));
    }

    const FrameLayout layout =
        layoutFrame(width() * double(base::TwipsPerPixel), !window->windowIcon().isNull(), m_minButton, m_maxButton);
    m_title->setGeometry(toPixels(layout.title));
    m_close->setGeometry(toPixels(layout.close));
    // The glyphs follow the hints recorded in makeBorderless; a hidden maximise glyph also turns
    // off double-click on the title.
    m_maximise->setVisible(m_maxButton);
    m_minimise->setVisible(m_minButton);
    if (m_maxButton)
        m_maximise->setGeometry(toPixels(layout.maximise));
    if (m_minButton)
        m_minimise->setGeometry(toPixels(layout.minimise));
    update();
}

void OskaForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSkin(painter, twipsOf(size()));
    QWidget* window = host();
    const QIcon icon = window->windowIcon();
    const bool hasIcon = !icon.isNull();
    // The icon occupies a GlyphTwips square 50 twips in from the top left, drawn from a 16-pixel
    // pixmap.
    if (hasIcon)
        painter.drawPixmap(toPixels(QRectF(50, 50, GlyphTwips, GlyphTwips)), icon.pixmap(16, 16));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::white);
    // Only the caption position is taken from this layout, so no min or max buttons are passed.
    const FrameLayout layout = layoutFrame(width() * double(base::TwipsPerPixel), hasIcon, false, false);
    const QPoint at = toPixels(QRectF(layout.caption, QSizeF())).topLeft();
    painter.drawText(QRect(at, QSize(width(), height())), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     window->windowTitle());
}

void OskaForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Refresh();
}

void OskaForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Refresh();
}

void OskaForm::mouseMoveEvent(QMouseEvent* event)
{
    pointerOverBody();
    QWidget::mouseMoveEvent(event);
}

void OskaForm::pointerOverBody()
{
    // Resets the three glyphs to normal once. m_reset then stays set until a glyph lights up, so
    // moving over the body does not reload pictures every time.
    if (m_reset)
        return;
    showPicture(Glyph::Close, Look::Normal);
    showPicture(Glyph::Minimise, Look::Normal);
    showPicture(Glyph::Maximise, Look::Normal);
    m_reset = true;
}

bool OskaForm::eventFilter(QObject* watched, QEvent* event)
{
    // Host events refresh the frame but return false, so the host still handles them.
    if (watched == host() && watched != this) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowStateChange:
        case QEvent::WindowTitleChange:
        case QEvent::WindowIconChange: Refresh(); break;
        default: break;
        }
        return false;
    }
    if (watched == m_title)
        return titleEvent(event);
    if (watched == m_close)
        return glyphEvent(Glyph::Close, event);
    if (watched == m_minimise)
        return glyphEvent(Glyph::Minimise, event);
    if (watched == m_maximise)
        return glyphEvent(Glyph::Maximise, event);
    return QWidget::eventFilter(watched, event);
}

bool OskaForm::glyphEvent(Glyph glyph, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        // Only a pointer that came from the body or the title lights a glyph up.
        if (m_reset) {
            showPicture(glyph, Look::Hover);
            m_reset = false;
        }
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        showPicture(glyph, Look::Pressed);
        // The second press of a double click makes no second click.
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a plain left press arms a click; a double-click event or another button clears it.
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            m_pressed = glyph;
        else
            m_pressed.reset();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        showPicture(glyph, Look::Normal);
        // The label grabbed the mouse on press, so it gets the release wherever the pointer is. A
        // click needs the same glyph, the left button and a release still inside the label, so
        // dragging off cancels.
        const bool click = m_pressed == glyph && mouse->button() == Qt::LeftButton &&
                           label(glyph)->rect().contains(mouse->position().toPoint());
        m_pressed.reset();
        if (click)
            glyphClicked(glyph);
        return true;
    }
    default: return false;
    }
}

bool OskaForm::titleEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        pointerOverBody();
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The stored offset keeps the grab point under the pointer. Window at (100, 100), press at
        // global (130, 110), grab (30, 10); pointer at (200, 150) moves the window to (170, 140).
        if (m_grab && (mouse->buttons() & Qt::LeftButton))
            host()->move(mouse->globalPosition().toPoint() - *m_grab);
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A minimised or maximised window cannot be dragged by its title.
        if (mouse->button() != Qt::LeftButton || windowState() != 0)
            return true;
        // Without the platform's move, the title drags the window itself.
        if (!beginSystemMove())
            m_grab = mouse->globalPosition().toPoint() - host()->pos();
        return true;
    }
    case QEvent::MouseButtonRelease: m_grab.reset(); return true;
    case QEvent::MouseButtonDblClick:
        m_grab.reset();
        if (!m_maximise->isHidden())
            toggleMaximised();
        return true;
    default: return false;
    }
}

bool OskaForm::beginSystemMove()
{
    QWindow* handle = host()->windowHandle();
    // Without a native window, or when the platform refuses, the manual drag is used.
    return handle && handle->startSystemMove();
}

void OskaForm::glyphClicked(Glyph glyph)
{
    switch (glyph) {
    case Glyph::Close: {
        // Closing may delete the window, and the frame with it.
        QPointer<OskaForm> self(this);
        host()->close();
        if (self)
            Q_EMIT CloseClick();
        break;
    }
    case Glyph::Minimise:
        // Adding the minimised bit keeps the maximised bit, so restoring returns the window to its
        // maximised size.
        host()->setWindowState(host()->windowState() | Qt::WindowMinimized);
        Q_EMIT MinClick();
        break;
    case Glyph::Maximise: toggleMaximised(); break;
    }
}

void OskaForm::toggleMaximised()
{
    QWidget* window = host();
    const int state = windowState();
    // Maximising clears full-screen first. A minimised window (state 1) is left as it is, yet
    // still refreshes and emits MaxClick.
    if (state == 0)
        window->setWindowState((window->windowState() & ~Qt::WindowFullScreen) | Qt::WindowMaximized);
    else if (state == 2)
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
    Refresh();
    Q_EMIT MaxClick();
}

} // namespace controls
