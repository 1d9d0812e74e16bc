/*
 * Builds a combo box from a framed line edit, an arrow button and a separate popup list window,
 * with sizes kept in twips at 15 per pixel. An event filter routes the edit's keys. Arrows step
 * the mark through the list. Characters and Backspace go through typeCharacter, which emits
 * KeyPress, keeps a type-ahead buffer and marks the first item the buffer prefixes.
 * suggestFromMark then fills in the rest of that item as a selected tail. While open, the popup
 * forwards keys to the edit, marks rows under the pointer and closes on a release over an item or
 * a press outside. m_changingText marks the widget's own edits, so that only outside text changes
 * clear the mark and suggestion.
 */
#include "controls/U_ComboBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace controls {

namespace {

// Rounds at 15 twips per pixel. For example, 240 gives 16, 225 gives 15 and 2000 gives 133.
int px(double twips)
{
    return qRound(twips / 15.0);
}

constexpr int kMinWidthTwips = 500;
constexpr int kMinHeightTwips = 225;
constexpr int kEditHeightTwips = 225;
constexpr int kButtonWidthTwips = 240;
constexpr int kItemHeightTwips = 210;
constexpr int kScreenMarginTwips = 50;

// Enter is tested before the modifiers, so Ctrl+Enter still gives 13, while Ctrl+Backspace gives
// -1. Other keys give their one printable UTF-16 unit, or -1.
int characterCode(const QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return 13;
    // Shortcuts (a paste, a word deleted) are edits, not typed characters.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return -1;
    if (key == Qt::Key_Backspace)
        return 8;
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isPrint())
        return text.at(0).unicode();
    return -1;
}

} // namespace

U_ComboBox::U_ComboBox(QWidget* parent)
    : QWidget(parent)
    , m_frame(new QFrame(this))
    , m_edit(new QLineEdit(m_frame))
    , m_button(new QToolButton(m_frame))
    , m_list(new QListWidget(this))
{
    m_frame->setObjectName(QStringLiteral("Pic_ComboList"));
    m_frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The frame paints its own background, so the border around the edit shows BackColor.
    m_frame->setAutoFillBackground(true);
    m_frame->setFocusPolicy(Qt::NoFocus);

    m_edit->setObjectName(QStringLiteral("Txt_ComboList"));
    m_edit->setFrame(false);
    // The edit's keys, double clicks and focus changes all pass through eventFilter first.
    m_edit->installEventFilter(this);

    m_button->setObjectName(QStringLiteral("Cmd_ComboList"));
    m_button->setText(QString(QChar(0x25E2)));
    QFont arrowFont(QStringLiteral("SimSun"));
    arrowFont.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC")});
    arrowFont.setPointSizeF(7.5);
    m_button->setFont(arrowFont);
    m_button->setFocusPolicy(Qt::NoFocus);
    // The button takes no focus, so the keyboard is handed back to the edit after each press and
    // typing carries on.
    connect(m_button, &QToolButton::pressed, this, [this] {
        if (isListOpen())
            HideList();
        else
            openList();
        if (m_edit->isEnabled())
            m_edit->setFocus(Qt::OtherFocusReason);
    });

    // Its own top-level window, so that it may reach outside the host window.
    m_list->setObjectName(QStringLiteral("Lst_ComboList"));
    // As a Qt::Popup the list grabs the mouse and keyboard while shown. Its focus proxy keeps the
    // focus nominally on the edit.
    m_list->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    m_list->setFocusProxy(m_edit);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->viewport()->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keys arrive at the list but mouse events arrive at its viewport, so both are filtered.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    QPalette listPalette = m_list->palette();
    listPalette.setColor(QPalette::Base, Qt::white);
    m_list->setPalette(listPalette);

    // Text set by the host, pastes and the edit's own handling drop the mark and any suggestion.
    // Changes made under m_changingText keep them. Change is emitted either way.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_changingText) {
            forgetMark();
            m_suggestionAt = -1;
        }
        Q_EMIT Change();
        m_edit->setToolTip(text);
    });

    setFocusPolicy(Qt::NoFocus);
    // The box itself takes no focus. Focus given to it, or to the list, goes to the edit.
    setFocusProxy(m_edit);
    setMinimumSize(px(kMinWidthTwips), px(kMinHeightTwips));
    setBackColor(palette().color(QPalette::Base));
    setForeColor(Qt::black);
    resize(sizeHint());
}

