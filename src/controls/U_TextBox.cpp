/*
 * U_TextBox wraps a frameless QLineEdit in a QFrame border and watches the edit through an event
 * filter, so that key presses, context menus, middle-click pastes, input-method commits and focus
 * changes all pass through the widget's rules first. A typed key becomes a character code in
 * controlCode, goes to the host through KeyPress in filterKeyAscii, and is then tested by
 * characterPasses against the LeachString pattern and the input type. Pastes by shortcut, menu or
 * primary selection are judged by pasteAllowed. Gaining focus runs enterBox and losing it runs
 * leaveBox, which restores the colour and, when AllowNull is false, formats, fills or demands the
 * value.
 */
#include "controls/U_TextBox.h"

#include "controls/LikePattern.h"
#include "controls/Prompter.h"
#include "controls/U_TextBoxFormat.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace controls {

namespace {

// Sizes in twips, laid out at 15 twips per pixel.
int px(int twips)
{
    // Rounds up to whole pixels: 200 twips gives 214/15 = 14 px, 225 gives 15 px, 30 gives 2 px
    // and 10 gives 1 px.
    return (twips + 14) / 15;
}

constexpr int kMinWidthTwips = 100;
constexpr int kMinHeightTwips = 200;
constexpr int kInputLeftTwips = 10;
constexpr int kInputInsetTwips = 30;
constexpr int kInputHeightTwips = 225;

const QColor kFocusWhite(255, 255, 255);

// Turns a key event into the character code filterKeyAscii expects. Ctrl+A to Ctrl+Z give 1 to 26,
// so Ctrl+C is 3 and Ctrl+V is 22; Enter gives 13 and Backspace 8. A single unmodified character
// gives its UTF-16 value. Everything else gives -1, which handleKey lets through to the edit
// unchecked.
int controlCode(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int key = event->key();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return 13;
    if (key == Qt::Key_Backspace)
        return 8;
    if (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return -1;
    const QString text = event->text();
    if (text.size() == 1 && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return text.at(0).unicode();
    return -1;
}

} // namespace

U_TextBox::U_TextBox(QWidget* parent)
    : QWidget(parent)
    , m_border(new QFrame(this))
    , m_input(new QLineEdit(m_border))
{
    m_border->setObjectName(QStringLiteral("Pic_Border"));
    m_border->setAutoFillBackground(true);
    m_border->setFocusPolicy(Qt::NoFocus);
    m_input->setObjectName(QStringLiteral("Txt_Input"));
    m_input->setFrame(false);
    // The filter is what makes every key, paste and focus change of the edit pass through this
    // widget before the edit acts on it.
    m_input->installEventFilter(this);
    m_input->setContextMenuPolicy(Qt::DefaultContextMenu);
    // The box itself takes no stop of its own: focus given to it goes on to the line edit.
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_input);
    setMinimumSize(px(kMinWidthTwips), px(kMinHeightTwips));

    // The starting colours come from the Button roles, so until BackColor is set the box looks
    // like a control face rather than a text field.
    m_backColor = palette().color(QPalette::Button);
    m_foreColor = palette().color(QPalette::ButtonText);
    applyColors();
    applyFrame();
    resize(sizeHint());
}

void U_TextBox::setFieldName(const QString& name)
{
    setAccessibleName(name);
    m_input->setAccessibleName(name);
}

QString U_TextBox::Text() const
{
    return m_input->text();
}

void U_TextBox::setText(const QString& text)
{
    m_input->setText(text);
    m_input->setToolTip(text);
}

void U_TextBox::setBackColor(const QColor& color)
{
    m_backColor = color;
    applyColors();
}

void U_TextBox::setBorderStyle(bool border)
{
    m_borderStyle = border;
    applyFrame();
}

void U_TextBox::setAlignment(int alignment)
{
    m_alignment = alignment;
    Qt::Alignment horizontal = Qt::AlignLeft;
    // Any value other than 1 or 2 aligns left, while m_alignment keeps the value exactly as given.
    if (alignment == 1)
        horizontal = Qt::AlignRight;
    else if (alignment == 2)
        horizontal = Qt::AlignHCenter;
    m_input->setAlignment(horizontal | Qt::AlignVCenter);
}

void U_TextBox::setForeColor(const QColor& color)
{
    m_foreColor = color;
    applyColors();
}

bool U_TextBox::Enabled() const
{
    return m_input->isEnabled();
}

void U_TextBox::setInputEnabled(bool enabled)
{
    m_input->setEnabled(enabled);
}

void U_TextBox::setAppearance(bool threeD)
{
    m_appearance = threeD;
    applyFrame();
}

int U_TextBox::MaxLength() const
{
    // 32767 stands for no limit in both directions: a length of 0 or less is stored as 32767, and
    // 32767 reads back as 0, including when it was set explicitly.
    return m_input->maxLength() == 32767 ? 0 : m_input->maxLength();
}

void U_TextBox::setMaxLength(int length)
{
    m_input->setMaxLength(length <= 0 ? 32767 : length);
}

bool U_TextBox::Locked() const
{
    return m_input->isReadOnly();
}

void U_TextBox::setLocked(bool locked)
{
    m_input->setReadOnly(locked);
}

void U_TextBox::applyColors()
{
    // The back colour goes to both the edit's Base and the frame's Window, so the strip around the
    // edit inside the border matches it.
    QPalette inputPalette = m_input->palette();
    inputPalette.setColor(QPalette::Base, m_backColor);
    inputPalette.setColor(QPalette::Text, m_foreColor);
    m_input->setPalette(inputPalette);
    QPalette borderPalette = m_border->palette();
    borderPalette.setColor(QPalette::Window, m_backColor);
    m_border->setPalette(borderPalette);
}

void U_TextBox::applyFrame()
{
    // With no border the Appearance setting is ignored; otherwise 3D gives a sunken 2 px panel and
    // flat gives a plain 1 px box.
    if (!m_borderStyle) {
        m_border->setFrameStyle(QFrame::NoFrame);
    } else if (m_appearance) {
        m_border->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_border->setLineWidth(2);
    } else {
        m_border->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_border->setLineWidth(1);
    }
}

int U_TextBox::inputHeight() const
{
    // At least 225 twips (15 px), or the font's line height plus 2 px when that is taller.
    return qMax(px(kInputHeightTwips), m_input->fontMetrics().height() + 2);
}

QSize U_TextBox::sizeHint() const
{
    return QSize(m_input->sizeHint().width(), inputHeight() + 2 * m_border->frameWidth() + 2);
}

QSize U_TextBox::minimumSizeHint() const
{
    return QSize(px(kMinWidthTwips), px(kMinHeightTwips));
}

void U_TextBox::resizeEvent(QResizeEvent*)
{
    // Example for a 100×20 px box with a flat 1 px border: inner is (1,1,98,18), height min(15,18)
    // = 15, left 1, width min(98, 100-1-2+1) = 98, top 1 + 3/2 = 2. Without a border the same box
    // gives left 1 and width 98, leaving 2 px free on the right.
    m_border->setGeometry(rect());
    // Centred in the border and never over it.
    const QRect inner = m_border->contentsRect();
    const int height = qMin(inputHeight(), inner.height());
    const int left = qMax(px(kInputLeftTwips), inner.left());
    const int width = qMin(inner.right() + 1 - left, this->width() - left - px(kInputInsetTwips) + 1);
    m_input->setGeometry(left, inner.top() + (inner.height() - height) / 2, qMax(0, width), height);
}

bool U_TextBox::characterPasses(QChar c) const
{
    // A character matched by LeachString is refused before the type is considered. Letters mean
    // ASCII letters only, and Currency accepts digits and '.' with no sign or separator.
    if (!m_leachString.isEmpty() && likeMatch(QString(c), m_leachString))
        return false;
    const char16_t u = c.unicode();
    switch (m_inputType) {
    case Input_Number: return u >= u'0' && u <= u'9';
    case Input_Letter: return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
    case Input_Currency: return (u >= u'0' && u <= u'9') || u == u'.';
    case Input_Any: break;
    }
    return true;
}

int U_TextBox::filterKeyAscii(int keyAscii)
{
    // The host sees the code first and may change it or set it to 0. Enter under EnterToTab then
    // moves focus on and is swallowed. Codes outside 1 to 0xFFFF are refused.
    Q_EMIT KeyPress(keyAscii);
    if (m_enterToTab && keyAscii == 13) {
        focusNextPrevChild(true);
        keyAscii = 0;
    }
    if (keyAscii <= 0 || keyAscii > 0xFFFF)
        return 0;
    const QChar c(static_cast<char16_t>(keyAscii));
    // This pattern test comes before the pass-through below, so it applies to backspace, copy and
    // paste codes as well.
    if (!m_leachString.isEmpty() && likeMatch(QString(c), m_leachString))
        return 0;
    // A paste shortcut is let through here only to be judged by what it would paste.
    if (keyAscii == 8 || keyAscii == 3 || (keyAscii == 22 && m_unPaste))
        return keyAscii;
    return characterPasses(c) ? keyAscii : 0;
}

bool U_TextBox::pasteAllowed(const QString& text) const
{
    if (!m_unPaste)
        return true;
    // A single refused character refuses the whole text; empty text passes.
    for (const QChar c : text) {
        if (!characterPasses(c))
            return false;
    }
    return true;
}

QMenu* U_TextBox::createContextMenu()
{
    QMenu* menu = m_input->createStandardContextMenu();
    // The standard entries carry no names: the paste entry is the one showing the paste shortcut.
    const QString pasteKeys = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        // When no entry ends with the tab plus the native paste shortcut, no entry is disabled.
        if (!action->text().endsWith(pasteKeys))
            continue;
        action->setObjectName(QStringLiteral("edit-paste"));
        if (!pasteAllowed(QGuiApplication::clipboard()->text()))
            action->setEnabled(false);
    }
    return menu;
}

