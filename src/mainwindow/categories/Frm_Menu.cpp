/*
 * Builds the popup menu from child widgets. Each AddMenuItem appends an entry to PopupMenuModel,
 * creates a label and a picture (or two separator lines) at the model's top for that slot, and
 * resizes the window to the model's height and the widest caption. The model holds the lit slot;
 * mouse events from the labels and pictures, and the arrow keys, change it, and showHighlight
 * redraws the colours and the highlight box from it. Choosing hides the menu, emits itemChosen
 * with the key, then closes it, which deletes the window.
 */
#include "mainwindow/categories/Frm_Menu.h"

#include "mainwindow/categories/DialogGeometry.h"
#include "mainwindow/categories/PopupMenuAccessible.h"

#include <QAccessible>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace mainwindow {

namespace {

// The menu's own colours: a pale green back, a green strip, dark red captions.
const QColor kBack(0xC4, 0xE6, 0xD5);
const QColor kStrip(0x81, 0xC6, 0x79);
const QColor kLabel(0xC0, 0x00, 0x00);
const QColor kLabelHighlighted(0xC0, 0xFF, 0xC0);
const QColor kBoxBorder(0x00, 0x00, 0xC0);
const QColor kBoxFill(0x92, 0x97, 0xD3);
const QColor kEdge(0x61, 0x5C, 0x5C);
const QColor kSeparator(0xC0, 0xC0, 0xC0);

// Sets the caption colour for the active and inactive states; disabled captions get grey so they
// still look disabled under the menu's own palette.
void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    label->setPalette(palette);
}

} // namespace

QPixmap menuPicture(int index)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    // Only pictures 1 to 5 are drawn; any other index yields an empty transparent 16-pixel square.
    if (index < 1 || index > 5)
        return pixmap;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const bool isDocument = index == 2;
    const bool isDelete = index == 4 || index == 5;
    // For example, 5 draws the smaller, lighter folder with a red cross, and 1 the full folder
    // with a green plus.
    const bool isSmall = index == 3 || index == 5;
    // A folder (a big class), a small folder (a small class) or a page (a document), with a plus or a cross.
    p.setPen(QPen(QColor(0x6B, 0x4A, 0x2A), 1));
    if (isDocument) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 1.5, 9, 12));
        p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
        for (int y = 4; y <= 10; y += 2)
            p.drawLine(QPointF(4.5, y + 0.5), QPointF(9.5, y + 0.5));
    } else {
        p.setBrush(isSmall ? QColor(0xF2, 0xC9, 0x4C) : QColor(0xE0, 0xA8, 0x30));
        const QRectF body = isSmall ? QRectF(2.5, 5.5, 8, 6) : QRectF(0.5, 3.5, 11, 9);
        p.drawRect(body);
        p.drawRect(QRectF(body.left(), body.top() - 2, body.width() / 2, 2));
    }
    p.setPen(QPen(isDelete ? QColor(0xC0, 0x20, 0x20) : QColor(0x20, 0x90, 0x20), 2));
    if (isDelete) {
        p.drawLine(QPointF(10, 9), QPointF(15, 14));
        p.drawLine(QPointF(15, 9), QPointF(10, 14));
    } else {
        p.drawLine(QPointF(12.5, 8), QPointF(12.5, 15));
        p.drawLine(QPointF(9, 11.5), QPointF(16, 11.5));
    }
    return pixmap;
}

Frm_Menu::Frm_Menu(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("Frm_Menu"));
    PopupMenuAccessible::install();
    // Closing deletes the window, so each menu lives for a single showing.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBack);
    setPalette(palette);
    // The empty menu is as tall as the model's first item top; each added item grows it.
    setFixedSize(twipsSize(PopupMenuModel::Width, PopupMenuModel::FirstTop));
    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("Sha_MenuBorder"));
    m_box->setStyleSheet(QStringLiteral("QFrame#Sha_MenuBorder { background: %1; border: 1px solid %2; }")
                             .arg(kBoxFill.name(), kBoxBorder.name()));
    // The highlight box stays hidden until an item is first lit.
    m_box->hide();
}