// Unless m_echo is set, an item is refused (false) when an existing item already starts with it,
// ignoring case. For example, "Ab" is refused while "abc" is listed, and so is an exact duplicate.
bool U_ComboBox::AddItem(const QString& item)
{
    if (!m_echo) {
        for (int i = 0; i < m_list->count(); ++i) {
            if (m_list->item(i)->text().startsWith(item, Qt::CaseInsensitive))
                return false;
        }
    }
    m_list->addItem(item);
    const int count = m_list->count();
    // The list height grows by one 210-twip row per item and is capped at nine rows (1890 twips)
    // from the tenth item on.
    if (count <= 1)
        m_listHeightTwips = kItemHeightTwips;
    else if (count > 9)
        m_listHeightTwips = 9 * kItemHeightTwips;
    else
        m_listHeightTwips += kItemHeightTwips;
    return true;
}

void U_ComboBox::Clear()
{
    m_list->clear();
    setListHeightAfterRemove();
}

void U_ComboBox::RemoveItem(int index)
{
    if (index < 0 || index >= m_list->count())
        return;
    // takeItem hands the item over, so it is deleted here. An out-of-range index is ignored above.
    delete m_list->takeItem(index);
    setListHeightAfterRemove();
}

// Recomputed from the count. For example, 4 items give 840 twips, one item or none gives a single
// row, and more than nine give 2200.
void U_ComboBox::setListHeightAfterRemove()
{
    const int count = m_list->count();
    if (count <= 1)
        m_listHeightTwips = kItemHeightTwips;
    else if (count > 9)
        m_listHeightTwips = 2200;
    else
        m_listHeightTwips = kItemHeightTwips * count;
}

QString U_ComboBox::List(int index) const
{
    // An out-of-range index finds no item and gives an empty string.
    const QListWidgetItem* item = m_list->item(index);
    return item ? item->text() : QString();
}

int U_ComboBox::ListCount() const
{
    return m_list->count();
}

int U_ComboBox::ListIndex() const
{
    const QListWidgetItem* current = m_list->currentItem();
    // A current item that is not also selected counts as no choice (-1).
    return current && current->isSelected() ? m_list->row(current) : -1;
}

// -1 clears both the current row and the selection. Any other row becomes current and the only
// selected row.
void U_ComboBox::markRow(int row)
{
    if (row < 0) {
        m_list->setCurrentRow(-1);
        m_list->clearSelection();
    } else {
        m_list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
}

void U_ComboBox::setListIndex(int index)
{
    // -1 is allowed and empties the text. Other indexes out of range are ignored.
    if (index < -1 || index >= m_list->count())
        return;
    markRow(index);
    showChosenText(index < 0 ? QString() : m_list->item(index)->text());
    m_position = index;
}

void U_ComboBox::showChosenText(const QString& text)
{
    // The rollback restores the flag's previous value when the scope ends, so the textChanged
    // handler runs with it set and keeps the mark.
    const QScopedValueRollback changing(m_changingText, true);
    m_edit->setText(text);
}

void U_ComboBox::forgetMark()
{
    markRow(-1);
    m_position = -1;
    // Emptying the buffer makes the next character start a new type-ahead search.
    m_typed.clear();
}

void U_ComboBox::setFieldName(const QString& name)
{
    setAccessibleName(name);
    m_edit->setAccessibleName(name);
}

QString U_ComboBox::Text() const
{
    return m_edit->text();
}

void U_ComboBox::setText(const QString& text)
{
    // Not under m_changingText, so textChanged clears the mark and any suggestion.
    m_edit->setText(text);
}

QColor U_ComboBox::ForeColor() const
{
    return m_edit->palette().color(QPalette::Text);
}

void U_ComboBox::setForeColor(const QColor& color)
{
    // The edit and the list share the text colour. ForeColor reads it back from the edit alone.
    for (QWidget* w : {static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_list)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Text, color);
        w->setPalette(p);
    }
}

QColor U_ComboBox::BackColor() const
{
    return m_edit->palette().color(QPalette::Base);
}

void U_ComboBox::setBackColor(const QColor& color)
{
    for (QWidget* w : {static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_list)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, color);
        w->setPalette(p);
    }
    // The frame's Window colour is set as well, so the strip around the edit and button matches
    // the field.
    QPalette framePalette = m_frame->palette();
    framePalette.setColor(QPalette::Window, color);
    m_frame->setPalette(framePalette);
}

