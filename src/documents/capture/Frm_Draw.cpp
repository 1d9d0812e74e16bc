#include "documents/capture/Frm_Draw.h"
#include "documents/capture/PadView.h"
#include "documents/capture/core/ClipboardPicture.h"

#include "app/core/LanguageStrings.h"
#include "controls/DialogProvider.h"
#include "controls/LabelButton.h"
#include "controls/WindowAccessible.h"
#include "platform/base/Twips.h"
#include "platform/pictures/PictureCheck.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include <algorithm>

namespace documents {

namespace {

using base::twipsToPixels;

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// Room around a button's text; the style's own size hint would make every button at least 80 pixels wide.
constexpr int ButtonPadding = 16;
// Between the pen label's text and the swatch.
constexpr int SwatchGap = 4;

// The control's rectangle, widened when the caption (longer in one language than the other) needs more.
QRect fitted(QPushButton* button, const QRect& base)
{
    const int needed = button->fontMetrics().horizontalAdvance(button->text()) + ButtonPadding;
    return QRect(base.topLeft(), QSize(std::max(base.width(), needed), base.height()));
}

QRect fitted(QLabel* label, const QRect& base)
{
    return QRect(base.topLeft(), base.size().expandedTo(label->sizeHint()));
}

const QRect ClearRect = twipsRect(0, 0, 735, 495);
const QRect PenLabelRect = twipsRect(840, 120, 900, 180);
const QRect SwatchRect = twipsRect(1680, 120, 735, 255);
const QRect PasteRect = twipsRect(3600, 0, 1335, 495);
const QRect CopyRect = twipsRect(4920, 0, 1335, 495);
const QRect PadRect = twipsRect(0, 480, 6495, 3735);
const int PasteGap = twipsToPixels(10);

} // namespace

Frm_Draw::Frm_Draw(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , m_clear(new QPushButton(this))
    , m_penLabel(new QLabel(this))
    , m_swatch(new QLabel(this))
    , m_paste(new QPushButton(this))
    , m_copy(new QPushButton(this))
    , m_pad(new PadView(this))
{
    setObjectName(QStringLiteral("Frm_Draw"));
    m_clear->setObjectName(QStringLiteral("cmdClear"));
    m_penLabel->setObjectName(QStringLiteral("Lab_pen_color"));
    m_swatch->setObjectName(QStringLiteral("Lab_Color"));
    m_paste->setObjectName(QStringLiteral("cmdPaste"));
    m_copy->setObjectName(QStringLiteral("cmdCopy"));
    m_pad->setObjectName(QStringLiteral("Picture1"));

    m_swatch->setAutoFillBackground(true);
    m_swatch->setFrameShape(QFrame::Box);
    m_swatch->setCursor(Qt::PointingHandCursor);
    m_swatch->installEventFilter(this);
    controls::markAsButton(m_swatch, [this] { choosePenColor(); });
    // The swatch is named by the caption beside it.
    m_penLabel->setBuddy(m_swatch);
    controls::markAsWindow(this);

    connect(m_clear, &QPushButton::clicked, this, &Frm_Draw::clearPad);
    connect(m_paste, &QPushButton::clicked, this, &Frm_Draw::loadFromClipboard);
    connect(m_copy, &QPushButton::clicked, this, &Frm_Draw::copyToClipboard);
    connect(&app::LanguageStrings::instance(), &app::LanguageStrings::languageChanged, this, &Frm_Draw::Load_Lang);
    // The pad may run without a window manager's frame: the keyboard closes it too.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    setPenColor(palette().color(QPalette::WindowText));
    m_pad->setGeometry(PadRect);
    resize(PadRect.width(), PadRect.bottom() + 1);
    Load_Lang();
    clearPad();
}

void Frm_Draw::Load_Lang()
{
    setWindowTitle(app::LS(Str::Cap_Frm_Draw));
    // Each control's caption is the entry named after the form and the control.
    const auto caption = [](const QObject* control) {
        return app::LSByName(QString(QStringLiteral("Cap_Frm_Draw_") + control->objectName()));
    };
    for (QPushButton* button : {m_clear, m_paste, m_copy})
        button->setText(caption(button));
    m_penLabel->setText(caption(m_penLabel));
    m_swatch->setToolTip(app::LS(Str::Tip_Frm_Draw_Lab_Color));
    placeControls();
    update();
}

QColor Frm_Draw::penColor() const
{
    return m_pad->canvas().penColor();
}

void Frm_Draw::setPenColor(const QColor& colour)
{
    m_pad->canvas().setPenColor(colour);
    QPalette swatch = m_swatch->palette();
    swatch.setColor(QPalette::Window, colour);
    m_swatch->setPalette(swatch);
}

void Frm_Draw::clearPad()
{
    m_pad->canvas().clear(m_pad->size());
    m_pad->update();
}

void Frm_Draw::copyToClipboard()
{
    const QImage picture = m_pad->canvas().crop();
    if (picture.isNull())
        return;
    // Only the picture: text left on the clipboard would be pasted in its place.
    QGuiApplication::clipboard()->setMimeData(clipboardPicture(picture).release());
}

void Frm_Draw::loadFromClipboard()
{
    // The platform decodes another program's picture from the bytes it offers: they are checked first.
    if (const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
        offered && !pictures::PictureCheck::checkOffered(*offered))
        return;
    m_pad->canvas().load(QGuiApplication::clipboard()->image(), m_pad->size());
    m_pad->update();
}

void Frm_Draw::choosePenColor()
{
    // The provider cannot preselect a colour; offering the current one first keeps it a click away.
    const std::optional<QColor> chosen = controls::dialogProvider().chooseColor(this, {penColor()});
    if (chosen && *chosen != penColor())
        setPenColor(*chosen);
}

void Frm_Draw::placeControls()
{
    const int innerWidth = width();
    const int innerHeight = height();
    m_clear->setGeometry(fitted(m_clear, ClearRect));
    const QRect penLabel = fitted(m_penLabel, PenLabelRect);
    m_penLabel->setGeometry(penLabel);
    // The label's rectangle overlaps the swatch; only a text that would run under it moves the swatch.
    const int textRight = penLabel.left() + m_penLabel->sizeHint().width() + SwatchGap;
    m_swatch->setGeometry(SwatchRect.translated(std::max(0, textRight - SwatchRect.left()), 0));

    QRect copy = fitted(m_copy, CopyRect);
    copy.moveRight(innerWidth - 1);
    m_copy->setGeometry(copy);
    QRect paste = fitted(m_paste, PasteRect);
    paste.moveRight(copy.left() - 1 - PasteGap);
    m_paste->setGeometry(paste);

    m_pad->setGeometry(PadRect.left(), PadRect.top(), std::max(0, innerWidth - PadRect.left()),
                       std::max(0, innerHeight - PadRect.top()));
}

void Frm_Draw::resizeEvent(QResizeEvent* event)
{
    placeControls();
    QWidget::resizeEvent(event);
}

void Frm_Draw::showEvent(QShowEvent* event)
{
    if (!m_centred) {
        m_centred = true;
        if (QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(event);
    // Without a window manager nothing gives the new pad the keyboard.
    activateWindow();
}

bool Frm_Draw::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_swatch && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_swatch->rect().contains(mouse->position().toPoint())) {
            choosePenColor();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace documents
