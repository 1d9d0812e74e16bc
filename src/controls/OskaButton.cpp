/*
 * A skinned push button that keeps its whole face in a cached image and only copies it when
 * painted. Setters, resizes, state changes and pointer or key input rebuild that image through
 * PrintB, which picks one of four skins, stretches it over the face and draws the picture and
 * caption where layoutOskaButton puts them. Mouse input is reported as signals with button and
 * shift masks and positions in twips. Clicks come from a left press and release inside the face,
 * Return or Enter, a released space bar, or a grabbed access key, and each reaches Click only
 * while the button is enabled.
 */
#include "controls/OskaButton.h"

#include "controls/OskaButtonAccessible.h"
#include "controls/OskaButtonLayout.h"
#include "controls/OskaButtonSkin.h"

#include <QAccessible>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyle>

namespace controls {

namespace {

constexpr double TwipsPerPixel = oskaskin::TwipsPerPixel;
// Offset of the white copy under a disabled caption.
constexpr double EmbossTwips = 18.0;

// Maps one button to the mask used by the MouseDown and MouseUp signals; any other button, such as
// the back button, gives 0.
int vbButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// Combines modifiers into one mask, so Shift with Ctrl gives 3 and all three give 7.
int vbShift(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// Like vbButton but for every button held at once, so left and right held together give 3.
int vbButtons(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

// Widget pixels to twips: a point at (10, 4) pixels becomes (150, 60) twips.
QPointF toTwips(const QPointF& pixels)
{
    return pixels * TwipsPerPixel;
}

} // namespace

OskaButton::OskaButton(QWidget* parent)
    : QWidget(parent)
    , m_foreColor(palette().color(QPalette::ButtonText))
{
    // The cached face covers the whole widget, so Qt need not clear the background before
    // paintEvent copies it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking lets mouseMoveEvent see a pointer with no button held, which the hover skin depends
    // on.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Installing the factory here means any button that exists has its accessible interface
    // registered; install runs its body only once.
    OskaButtonAccessible::install();
    // Builds a first face for the initial size, so a paint before any resize or show still has an
    // image to copy.
    PrintB(1);
}

void OskaButton::click()
{
    if (isEnabled())
        Q_EMIT Click();
}

void OskaButton::setDown(bool down)
{
    if (m_down == down)
        return;
    m_down = down;
    // Only the pressed flag is set in this State, so the event tells assistive technology which
    // state changed, not its new value; they read that back through the interface.
    QAccessible::State changed;
    changed.pressed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void OskaButton::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    PrintB(1);
}

void OskaButton::setStyle(int style)
{
    m_style = style;
    PrintB(1);
}

void OskaButton::setCaption(const QString& caption)
{
    m_caption = caption;
    // The caption's "&" mnemonic is one source of access keys, so the grabs are rebuilt whenever
    // the caption changes.
    updateAccessKeys();
    // sizeHint depends on the caption's text size, so layouts must ask again.
    updateGeometry();
    PrintB(1);
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void OskaButton::setForeColor(const QColor& colour)
{
    m_foreColor = colour;
    PrintB(1);
}

void OskaButton::setKeys(const QString& keys)
{
    // Only the first character is kept, upper-cased, and an empty string clears the key, so the
    // Alt grab is dropped on the next updateAccessKeys.
    m_keys = keys.isEmpty() ? QString() : keys.left(1).toUpper();
    updateAccessKeys();
}

void OskaButton::UserControl_Resize()
{
    PrintB(1);
}

void OskaButton::PrintB(int state)
{
    // Values outside 0..3 are ignored and the face stays as it was.
    if (state < 0 || state > 3)
        return;
    // The image holds device pixels: a 75 x 25 widget at ratio 2 gives a 150 x 50 image. Carrying
    // the ratio lets the painter and paintEvent work in widget pixels.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    // The image is reallocated only when its size changes; a zero-sized widget still gets a 1 x 1
    // image so that painting has a valid target.
    if (m_face.size() != pixels) {
        m_face = QImage(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        m_face.setDevicePixelRatio(ratio);
    }
    // The grey fill shows wherever the nine pieces leave gaps, for example when the face is too
    // small for the stretched edges and centre.
    m_face.fill(QColor(215, 215, 215));

    int skin = state;
    // State 1 is the only one that follows the enabled state; 0, 2 and 3 are used directly as skin
    // indices.
    if (state == 1)
        skin = isEnabled() ? oskaskin::Skin_Normal : oskaskin::Skin_Disabled;

    QPainter painter(&m_face);
    oskaskin::drawNinePiece(painter, oskaskin::skinImage(skin), QSizeF(size()) * TwipsPerPixel);
    DrawCaption(painter);
    painter.end();
    // Schedules paintEvent, which copies the finished image to the screen.
    update();
}

void OskaButton::DrawCaption(QPainter& painter)
{
    const bool hasPicture = !m_picture.isNull();
    const bool hasCaption = !m_caption.isEmpty();
    // The mnemonic "&" is underlined only when the style asks for underlined shortcuts; otherwise
    // it is hidden. Either way it is not drawn as a character.
    const int flags =
        Qt::TextSingleLine |
        (style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic);
    const QFontMetricsF metrics(font());
    // The caption and the picture are measured in pixels and handed to the layout in twips. The
    // layout's positions are divided by 15 to get back to the painter's pixels.
    const QSizeF captionPixels = hasCaption ? metrics.size(flags, m_caption) : QSizeF();
    const QSizeF picturePixels = hasPicture ? m_picture.deviceIndependentSize() : QSizeF();

    const OskaButtonLayout layout = layoutOskaButton(QSizeF(size()) * TwipsPerPixel, captionPixels * TwipsPerPixel,
                                                     hasCaption, picturePixels * TwipsPerPixel, hasPicture, m_style);
    if (layout.drawPicture)
        painter.drawPixmap(layout.picture / TwipsPerPixel, m_picture);
    if (!layout.drawCaption)
        return;

    painter.setFont(font());
    const QPointF origin = layout.caption / TwipsPerPixel;
    auto drawAt = [&](const QPointF& topLeft, const QColor& colour) {
        painter.setPen(colour);
        painter.drawText(QRectF(topLeft, captionPixels), flags | Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                         m_caption);
    };
    // The enabled caption is drawn once. The disabled one is drawn twice: a white copy 18 twips
    // (1.2 pixels) down and right, then grey over it, so the white shows as an embossed edge.
    if (isEnabled()) {
        drawAt(origin, palette().color(QPalette::Active, QPalette::ButtonText));
    } else {
        drawAt(origin + QPointF(EmbossTwips, EmbossTwips) / TwipsPerPixel, QColor(255, 255, 255));
        drawAt(origin, QColor(128, 128, 128));
    }
}

QSize OskaButton::sizeHint() const
{
    const QSizeF text = QFontMetricsF(font()).size(Qt::TextSingleLine | Qt::TextShowMnemonic, m_caption);
    // Text size plus 16 by 8 pixels of padding, never below 75 x 25: a caption measuring 90 x 17
    // gives 106 x 25.
    return QSize(qMax(75, int(text.width()) + 16), qMax(25, int(text.height()) + 8));
}

bool OskaButton::isInside(const QPointF& twips) const
{
    // Bounds are inclusive, so a point exactly on the right or bottom edge, at width * 15 twips,
    // still counts as inside.
    return twips.x() >= 0 && twips.y() >= 0 && twips.x() <= width() * TwipsPerPixel &&
           twips.y() <= height() * TwipsPerPixel;
}

void OskaButton::updateAccessKeys()
{
    // Old grabs are released first; otherwise a changed caption or key would leave the previous
    // key still clicking the button.
    for (int id : std::as_const(m_shortcutIds))
        releaseShortcut(id);
    m_shortcutIds.clear();

    QList<QKeySequence> sequences;
    // A caption such as "&Save" gives Alt+S here. A Keys value of "S" then makes the same sequence
    // and is skipped, so only one shortcut is grabbed.
    const QKeySequence fromCaption = QKeySequence::mnemonic(m_caption);
    if (!fromCaption.isEmpty())
        sequences << fromCaption;
    if (!m_keys.isEmpty()) {
        const QKeySequence fromKeys(QStringLiteral("Alt+") + m_keys);
        if (!fromKeys.isEmpty() && !sequences.contains(fromKeys))
            sequences << fromKeys;
    }
    for (const QKeySequence& sequence : std::as_const(sequences))
        m_shortcutIds << grabShortcut(sequence);
}

bool OskaButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        // Every shortcut event is consumed here, whether or not it is one of this button's grabs
        // and whether or not the button is enabled, so the base class never handles one.
        if (m_shortcutIds.contains(static_cast<QShortcutEvent*>(event)->shortcutId()) && isEnabled())
            Q_EMIT Click();
        return true;
    }
    return QWidget::event(event);
}

void OskaButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The image carries the device pixel ratio, so drawing it at the origin fills the widget
    // exactly.
    painter.drawImage(QPoint(0, 0), m_face);
}

void OskaButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UserControl_Resize();
}

void OskaButton::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    PrintB(1);
}

void OskaButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    // Hover is cleared so the next move starts afresh; PrintB(1) then picks the normal or the
    // disabled skin.
    case QEvent::EnabledChange:
        m_hover = false;
        PrintB(1);
        break;
    case QEvent::FontChange:
        // sizeHint measures the caption in the font, so a new font changes the size the layout
        // should give.
        updateGeometry();
        PrintB(1);
        break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange: PrintB(1); break;
    default: break;
    }
}

void OskaButton::mousePressEvent(QMouseEvent* event)
{
    const QPointF twips = toTwips(event->position());
    // MouseDown is emitted for every button before the button changes its own state.
    Q_EMIT MouseDown(vbButton(event->button()), vbShift(event->modifiers()), float(twips.x()), float(twips.y()));
    // Only the left button presses the face. Any other press clears m_leftPress, so left down,
    // right down, then left up inside gives MouseUp but no Click.
    if (event->button() == Qt::LeftButton) {
        PrintB(3);
        m_leftPress = true;
        setDown(true);
    } else {
        m_leftPress = false;
    }
}

void OskaButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF twips = toTwips(event->position());
    Q_EMIT MouseMove(vbButtons(event->buttons()), vbShift(event->modifiers()), float(twips.x()), float(twips.y()));
    // Outside the face the normal skin is redrawn on every move, which also drops a pressed look
    // while a drag is outside.
    if (!isInside(twips)) {
        PrintB(1);
        m_hover = false;
        return;
    }
    // The hover skin is drawn only on entry. Moving inside after a press therefore keeps the
    // pressed skin until the pointer leaves and comes back, when hover is drawn.
    if (!m_hover) {
        PrintB(2);
        m_hover = true;
    }
}