int U_ComboBox::MaxLength() const
{
    // 32767 is QLineEdit's default limit and is reported as 0, meaning no limit. setMaxLength maps
    // 0 or less back to it.
    return m_edit->maxLength() == 32767 ? 0 : m_edit->maxLength();
}

void U_ComboBox::setMaxLength(int length)
{
    m_edit->setMaxLength(length <= 0 ? 32767 : length);
}

bool U_ComboBox::Enabled() const
{
    return m_edit->isEnabled();
}

// Only the edit and the button are switched. The widget itself stays enabled, and Enabled reports
// the edit's state.
void U_ComboBox::setInputEnabled(bool enabled)
{
    m_edit->setEnabled(enabled);
    m_button->setEnabled(enabled);
}

bool U_ComboBox::isListOpen() const
{
    return m_list->isVisible();
}

// The list goes below the box, or above it when its bottom would come within the margin of the
// screen's bottom. When its right edge would pass the margin, it is moved left by its own width.
// It is then clamped to the screen's top-left.
QRect U_ComboBox::placeList(const QRect& box, const QSize& size, const QRect& screen)
{
    const int margin = px(kScreenMarginTwips);
    int top = box.bottom() + 1;
    int left = box.left();
    if (top + size.height() > screen.bottom() + 1 - margin)
        top = box.top() - size.height();
    if (left + size.width() > screen.right() + 1 - margin)
        left -= size.width();
    return QRect(qMax(left, screen.left()), qMax(top, screen.top()), size.width(), size.height());
}

void U_ComboBox::openList()
{
    // m_listWidth is in twips; 0 or less makes the list as wide as the box.
    const int width = m_listWidth > 0 ? px(m_listWidth) : m_frame->width();
    // The heights are kept in item rows of 210 twips; a row here is as tall as the list's font needs.
    const int row = qMax(px(kItemHeightTwips), m_list->sizeHintForRow(0) > 0 ? m_list->sizeHintForRow(0)
                                                                             : m_list->fontMetrics().height() + 2);
    // For example, 4 items (840 twips) with a 16-pixel row give 4 * 16 = 64 pixels plus the frame
    // on both sides.
    const int height = qRound(m_listHeightTwips / double(kItemHeightTwips) * row) + 2 * m_list->frameWidth();
    const QRect box(m_frame->mapToGlobal(QPoint(0, 0)), m_frame->size());
    const QScreen* screen = m_frame->screen();
    // A fixed rectangle stands in when the frame has no screen.
    const QRect screenRect = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    m_list->setGeometry(placeList(box, QSize(width, height), screenRect));
    m_list->show();
    m_list->raise();
}

// Clearing the buffer here makes a reopened list start a new search. The Hide event clears it as
// well.
void U_ComboBox::HideList()
{
    m_list->hide();
    m_typed.clear();
}

void U_ComboBox::step(int delta)
{
    const int count = m_list->count();
    // At the first row, or with no mark (-1), Up does nothing. From no mark, Down goes to row 0.
    if (delta < 0 && m_position <= 0)
        return;
    if (delta > 0 && m_position >= count - 1)
        return;
    // An item removed under the recorded position leaves it past the end.
    const int target = qBound(0, m_position + delta, count - 1);
    markRow(target);
    m_position = target;
    showChosenText(m_list->item(target)->text());
}

void U_ComboBox::suggestFromMark()
{
    m_suggestionAt = -1;
    // Needs a valid mark and no selection already in the edit.
    if (m_position < 0 || m_position >= m_list->count() || m_edit->hasSelectedText())
        return;
    // Only a rest behind the whole typed text: what the person typed stays as they typed it.
    const QString typed = m_edit->text();
    const QString item = m_list->item(m_position)->text();
    // Only when the caret is at the end of non-empty text that is a proper prefix of the marked
    // item. For example, "ap" with "Apple" marked qualifies; "apple" or "x" does not.
    if (typed.isEmpty() || m_edit->cursorPosition() != typed.size() || item.size() <= typed.size() ||
        !item.startsWith(typed, Qt::CaseInsensitive))
        return;
    const QScopedValueRollback changing(m_changingText, true);
    // Done under m_changingText, so the insert does not clear the mark it came from.
    m_edit->insert(item.mid(typed.size()));
    // The box's length limit may cut the rest. Selected from its end back to the caret, which stays behind the
    // typed text.
    const int shown = int(m_edit->text().size());
    if (shown <= typed.size())
        return;
    // A negative length selects backwards, leaving the caret at the end of the typed text. With
    // "ap" and "Apple" the text becomes "apple", with "ple" selected and the caret at 2.
    m_edit->setSelection(shown, int(typed.size()) - shown);
    m_suggestionAt = int(typed.size());
}