void Frm_Menu::AddMenuItem(const QString& key, const QString& caption, int picture, bool enabled,
                           const QString& tooltip)
{
    const PopupEntry entry{key, caption, picture, enabled, tooltip};
    m_model.addEntry(entry);
    // lastSlot is the slot just added; labels and pictures are stored at slot minus FirstSlot,
    // with nulls for separators so both lists stay aligned with the slots.
    const int slot = m_model.lastSlot();
    const int top = m_model.topOf(slot);
    if (entry.isSeparator()) {
        // Two lines: white over grey.
        auto* grey = new QFrame(this);
        grey->setObjectName(QStringLiteral("LineCompart2_%1").arg(slot));
        grey->setGeometry(twipsRect(400, top, 1450, 15));
        m_lines.append(grey);
        grey->setStyleSheet(QStringLiteral("background: %1;").arg(kSeparator.name()));
        auto* white = new QFrame(this);
        white->setObjectName(QStringLiteral("LineCompart1_%1").arg(slot));
        white->setGeometry(twipsRect(420, top + 15, 1410, 15));
        m_lines.append(white);
        white->setStyleSheet(QStringLiteral("background: white;"));
        m_labels.append(nullptr);
        m_pictures.append(nullptr);
    } else {
        auto* label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("Lab_Menu_%1").arg(slot));
        label->setGeometry(twipsRect(450, top, 1440, 240));
        // Captions wider than the label's 1440 twips widen the menu rather than being cut.
        m_labelWidth = std::max(m_labelWidth, label->sizeHint().width());
        // Every label is at least as wide as the widest caption, so the highlight box, sized from
        // the label, has one width for every item.
        label->resize(std::max(label->width(), m_labelWidth), label->height());
        label->setEnabled(enabled);
        label->setToolTip(tooltip);
        setTextColour(label, kLabel);
        // Both the label and the picture report their mouse events to eventFilter, which maps them
        // back to this slot.
        label->installEventFilter(this);
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("Img_Menu_%1").arg(slot));
        // The picture rests 20 twips above the label's top, the place showHighlight returns it to.
        image->setGeometry(twipsRect(60, top - 20, 240, 240));
        if (picture > 0)
            image->setPixmap(menuPicture(picture));
        image->setEnabled(enabled);
        image->setToolTip(tooltip);
        image->installEventFilter(this);
        m_labels.append(label);
        m_pictures.append(image);
    }
    // A new wide caption widens every earlier label too.
    for (QLabel* label : m_labels) {
        if (label)
            label->resize(std::max(label->width(), m_labelWidth), label->height());
    }
    for (QFrame* line : m_lines)
        line->resize(base::twipsToPixels(widthTwips() - 420 - 45), line->height());
    setFixedSize(twipsSize(widthTwips(), m_model.height()));
}

int Frm_Menu::widthTwips() const
{
    // The widest caption in twips plus its 450-twip left place and 120 twips of margin; a
    // 100-pixel caption gives 450 + 1500 + 120 = 2070 twips, wider than the 1875 default.
    return std::max(PopupMenuModel::Width, 450 + base::pixelsToTwips(m_labelWidth) + 120);
}

QLabel* Frm_Menu::itemLabel(int slot) const
{
    // Slots outside the model's entries give null, and so does a separator's slot, whose place in
    // the list holds null.
    return m_model.isEntrySlot(slot) ? m_labels.at(slot - PopupMenuModel::FirstSlot) : nullptr;
}

void Frm_Menu::popupAt(const QPoint& cursor, const QRect& screen)
{
    // The size goes in twips, as the model counts it.
    move(popupPosition(cursor, QSize(widthTwips(), m_model.height()), screen));
    show();
    // Activating and focusing the window lets the arrow keys, Enter and Esc reach keyPressEvent.
    activateWindow();
    setFocus();
    // Screen readers learn that the menu opened; hideEvent sends the matching end event.
    QAccessibleEvent opened(this, QAccessible::PopupMenuStart);
    QAccessible::updateAccessibility(&opened);
}

void Frm_Menu::highlightFirstItem()
{
    highlight(PopupMenuModel::FirstSlot);
}

void Frm_Menu::hideEvent(QHideEvent* event)
{
    QAccessibleEvent closed(this, QAccessible::PopupMenuEnd);
    QAccessible::updateAccessibility(&closed);
    QWidget::hideEvent(event);
}

void Frm_Menu::highlight(int slot)
{
    // Mouse moves over the lit item repeat the same slot; returning early spares a redraw for each
    // of them.
    if (slot == m_model.current())
        return;
    m_model.highlight(slot);
    showHighlight();
}

