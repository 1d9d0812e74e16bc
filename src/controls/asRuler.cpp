/*
 * Draws the ruler. redrawScale takes the ticks from rulerScale, which are in twips, turns them
 * into pixels at 15 twips each and paints them into the cached image m_scale at the screen's pixel
 * ratio. paintEvent copies that cache and inverts a one-pixel strip at the marker. A change of
 * mode, orientation, colour or size redraws the cache, which hides the marker; the colour setters
 * bring it back. A right-button release opens the unit menu, whose items call setRulerMode.
 */
#include "controls/asRuler.h"

#include "controls/asRulerScale.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace controls {

namespace {

constexpr float TwipsPerPixel = 15.0f;

int toPixel(float twips)
{
    // Rounds to the nearest pixel: 570 twips, one centimetre unit, gives 38.
    return qRound(twips / TwipsPerPixel);
}

} // namespace

asRuler::asRuler(QWidget* parent)
    : QWidget(parent)
    , m_backColor(palette().color(QPalette::Light))
    , m_foreColor(palette().color(QPalette::ButtonText))
{
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_menu = new QMenu(QStringLiteral("Kontext"), this);
    m_menu->setObjectName(QStringLiteral("mnuMenu"));
    const char* const captions[] = {"Centimeter", "Inch", "Pixel * 100", "Twip * 1000"};
    // The captions follow the Mode values, so an item's index is the mode it sets and the one
    // checkModeItem ticks.
    for (int index = 0; index < 4; ++index) {
        QAction* item = m_menu->addAction(QString::fromLatin1(captions[index]));
        item->setObjectName(QStringLiteral("mnuMode_%1").arg(index));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, index] { setRulerMode(index); });
    }
    connect(m_menu, &QMenu::aboutToShow, this, &asRuler::checkModeItem);
    redrawScale();
}

void asRuler::setRulerMode(int mode)
{
    const int length = rulerUnitLength(mode);
    // An unknown mode gives length 0, which leaves both the mode and the scale as they were.
    if (length <= 0)
        return;
    m_rulerMode = mode;
    m_unitLength = length;
    redrawScale();
}

void asRuler::setOrientation(int orientation)
{
    m_orientation = orientation;
    updateGeometry();
    redrawScale();
}

void asRuler::setBackColor(const QColor& colour)
{
    m_backColor = colour;
    // redrawScale clears the marker flag. The line exists only in paintEvent, so restoring the
    // flag keeps it shown in the new colours.
    const bool hadMarker = m_hasMarker;
    redrawScale();
    m_hasMarker = hadMarker;
}

void asRuler::setForeColor(const QColor& colour)
{
    m_foreColor = colour;
    const bool hadMarker = m_hasMarker;
    redrawScale();
    m_hasMarker = hadMarker;
}

void asRuler::MouseMoved(float X)
{
    // The old strip is repainted from the cache first, which erases the previous line.
    if (m_hasMarker)
        update(markerRect(m_marker));
    m_marker = X;
    m_hasMarker = true;
    update(markerRect(m_marker));
}

QSize asRuler::sizeHint() const
{
    const int thickness = fontMetrics().height() + 4;
    return isHorizontal() ? QSize(200, thickness) : QSize(thickness, 200);
}

void asRuler::redrawScale()
{
    m_hasMarker = false;
    const qreal ratio = devicePixelRatioF();
    // expandedTo keeps the image at least one pixel before the widget has a size. Scaling by the
    // ratio keeps ticks sharp on high-density screens.
    m_scale = QImage(size().expandedTo(QSize(1, 1)) * ratio, QImage::Format_RGB32);
    m_scale.setDevicePixelRatio(ratio);
    m_scale.fill(m_backColor);
    QPainter painter(&m_scale);
    DrawScale(painter);
    painter.end();
    update();
}

void asRuler::DrawScale(QPainter& painter)
{
    const bool horizontal = isHorizontal();
    const float length = float(horizontal ? width() : height()) * TwipsPerPixel;
    const float thickness = float(horizontal ? height() : width()) * TwipsPerPixel;
    const int farEdge = horizontal ? height() : width();

    painter.setPen(QPen(m_foreColor, 0));
    painter.setFont(font());
    const int textHeight = painter.fontMetrics().height();
    for (const RulerTick& tick : rulerScale(m_unitLength, length, thickness)) {
        const int along = toPixel(tick.position);
        // Ticks grow from the far edge and are at least one pixel long. On a 20-pixel ruler (300
        // twips), a minor tick of 37.5 twips rounds to 3 pixels and starts at 17; a half tick is
        // 10 pixels.
        const int from = farEdge - qMax(1, toPixel(tick.length));
        if (horizontal)
            painter.drawLine(along, from, along, farEdge - 1);
        else
            painter.drawLine(from, along, farEdge - 1, along);
        if (tick.number > 0) {
            const QString digits = QString::number(tick.number);
            // Right of a horizontal line, below a vertical one; one pixel clear of the line.
            const QRect box =
                horizontal ? QRect(along + 1, 0, 1000, textHeight) : QRect(0, along + 1, 1000, textHeight);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, digits);
        }
    }
}

QRect asRuler::markerRect(float position) const
{
    const int at = toPixel(position);
    return isHorizontal() ? QRect(at, 0, 1, height()) : QRect(0, at, width(), 1);
}

void asRuler::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The cache is in device pixels, so the source rectangle is the event's logical rectangle
    // times the ratio.
    painter.drawImage(event->rect(), m_scale,
                      QRectF(QRectF(event->rect()).topLeft() * m_scale.devicePixelRatio(),
                             QSizeF(event->rect().size()) * m_scale.devicePixelRatio()));
    if (!m_hasMarker)
        return;
    // The line inverts what lies under it, so it stays visible on ticks and numbers alike.
    const QRect line = markerRect(m_marker).intersected(rect());
    if (line.isEmpty())
        return;
    const qreal ratio = m_scale.devicePixelRatio();
    // Copying from the cache rather than inverting the screen in place means a repaint never
    // inverts an already inverted line.
    QImage strip = m_scale.copy(QRect((QPointF(line.topLeft()) * ratio).toPoint(), line.size() * ratio));
    strip.invertPixels(QImage::InvertRgb);
    strip.setDevicePixelRatio(ratio);
    painter.drawImage(line.topLeft(), strip);
}

void asRuler::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A hidden widget gets a repeated resize event on every grab; only a new size clears the line.
    if (m_scale.size() != event->size() * devicePixelRatioF())
        redrawScale();
}

void asRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        m_menu->popup(event->globalPosition().toPoint());
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void asRuler::contextMenuEvent(QContextMenuEvent* event)
{
    // The unit menu opens on the right button's release, not on the press.
    event->accept();
}

// Runs on aboutToShow, so the ticked item also matches a mode set through the property.
void asRuler::checkModeItem()
{
    const QList<QAction*> items = m_menu->actions();
    for (int index = 0; index < items.size(); ++index)
        items[index]->setChecked(index == m_rulerMode);
}

} // namespace controls