bool U_TextBox::handleKey(QKeyEvent* event)
{
    const int key = event->key();
    const bool plainArrow = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Left or Up with the caret at 0 moves focus back; the key still goes to the edit, where it
    // does nothing.
    if (plainArrow && (key == Qt::Key_Left || key == Qt::Key_Up)) {
        if (m_input->cursorPosition() == 0)
            focusNextPrevChild(false);
        return false;
    }
    if (plainArrow && (key == Qt::Key_Right || key == Qt::Key_Down)) {
        const QString text = m_input->text();
        const bool wholeSelected = !text.isEmpty() && m_input->selectedText().size() == text.size();
        // The caret counts as at the end one character early: for "abc" a caret at 2 already moves
        // on. Empty text also moves on, since 0 >= -1.
        if (m_input->cursorPosition() >= text.size() - 1 || wholeSelected)
            focusNextPrevChild(true);
        return false;
    }

    // Results: a code below 0 leaves the key to the edit, and a filtered 0 eats it. A paste is
    // eaten only when the clipboard is refused, and an unchanged code goes on to the edit.
    const bool isPaste = event->matches(QKeySequence::Paste);
    const int code = isPaste ? 22 : controlCode(event);
    if (code < 0)
        return false;
    const int filtered = filterKeyAscii(code);
    if (filtered == 0)
        return true;
    if (isPaste)
        return !pasteAllowed(QGuiApplication::clipboard()->text());
    if (filtered == code)
        return false;
    // The host swapped the character for another one.
    if (filtered == 8)
        m_input->backspace();
    else if (QChar(static_cast<char16_t>(filtered)).isPrint())
        m_input->insert(QString(QChar(static_cast<char16_t>(filtered))));
    return true;
}