void Frm_Menu::showHighlight()
{
    // Every caption goes back to the plain colour and every picture to 20 twips above its label
    // before the lit item is drawn.
    for (int i = 0; i < m_labels.size(); ++i) {
        if (!m_labels[i])
            continue;
        setTextColour(m_labels[i], kLabel);
        m_pictures[i]->move(m_pictures[i]->x(), m_labels[i]->y() - base::twipsToPixels(20));
    }
    const std::optional<int> boxSlot = m_model.boxSlot();
    QLabel* label = itemLabel(m_model.current());
    if (!boxSlot || !label)
        return; // a separator: the box stays where it was and no label is lit
    setTextColour(label, kLabelHighlighted);
    // A screen reader reads the lit item as the keyboard moves.
    if (QAccessible::isActive()) {
        if (QAccessibleInterface* item = PopupMenuAccessible::itemOf(this, m_model.current())) {
            QAccessibleEvent focus(item, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
    // The box starts 55 twips left of the captions and 80 twips above the slot's top, is as wide
    // as the label and 320 twips tall.
    const QRect box = twipsRect(450 - 55, m_model.topOf(*boxSlot) - 80, base::pixelsToTwips(label->width()), 240 + 80);
    m_box->setGeometry(box);
    m_box->show();
    // Lowered beneath the labels and pictures so they stay visible on top of it.
    m_box->lower();
    QLabel* picture = m_pictures.at(*boxSlot - PopupMenuModel::FirstSlot);
    // The lit item's picture drops to 40 twips below the box's top, inside it.
    picture->move(picture->x(), box.top() + base::twipsToPixels(40));
}

void Frm_Menu::choose(int slot)
{
    QLabel* label = itemLabel(slot);
    // A disabled item or a separator yields an empty key, so nothing is emitted.
    const QString key = label && label->isEnabled() ? m_model.entry(slot).key : QString();
    // The menu is already hidden while the itemChosen handlers run; close afterwards deletes it
    // through WA_DeleteOnClose.
    hide();
    if (!key.isEmpty())
        Q_EMIT itemChosen(key);
    close();
}

bool Frm_Menu::eventFilter(QObject* watched, QEvent* event)
{
    // The watched object is a label or a picture; its place in either list gives the slot.
    const int index = static_cast<int>(m_labels.indexOf(static_cast<QLabel*>(watched)));
    const int pictureIndex = static_cast<int>(m_pictures.indexOf(static_cast<QLabel*>(watched)));
    const int slot = (index >= 0 ? index : pictureIndex) + PopupMenuModel::FirstSlot;
    if (index < 0 && pictureIndex < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove: highlight(slot); break;
    case QEvent::MouseButtonRelease:
        // Only a release on an enabled label chooses; a release on a picture or on a disabled
        // label leaves the item lit.
        if (index >= 0 && m_labels[index]->isEnabled()) {
            choose(slot);
            return true;
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void Frm_Menu::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // When the model gives no key, the menu still closes without emitting.
        const std::optional<QString> key = m_model.enterKey();
        hide();
        if (key)
            Q_EMIT itemChosen(*key);
        close();
        return;
    }
    case Qt::Key_Escape: close(); return;
    case Qt::Key_Up:
        // The model moves the lit slot itself, so the redraw is called directly rather than
        // through highlight.
        m_model.keyUp();
        showHighlight();
        return;
    case Qt::Key_Down:
        m_model.keyDown();
        showHighlight();
        return;
    default: QWidget::keyPressEvent(event);
    }
}

void Frm_Menu::paintEvent(QPaintEvent* event)
{
    // The pale back is already filled through the auto-filled palette; only the strip and the
    // edges are drawn over it.
    QWidget::paintEvent(event);
    QPainter p(this);
    // The strip along the left edge, then the right and bottom edge lines.
    p.fillRect(QRect(0, 0, base::twipsToPixels(375), height()), kStrip);
    p.setPen(Qt::white);
    p.drawRect(QRect(0, 0, base::twipsToPixels(375) - 1, height() - 1));
    p.drawLine(0, 0, width(), 0);
    // A 2-pixel darker line runs along the right and bottom edges.
    p.setPen(QPen(kEdge, 2));
    p.drawLine(width() - 1, 0, width() - 1, height());
    p.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace mainwindow