// True only while the suggestion is exactly as placed: selected from its start to the end, with
// the caret at its start. Any caret move or edit ends it.
bool U_ComboBox::showsSuggestion() const
{
    return m_suggestionAt >= 0 && m_edit->selectionStart() == m_suggestionAt &&
           m_edit->selectionEnd() == m_edit->text().size() && m_edit->cursorPosition() == m_suggestionAt;
}

void U_ComboBox::dropSuggestion()
{
    const QScopedValueRollback changing(m_changingText, true);
    // del() removes the selected tail only, under m_changingText, so the typed text and the mark
    // stay.
    m_edit->del();
    m_suggestionAt = -1;
}

int U_ComboBox::typeCharacter(int keyAscii)
{
    const bool enter = keyAscii == 13;
    // Read before KeyPress is emitted, since the host's handling may change the edit.
    const bool suggesting = showsSuggestion();
    // Enter takes the suggestion as shown, before the host searches it: the caret goes behind it.
    if (enter) {
        if (suggesting)
            m_edit->end(false);
        m_suggestionAt = -1;
    }
    Q_EMIT KeyPress(keyAscii);
    // m_lockedKb is read only after KeyPress has been emitted. When it is set, the key is
    // swallowed (0) and the buffer is left as it was.
    if (m_lockedKb)
        return 0;
    // Enter ends an entry, taken or swallowed by the host: the next characters start a new search.
    if (enter) {
        m_typed.clear();
        return keyAscii;
    }
    if (keyAscii == 8) {
        // Backspace on a suggestion drops it alone: the typed text and its mark stay.
        if (suggesting)
            return keyAscii;
        // Backspacing the buffer to empty makes every item match, so row 0 is marked.
        m_typed.chop(1);
    } else if (keyAscii >= 32 && keyAscii <= 0xFFFF) {
        m_typed += QChar(static_cast<char16_t>(keyAscii));
    } else {
        return keyAscii;
    }
    // Every item begins with an emptied buffer: the first one is marked.
    int found = -1;
    // The first match in list order wins. For example, with "Apple", "Bread" and "Brush", "b"
    // marks Bread and "bru" marks Brush. No match clears the mark.
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->text().startsWith(m_typed, Qt::CaseInsensitive)) {
            found = i;
            break;
        }
    }
    markRow(found);
    m_position = found;
    return keyAscii;
}

bool U_ComboBox::handleEditKey(QKeyEvent* event)
{
    const int key = event->key();
    // Delete removes a shown suggestion only; otherwise it falls through to the edit's own
    // handling.
    if (key == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && showsSuggestion()) {
        dropSuggestion();
        return true;
    }
    // Up and Down are consumed even while the keyboard is locked. Alt with an arrow is left to the
    // edit.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !(event->modifiers() & Qt::AltModifier)) {
        if (!m_lockedKb)
            step(key == Qt::Key_Up ? -1 : 1);
        return true;
    }
    if (key == Qt::Key_Escape && isListOpen()) {
        HideList();
        return true;
    }
    // Keys with no character code, such as shortcuts and caret keys, are handled by the edit. Any
    // text change they make clears the mark through textChanged.
    const int code = characterCode(event);
    if (code < 0)
        return false;
    const bool suggesting = showsSuggestion();
    const int result = typeCharacter(code);
    if (result == 0)
        return true;
    // Enter is handed back to the edit, so its own handling of Return still runs.
    if (result == 13)
        return false;
    if (result == 8 && suggesting) {
        dropSuggestion();
        return true;
    }
    // The character goes in here rather than through the edit's own handling, so that its change is known
    // as typed and keeps the type-ahead's mark.
    {
        const QScopedValueRollback changing(m_changingText, true);
        if (result == 8)
            m_edit->backspace();
        else if (QChar(static_cast<char16_t>(result)).isPrint())
            m_edit->insert(QString(QChar(static_cast<char16_t>(result))));
    }
    m_suggestionAt = -1;
    // Backspace takes away; it suggests nothing.
    if (result != 8)
        suggestFromMark();
    return true;
}