bool U_TextBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_input)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: return handleKey(static_cast<QKeyEvent*>(event));
    case QEvent::ContextMenu: {
        QMenu* menu = createContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The menu deletes itself once closed; returning true keeps the edit's own menu from
        // appearing as well.
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // X11 pastes the primary selection on a middle click.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Eating the release keeps the edit from pasting primary-selection text the box would
        // refuse.
        if (mouse->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection())
            return !pasteAllowed(QGuiApplication::clipboard()->text(QClipboard::Selection));
        return false;
    }
    case QEvent::InputMethod: {
        auto* input = static_cast<QInputMethodEvent*>(event);
        const QString commit = input->commitString();
        // One refused character empties the whole commit string, and the event then goes on to the
        // edit without it.
        for (const QChar c : commit) {
            if (!characterPasses(c)) {
                input->setCommitString(QString());
                break;
            }
        }
        return false;
    }
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Popup and window switches skip leaveBox, so the FocusIn that follows must not run
        // enterBox again; otherwise white would be remembered as the back colour.
        if (!m_focused) {
            enterBox();
            // A mouse press would undo a selection made now; select once it is through.
            if (m_autoSelText && reason == Qt::MouseFocusReason)
                QTimer::singleShot(0, m_input, &QLineEdit::selectAll);
        }
        return false;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The box's own context menu or another application taking over does not leave the box.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            leaveBox();
        return false;
    }
    default: return false;
    }
}

void U_TextBox::enterBox()
{
    m_focused = true;
    if (m_autoSelText)
        m_input->selectAll();
    m_rememberedBack = m_backColor;
    m_backColor = kFocusWhite;
    applyColors();
}

void U_TextBox::leaveBox()
{
    // The guard keeps the colour from being restored twice and the check from running twice.
    if (!m_focused)
        return;
    m_focused = false;
    bool refuse = false;
    // Non-empty Number text is reformatted with -1 and Currency text with DecimalFractionLen (4 by
    // default); other types are left as typed. Empty text takes DefaultValue ("0" by default), or
    // is refused when that is empty too.
    if (!m_allowNull) {
        const QString text = m_input->text();
        if (!text.isEmpty()) {
            if (m_inputType == Input_Number)
                m_input->setText(formatNumberPattern(text, -1));
            else if (m_inputType == Input_Currency)
                m_input->setText(formatNumberPattern(text, m_decimalFractionLen));
        } else if (!m_defaultValue.isEmpty()) {
            m_input->setText(m_defaultValue);
        } else {
            refuse = true;
        }
    }
    m_backColor = m_rememberedBack;
    applyColors();
    if (refuse) {
        // Asked once the focus has settled where it was going, then taken back here.
        QPointer<U_TextBox> self(this);
        QTimer::singleShot(0, this, [self] {
            if (!self)
                return;
            msgBox(self, QStringLiteral("此处不允许为空，请正确填写！"), MsgButtons::Ok, MsgIcon::Information);
            if (self && self->m_input->isEnabled())
                self->m_input->setFocus(Qt::OtherFocusReason);
        });
    }
}

} // namespace controls