void OskaButton::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF twips = toTwips(event->position());
    // The down state ends on a left release wherever the pointer is, so isDown never stays set
    // after a drag off the face.
    if (event->button() == Qt::LeftButton)
        setDown(false);
    if (!isInside(twips)) {
        // The pointer left while the button was held: the release belongs to whatever is under it.
        m_hover = false;
        PrintB(1);
        return;
    }
    // MouseUp and Click are sent only for a release inside the face; a left press must have
    // started the gesture for Click.
    Q_EMIT MouseUp(vbButton(event->button()), vbShift(event->modifiers()), float(twips.x()), float(twips.y()));
    m_hover = false;
    PrintB(1);
    if (event->button() == Qt::LeftButton && m_leftPress)
        Q_EMIT Click();
}

void OskaButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Only a lit face is redrawn; leaving after the pointer was already found outside changes
    // nothing.
    if (m_hover) {
        m_hover = false;
        PrintB(1);
    }
}

void OskaButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return and Enter click at once, with no pressed look; click() drops it when disabled.
        click();
        return;
    }
    // Space works as on any push button: down while held, the click on its release.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        // Auto-repeat presses are ignored, so holding the space bar sets the down state and
        // pressed skin once.
        if (!event->isAutoRepeat()) {
            setDown(true);
            PrintB(3);
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void OskaButton::keyReleaseEvent(QKeyEvent* event)
{
    // Checking m_down means a space release whose press went to another widget does not click this
    // one.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_down) {
        setDown(false);
        PrintB(1);
        click();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

} // namespace controls
