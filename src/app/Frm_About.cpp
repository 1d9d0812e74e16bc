/*
 * A frameless, always-on-top tool window that serves both as the splash shown while loading and as
 * the welcome box. Controls are placed in twips. Each text is shrunk to fit its room when the
 * window is built, when the language changes and when the splash status is set. In splash mode a
 * timer walks one filled dot along a row of hollow ones while the window shows. In welcome mode
 * Escape or Enter closes it, and hiding it returns the keyboard to the window and widget that had
 * it before; clicks on three labels go through the event filter, and presses elsewhere drag the
 * window.
 */
#include "app/Frm_About.h"

#include "app/FormUnits.h"
#include "app/core/LanguageStrings.h"
#include "app/core/Startup.h"
#include "controls/BusyIndicatorAccessible.h"
#include "controls/LabelButton.h"
#include "controls/Prompter.h"
#include "controls/WindowAccessible.h"
#include "platform/download/BuildInfo.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QUrlQuery>
#include <QWindow>

namespace app {

namespace {

const QString kHollowDot = QStringLiteral("○");
const QString kFilledDot = QStringLiteral("●");
// Colours in the forms' number order, blue in the high byte, read through bgrColor.
const QColor kDotColour = bgrColor(0xEEA86F);
const QColor kRunningDotColour = bgrColor(0x00FF00);
// There is no desktop colour to borrow here; a fixed dark blue keeps the white name readable.
const QColor kBackground(0x3A, 0x6E, 0xA5);

// QLabel draws its text in the palette's WindowText colour.
void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QFont songFont(double points)
{
    QFont font;
    // The families are tried in order, so a desktop lacking the first still finds a font for the
    // glyphs.
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(points);
    return font;
}

// A small closed envelope, the mail link's picture.
QPixmap envelopePicture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body(1.5, 3.5, 13, 9);
    painter.setPen(QPen(QColor(0x70, 0x50, 0x20), 1));
    painter.setBrush(QColor(0xFF, 0xF4, 0xD0));
    painter.drawRect(body);
    QPainterPath flap;
    flap.moveTo(body.topLeft());
    // The flap runs from both top corners down to a point 5.5 px below the top, here (8, 9).
    flap.lineTo(body.center().x(), body.top() + 5.5);
    flap.lineTo(body.topRight());
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(flap);
    return picture;
}

} // namespace

