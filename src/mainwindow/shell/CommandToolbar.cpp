/*
 * Builds a green frame holding a toolbar with one button per toolbarButtons() entry, a fold label
 * and two vertical marks, placed by positions in twips converted to pixels. A button click emits
 * buttonClicked with the button's key, and a left click on the fold label emits foldClicked. A
 * left-button drag moves the frame within its parent and emits dropped when the button is let go.
 * setCollapsed switches the fold glyph, hides the toolbar and moves the label and the right mark
 * to their narrow positions.
 */
#include "mainwindow/shell/CommandToolbar.h"

#include "app/core/LanguageStrings.h"
#include "controls/LabelButton.h"
#include "mainwindow/core/Captions.h"
#include "mainwindow/core/Commands.h"
#include "platform/base/Twips.h"
#include "ribbon/ImageList.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolBar>

namespace mainwindow {

namespace {

// The frame's green, &H0079C681 with red in the low byte.
const QColor FrameColour(0x81, 0xC6, 0x79);
// Left edges and top in twips; px converts them when the children are placed.
constexpr int FoldLeftExpanded = 9600;
constexpr int FoldLeftCollapsed = 130;
constexpr int FoldTop = 210;
constexpr int ShapeLeftExpanded = 9600;
constexpr int ShapeLeftCollapsed = 120;

int px(int twips)
{
    return base::twipsToPixels(twips);
}

} // namespace

CommandToolbar::CommandToolbar(QWidget* parent)
    : QFrame(parent)
    , m_toolbar(new QToolBar(this))
    , m_fold(new QLabel(QStringLiteral("<"), this))
    , m_shapeLeft(new QFrame(this))
    , m_shapeRight(new QFrame(this))
{
    setObjectName(QStringLiteral("Fra_ToolCommand"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, FrameColour);
    setPalette(palette);
    // The move cursor shows over the frame, and the toolbar gets the arrow back for its buttons.
    setCursor(Qt::SizeAllCursor);

    m_toolbar->setObjectName(QStringLiteral("Tlb_Command"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setCursor(Qt::ArrowCursor);
    // Ten captioned buttons in a frame 38 pixels high: the captions go under the pictures, a little smaller.
    m_toolbar->setStyleSheet(QStringLiteral("QToolBar { background: transparent; border: none; spacing: 0px; }"
                                            "QToolButton { padding: 0px 2px; margin: 0px; }"));
    QFont small = m_toolbar->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_toolbar->setFont(small);
    const ribbon::ImageList pictures = ribbon::hostImageList();
    for (const ToolbarButtonDef& def : toolbarButtons()) {
        // Each button first shows its key as text, until applyCaptions sets the caption from the
        // string table.
        QAction* action = m_toolbar->addAction(def.key);
        action->setObjectName(QStringLiteral("Tlb_Command_") + def.key);
        // A picture missing from the image list leaves the button without an icon.
        if (const std::optional<QImage> picture = pictures.picture(def.picture))
            action->setIcon(QPixmap::fromImage(*picture));
        const QString key = def.key;
        connect(action, &QAction::triggered, this, [this, key] { Q_EMIT buttonClicked(key); });
        m_buttons.insert(def.key, action);
    }

    m_fold->setObjectName(QStringLiteral("Lbl_HideToolCommand"));
    m_fold->setCursor(Qt::PointingHandCursor);
    // Clicks on the label are handled in eventFilter below.
    m_fold->installEventFilter(this);
    controls::markAsButton(m_fold);
    for (QFrame* shape : {m_shapeLeft, m_shapeRight}) {
        shape->setFrameShape(QFrame::VLine);
        shape->setFrameShadow(QFrame::Sunken);
    }
    m_shapeLeft->setObjectName(QStringLiteral("Shape2_0"));
    m_shapeRight->setObjectName(QStringLiteral("Shape2_1"));
    // Starts at 9765 by 570 twips; placeChildren lays the children out for that size.
    resize(px(9765), px(570));
    placeChildren();
}

QStringList CommandToolbar::keys() const
{
    QStringList keys;
    for (const ToolbarButtonDef& def : toolbarButtons())
        keys << def.key;
    return keys;
}

void CommandToolbar::applyCaptions()
{
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const QString text = app::LSByName(toolbarField(it.key()));
        it.value()->setText(text);
        it.value()->setToolTip(text);
    }
    setToolTip(app::LS(Str::Tip_Frm_Main_Fra_ToolCommand));
    m_toolbar->setAccessibleName(app::LS(Str::Str_ToolCommands));
    m_fold->setToolTip(app::LS(m_collapsed ? Str::Str_ShowToolButtons : Str::Str_HideToolButtons));
    m_fold->setAccessibleName(m_fold->toolTip());
}

void CommandToolbar::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    m_fold->setText(collapsed ? QStringLiteral(">") : QStringLiteral("<"));
    m_fold->setToolTip(app::LS(collapsed ? Str::Str_ShowToolButtons : Str::Str_HideToolButtons));
    m_fold->setAccessibleName(m_fold->toolTip());
    m_toolbar->setVisible(!collapsed);
    placeChildren();
}

void CommandToolbar::placeChildren()
{
    const int foldLeft = m_collapsed ? FoldLeftCollapsed : FoldLeftExpanded;
    const int shapeLeft = m_collapsed ? ShapeLeftCollapsed : ShapeLeftExpanded;
    // Both marks are 4 pixels wide and stop 2 pixels from the top and the bottom; the right mark
    // is centred on shapeLeft.
    m_shapeLeft->setGeometry(0, 2, 4, height() - 4);
    m_shapeRight->setGeometry(px(shapeLeft) - 2, 2, 4, height() - 4);
    // The label is 16 pixels high, its top 6 pixels above FoldTop.
    m_fold->setGeometry(px(foldLeft), px(FoldTop) - 6, px(240) - 4, 16);
    // The toolbar starts at 6 pixels and is px(shapeLeft) - 8 wide, so it ends at px(shapeLeft) -
    // 2, the right mark's left edge.
    m_toolbar->setGeometry(6, 0, px(shapeLeft) - 8, height());
}

void CommandToolbar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    placeChildren();
}

bool CommandToolbar::eventFilter(QObject* watched, QEvent* event)
{
    // Each release on the label is consumed, and the signal comes only for the left button
    // released inside the label, so moving off the label before letting go gives no click.
    if (watched == m_fold && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_fold->rect().contains(mouse->position().toPoint()))
            Q_EMIT foldClicked();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void CommandToolbar::mousePressEvent(QMouseEvent* event)
{
    // Only the left button starts a drag; the grab point is kept in the frame's own coordinates.
    if (event->button() == Qt::LeftButton)
        m_grab = event->position().toPoint();
    QFrame::mousePressEvent(event);
}

void CommandToolbar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_grab && parentWidget())
        move(parentWidget()->mapFromGlobal(event->globalPosition().toPoint()) - *m_grab);
    QFrame::mouseMoveEvent(event);
}

void CommandToolbar::mouseReleaseEvent(QMouseEvent* event)
{
    // dropped is emitted only at the end of a drag that began with the left button.
    if (m_grab && event->button() == Qt::LeftButton) {
        m_grab.reset();
        Q_EMIT dropped(pos());
    }
    QFrame::mouseReleaseEvent(event);
}

} // namespace mainwindow