// Hovering marks the row under the pointer and shows its text as a tooltip. Choosing copies the
// item's text, marks its row, records it as the position and closes the list; a spot with no item
// just closes it.
void U_ComboBox::trackList(const QPoint& pos, bool choose)
{
    const QListWidgetItem* item = m_list->itemAt(pos);
    const int row = item ? m_list->row(item) : -1;
    if (!choose) {
        m_list->setToolTip(item ? item->text() : QString());
        if (item)
            markRow(row);
        return;
    }
    if (item) {
        showChosenText(item->text());
        markRow(row);
        m_position = row;
    }
    HideList();
}

bool U_ComboBox::handleListEvent(QEvent* event)
{
    // A true result stops the event before it reaches the list.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        // The popup holds the keyboard while it is open; typing still belongs to the box.
        QApplication::sendEvent(m_edit, event);
        return true;
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        trackList(m_list->viewport()->mapFromGlobal(mouse->globalPosition().toPoint()), false);
        return false;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        // While open, the popup also receives presses outside itself. Such a press closes it.
        if (!m_list->rect().contains(m_list->mapFromGlobal(global))) {
            // A press on the arrow button closes the list and must not open it again.
            const bool onButton = m_button->rect().contains(m_button->mapFromGlobal(global));
            // WA_NoMouseReplay stops Qt from replaying the closing press to the widget underneath,
            // so the button's pressed handler does not reopen the list.
            m_list->setAttribute(Qt::WA_NoMouseReplay, onButton);
            HideList();
        }
        // A press inside the list is swallowed. The choice is made on release.
        return true;
    }
    case QEvent::MouseButtonDblClick: return true;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        // Only a left release inside the list chooses; other releases are swallowed.
        if (mouse->button() == Qt::LeftButton && m_list->rect().contains(m_list->mapFromGlobal(global)))
            trackList(m_list->viewport()->mapFromGlobal(global), true);
        return true;
    }
    // Clears the buffer however the list was closed.
    case QEvent::Hide: m_typed.clear(); return false;
    default: return false;
    }
}

bool U_ComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // List and viewport events never reach the edit's handling below.
    if (watched == m_list || watched == m_list->viewport())
        return handleListEvent(event);
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: return handleEditKey(static_cast<QKeyEvent*>(event));
    // DblClick is emitted, and the edit still handles the double click itself.
    case QEvent::MouseButtonDblClick: Q_EMIT DblClick(); return false;
    case QEvent::FocusIn:
        // After a click the press would undo the selection: select once it is through.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            QTimer::singleShot(0, m_edit, &QLineEdit::selectAll);
        return false;
    case QEvent::FocusOut:
        // Focus leaving for the popup itself must not close it.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && isListOpen())
            HideList();
        return false;
    default: return false;
    }
}

QSize U_ComboBox::sizeHint() const
{
    // 2000 twips gives a default width of 133 pixels; the height fits one line of the edit's font
    // inside the frame.
    return QSize(px(2000), m_edit->fontMetrics().height() + 4 + 2 * m_frame->frameWidth());
}

QSize U_ComboBox::minimumSizeHint() const
{
    return QSize(px(kMinWidthTwips), px(kMinHeightTwips));
}

void U_ComboBox::resizeEvent(QResizeEvent*)
{
    m_frame->setGeometry(rect());
    const QRect inner = m_frame->contentsRect();
    const int buttonWidth = px(kButtonWidthTwips);
    // For example, a 20-pixel inner height with a 13-pixel font gives min(20, max(15, 15)) = 15,
    // centred with (20 - 15) / 2 = 2 pixels above.
    const int editHeight = qMin(inner.height(), qMax(px(kEditHeightTwips), m_edit->fontMetrics().height() + 2));
    m_edit->setGeometry(inner.left() + 1, inner.top() + (inner.height() - editHeight) / 2,
                        qMax(0, inner.width() - buttonWidth - 1), editHeight);
    // The button spans the full inner height at the right edge, 16 pixels wide. The edit leaves
    // room for it and a 1-pixel gap on its left.
    m_button->setGeometry(inner.right() + 1 - buttonWidth, inner.top(), buttonWidth, inner.height());
}

} // namespace controls