Frm_About::Frm_About(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_tmrState(new QTimer(this))
{
    setObjectName(QStringLiteral("Frm_About"));
    // Closing deletes the form, so a closed splash or welcome box has to be created anew to be
    // shown again.
    setAttribute(Qt::WA_DeleteOnClose);
    // No frame shows the title; assistive technology names the window by it.
    setWindowTitle(AppTitle);
    controls::markAsWindow(this);
    // 3795 x 2835 twips, 253 x 189 pixels at 15 twips to the pixel.
    setFixedSize(twipsRect(0, 0, 3795, 2835).size());

    m_lblCaption = addLabel("Lbl_Caption", twipsPoint(690, 90), bgrColor(0xC00000));

    m_lblClose = addLabel("Lbl_Close", twipsPoint(3540, 45), bgrColor(0x0000C0));
    m_lblClose->setGeometry(twipsRect(3540, 45, 210, 210));
    m_lblClose->setAlignment(Qt::AlignCenter);
    m_lblClose->setFont(songFont(10.5));
    m_lblClose->setText(QStringLiteral("×"));
    m_lblClose->setCursor(Qt::PointingHandCursor);

    m_labName = addLabel("Lab_Name", twipsPoint(360, 720), Qt::white);
    QFont nameFont(QStringLiteral("Tahoma"));
    nameFont.setPointSizeF(42);
    nameFont.setBold(true);
    m_labName->setFont(nameFont);

    m_lblCopyright = addLabel("Lbl_Copyright", twipsPoint(90, 2130), bgrColor(0x00FF00));
    m_lblCopyright->setToolTip(siteUrl().toString());
    m_lblCopyright->setCursor(Qt::PointingHandCursor);

    m_imgEmail = addLabel("Img_Email", twipsPoint(3480, 2100), Qt::black);
    m_imgEmail->setGeometry(twipsRect(3480, 2100, 240, 240));
    m_imgEmail->setPixmap(envelopePicture());
    // The path of a mailto URL is the address alone, without the subject query.
    m_imgEmail->setToolTip(mailUrl().path());
    m_imgEmail->setCursor(Qt::PointingHandCursor);

    m_lblState1 = addLabel("Lbl_State1", twipsPoint(90, 2430), Qt::white);
    m_lblVer = addLabel("Lbl_Ver", twipsPoint(3120, 2430), bgrColor(0xC0C0C0));

    m_picture1 = new QWidget(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    // A 195-twip (13-pixel) strip along the bottom of the window, from 2640 twips down.
    m_picture1->setGeometry(twipsRect(0, 2640, 3795, 195));
    m_picture1->setAutoFillBackground(true);
    QPalette dotPanel = m_picture1->palette();
    dotPanel.setColor(QPalette::Window, bgrColor(0xD5E6C4));
    m_picture1->setPalette(dotPanel);
    for (int index = 0; index < DotCount; ++index) {
        auto* dot = new QLabel(kHollowDot, m_picture1);
        dot->setObjectName(QStringLiteral("Lbl_State_%1").arg(index));
        // Whole pixels, as the dots were laid out: 30, 180, 345, 495, ... twips.
        dot->setGeometry(twipsRect(30 + 155 * index, 30, 105, 105));
        dot->setAlignment(Qt::AlignCenter);
        dot->setFont(songFont(5.25));
        setTextColour(dot, kDotColour);
        m_dots.append(dot);
    }

    // Read out, the dots are one indicator that the program is busy, not 24 glyphs.
    controls::markAsBusyIndicator(m_picture1, m_lblState1);

    m_tmrState->setObjectName(QStringLiteral("Tmr_State"));
    // Every 10 ms the filled dot moves one place.
    m_tmrState->setInterval(10);
    connect(m_tmrState, &QTimer::timeout, this, &Frm_About::Tmr_State_Timer);

    // The filter swallows presses on these labels, so they never start a drag, and it acts on the
    // release.
    for (QLabel* clickable : {m_lblClose, m_lblCopyright, m_imgEmail})
        clickable->installEventFilter(this);
    // Keyboard and assistive activation reach the same actions as a click handled in eventFilter.
    controls::markAsButton(m_lblClose, [this] { close(); });
    controls::markAsLink(m_lblCopyright, [this] { openLink(siteUrl()); });
    controls::markAsLink(m_imgEmail, [this] { openLink(mailUrl()); });

    Load_Lang();
    // The welcome screen stays beside the main window, whose language may change meanwhile.
    connect(&LanguageStrings::instance(), &LanguageStrings::languageChanged, this, &Frm_About::Load_Lang);
    // The version is set after Load_Lang has fitted the other texts, so the labels are fitted
    // again with it.
    m_lblVer->setText(download::aboutVersionText(download::runningVersion()));
    fitTexts();
    // The name is not fitted; it takes the size of its own text.
    m_labName->setText(QStringLiteral("Ravelo"));
    m_labName->adjustSize();
}

QLabel* Frm_About::addLabel(const char* name, QPoint at, const QColor& colour)
{
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->move(at);
    setTextColour(label, colour);
    return label;
}

void Frm_About::Load_Lang()
{
    m_lblCaption->setText(LS(Str::Cap_Frm_About_Lbl_Caption));
    m_lblCopyright->setText(LS(Str::Cap_Frm_About_Lbl_Copyright));
    m_lblState1->setText(LS(Str::Cap_Frm_About_Lbl_State1));
    // The close label is named with the settings form's cancel caption.
    m_lblClose->setAccessibleName(LS(Str::Cap_Frm_Config_Cmd_Cancel));
    m_lblClose->setToolTip(LS(Str::Tip_Frm_About_Lbl_Close));
    fitTexts();
    update();
}

// Each label's width runs to the next element on its row, and its height runs down to the band,
// the separator or the dot strip below it. For example, the caption at 690 twips (46 px) beside
// the close label at 3540 twips (236 px) gets a width of 190 px; the band ends at 23 px and the
// caption starts at 6 px, so its height is 17 px.
void Frm_About::fitTexts()
{
    const int right = width() - base::twipsToPixels(45);
    const int band = base::twipsToPixels(345);
    const int separator = base::twipsToPixels(2370);
    const int dots = m_picture1->y();
    fitLabelToWidth(m_lblCaption, m_lblClose->x() - m_lblCaption->x(), band - m_lblCaption->y());
    fitLabelToWidth(m_lblCopyright, m_imgEmail->x() - m_lblCopyright->x(), separator - m_lblCopyright->y());
    fitLabelToWidth(m_lblState1, m_lblVer->x() - m_lblState1->x(), dots - m_lblState1->y());
    fitLabelToWidth(m_lblVer, right - m_lblVer->x(), dots - m_lblVer->y());
}

void Frm_About::showCentred()
{
    // Centred on the primary screen's available area; with no screen the window keeps its
    // position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
}

void Frm_About::showSplash()
{
    // Set before showing, so that showEvent starts the timer.
    m_dotsRun = true;
    controls::setBusyIndicatorRunning(m_picture1, true);
    showCentred();
    m_lblState1->setText(LS(Str::Msg_StatusLoading));
    fitTexts();
}

void Frm_About::showWelcome()
{
    // The window and widget that had the keyboard are recorded only on the first call in welcome
    // mode, so a repeated call does not record this window itself.
    if (!m_welcome) {
        m_welcome = true;
        m_windowBefore = QApplication::activeWindow();
        m_keysBefore = QApplication::focusWidget();
    }
    showCentred();
    raise();
    // A frameless window is not handed the keyboard by every window manager, and by none without one.
    activateWindow();
    m_lblClose->setFocus(Qt::ActiveWindowFocusReason);
}

void Frm_About::keyPressEvent(QKeyEvent* event)
{
    const bool closing =
        event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only in welcome mode and with no modifier other than the keypad one, so keypad Enter closes
    // too; any other key or combination is passed on.
    if (m_welcome && closing && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Frm_About::giveKeysBack()
{
    QWidget* window = m_windowBefore;
    // Nothing is handed back once that window is gone or hidden; focus returns only to a widget
    // that is still in it, visible and enabled.
    if (!window || !window->isVisible())
        return;
    // The window gets back the widget that had its keys; a window manager may hand the keyboard elsewhere
    // as this one goes, so the window asks for it.
    if (m_keysBefore && m_keysBefore->window() == window && m_keysBefore->isVisible() && m_keysBefore->isEnabled())
        m_keysBefore->setFocus(Qt::ActiveWindowFocusReason);
    window->activateWindow();
}

void Frm_About::Tmr_State_Timer()
{
    // At most one dot is filled: the first non-hollow dot found is set back to hollow before the
    // next dot is filled.
    for (QLabel* dot : std::as_const(m_dots)) {
        if (dot->text() != kHollowDot) {
            setTextColour(dot, kDotColour);
            dot->setText(kHollowDot);
            break;
        }
    }
    QLabel* running = m_dots.at(m_nextDot);
    setTextColour(running, kRunningDotColour);
    running->setText(kFilledDot);
    // Wraps to 0 after the last dot. For example, with dot 4 filled, the next tick clears it,
    // fills dot 5 and sets the index to 6.
    m_nextDot = (m_nextDot + 1) % DotCount;
}

QUrl Frm_About::siteUrl()
{
    return download::productSite();
}

QUrl Frm_About::mailUrl()
{
    QUrl url(QStringLiteral("mailto:ravelo@example.com"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("some advice about Ravelo"));
    url.setQuery(query);
    return url;
}

void Frm_About::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // After a hide, the animation restarts only in splash mode.
    if (m_dotsRun)
        m_tmrState->start();
}

void Frm_About::hideEvent(QHideEvent* event)
{
    // A hidden splash must not wake the program a hundred times a second.
    m_tmrState->stop();
    QWidget::hideEvent(event);
    // A spontaneous hide, such as the window system minimising the window, keeps welcome mode; a
    // hide from close or hide ends it and hands the keyboard back.
    if (m_welcome && !event->spontaneous()) {
        m_welcome = false;
        giveKeysBack();
    }
}

void Frm_About::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.setPen(Qt::black);
    // Shrunk by one so that the right and bottom border lines fall inside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The band's 345 twips and the separator's 2370 twips are the same limits fitTexts fits the
    // labels against.
    painter.fillRect(twipsRect(15, 0, 3780, 345), bgrColor(0x79C681));
    painter.setPen(Qt::black);
    painter.drawLine(twipsPoint(105, 2370), twipsPoint(3655, 2370));
}

void Frm_About::mousePressEvent(QMouseEvent* event)
{
    // Labels pass presses on to the form; only the background and the credit line move it.
    QWidget* under = childAt(event->position().toPoint());
    // childAt gives null over the background. The caption label also counts as background, and a
    // press on any other child is passed on.
    if (under && under != m_lblCaption) {
        event->ignore();
        return;
    }
    event->accept();
    // Where the window system can move the window itself, it does so; otherwise the offset from
    // the window's corner is kept and applied on each move.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragOffset = event->globalPosition().toPoint() - pos();
    setCursor(Qt::SizeAllCursor);
}

void Frm_About::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragOffset)
        move(event->globalPosition().toPoint() - *m_dragOffset);
}

void Frm_About::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragOffset)
        return;
    move(event->globalPosition().toPoint() - *m_dragOffset);
    m_dragOffset.reset();
    unsetCursor();
}

bool Frm_About::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        return true; // a click target, never a drag handle
    if (event->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    auto* release = static_cast<QMouseEvent*>(event);
    // The filter is installed only on the three clickable labels, so the cast holds.
    auto* label = static_cast<QLabel*>(watched);
    // A release with another button or outside the label is swallowed and does nothing, so a click
    // can be abandoned by moving off the label.
    if (release->button() != Qt::LeftButton || !label->rect().contains(release->position().toPoint()))
        return true;
    if (label == m_lblClose)
        close();
    else if (label == m_lblCopyright)
        openLink(siteUrl());
    else if (label == m_imgEmail)
        openLink(mailUrl());
    return true;
}

void Frm_About::openLink(const QUrl& url)
{
    if (QDesktopServices::openUrl(url))
        return;
    // The platform gives no reason; the address itself lets the person open it by hand.
    controls::msgBox(this, url.toDisplayString(), controls::MsgButtons::Ok, controls::MsgIcon::Information,
                     QStringLiteral("error"));
}

} // namespace app
