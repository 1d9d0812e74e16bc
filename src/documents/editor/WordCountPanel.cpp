/*
 * Builds a floating panel of seven text counts with a title strip that drags the panel, folds it
 * on a double-click, and closes it through a close mark. The panel starts hidden and disabled.
 * showCounts() fills the figures, shows the panel, lays it out again and gives the close mark the
 * keyboard. closePanel() hides the panel and gives focus back to the widget that had it before.
 * placeControls() computes every place from minimums in twips, widened to fit the measured
 * captions; it runs at each language switch and each show. The panel's fold state is read by
 * comparing its height with m_fullHeight.
 */
#include "documents/editor/WordCountPanel.h"

#include "documents/editor/Captions.h"

#include "app/core/LanguageStrings.h"
#include "controls/LabelButton.h"
#include "platform/base/Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace documents {

namespace {

using base::twipsToPixels;

// All of these except Gap are in twips and pass through twipsToPixels. They are minimums, which
// placeControls only ever widens.
constexpr int PanelWidth = 4095;
constexpr int PanelHeight = 2295;
constexpr int StripHeight = 315;
constexpr int RowTop = 480;
constexpr int RowStep = 240;
constexpr int NameLeft = 240;
constexpr int ValueLeft = 3240;
constexpr int ValueWidth = 735;
constexpr int Gap = 8; // pixels between a caption and its figure

} // namespace

WordCountPanel::WordCountPanel(QWidget* parent)
    : QWidget(parent)
    , m_strip(new QWidget(this))
    , m_caption(new QLabel(m_strip))
    , m_close(new QLabel(QStringLiteral("×"), m_strip))
{
    setObjectName(QStringLiteral("Pic_Count"));
    m_strip->setObjectName(QStringLiteral("Pic_CountCaption"));
    m_caption->setObjectName(QStringLiteral("Lbl_CountCaption"));
    m_close->setObjectName(QStringLiteral("lbl_CloseCount"));

    setAutoFillBackground(true);
    m_strip->setAutoFillBackground(true);
    QPalette strip = m_strip->palette();
    strip.setColor(QPalette::Window, palette().color(QPalette::Highlight));
    strip.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
    m_strip->setPalette(strip);
    m_strip->setCursor(Qt::SizeAllCursor);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setAlignment(Qt::AlignCenter);
    controls::markAsButton(m_close);
    // The close mark takes the keyboard when the panel shows (and by Tab), so that Escape (passed up to the panel)
    // closes it and a screen reader lands on a named button.
    m_close->setFocusPolicy(Qt::StrongFocus);
    // Only the strip, the caption and the close mark are filtered. The strip and caption drag and
    // fold the panel; the close mark closes it on release.
    for (QObject* watched :
         {static_cast<QObject*>(m_strip), static_cast<QObject*>(m_caption), static_cast<QObject*>(m_close)})
        watched->installEventFilter(this);

    // Name labels are numbered 1 to 7 and value labels 0 to 6. Row i's value label receives
    // figures[i] in showCounts.
    for (int i = 0; i < 7; ++i) {
        auto* name = new QLabel(this);
        name->setObjectName(QStringLiteral("Lab_word_char%1").arg(i + 1));
        auto* value = new QLabel(QStringLiteral("0"), this);
        value->setObjectName(QStringLiteral("Lab_count_%1").arg(i));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_names << name;
        m_values << value;
    }

    hide();
    // Disabled, the hidden panel's children are also kept out of the Tab chain until showCounts
    // enables them.
    setEnabled(false);
    // The captions change length with the language: the panel measures them again at each switch.
    connect(&app::LanguageStrings::instance(), &app::LanguageStrings::languageChanged, this,
            &WordCountPanel::Load_Lang);
    // Runs once here so the captions and layout exist before the first show.
    Load_Lang();
}

void WordCountPanel::Load_Lang()
{
    // The captions are applied before placeControls because the layout measures them.
    applyCaptions(this, QStringLiteral("Frm_Main"));
    m_close->setAccessibleName(app::LS(Str::Cap_Frm_Config_Cmd_Cancel));
    placeControls();
}

void WordCountPanel::placeControls()
{
    // The places in twips, widened where a caption in the current language needs more room.
    int nameWidth = 0;
    for (QLabel* name : m_names)
        nameWidth = std::max(nameWidth, name->sizeHint().width());
    const int valueWidth =
        std::max(twipsToPixels(ValueWidth), fontMetrics().horizontalAdvance(QStringLiteral("0").repeated(12)));
    // Values start at their twips place, or after the widest caption plus Gap, whichever is
    // further right. For example, if NameLeft converts to 16 px and the widest caption is 200 px,
    // values start at 224 px or later.
    const int valueLeft = std::max(twipsToPixels(ValueLeft), twipsToPixels(NameLeft) + nameWidth + Gap);
    // A margin as wide as the left one (NameLeft) is kept to the right of the values.
    const int width = std::max(twipsToPixels(PanelWidth), valueLeft + valueWidth + twipsToPixels(NameLeft));
    const int rowHeight = std::max(twipsToPixels(RowStep), fontMetrics().height() + 2);
    const int stripHeight = std::max(twipsToPixels(StripHeight), fontMetrics().height() + 4);
    // The rows start at least 8 px below the strip.
    const int top = std::max(twipsToPixels(RowTop), stripHeight + 8);
    for (int i = 0; i < m_names.size(); ++i) {
        const int y = top + i * rowHeight;
        m_names.at(i)->setGeometry(twipsToPixels(NameLeft), y, nameWidth, rowHeight);
        m_values.at(i)->setGeometry(valueLeft, y, valueWidth, rowHeight);
    }
    m_strip->setGeometry(0, 0, width, stripHeight);
    // The caption runs from 4 px up to the close mark, which is a square as tall as the strip at
    // the strip's right end.
    m_caption->setGeometry(4, 0, width - stripHeight - 4, stripHeight);
    m_close->setGeometry(width - stripHeight, 0, stripHeight, stripHeight);
    // The full height covers all seven rows plus 8 px.
    const int fullHeight = std::max(twipsToPixels(PanelHeight), top + 7 * rowHeight + 8);
    // The fold state must be read before m_fullHeight changes. Otherwise a new full height would
    // make an open panel count as folded, and a folded panel would open at the new height.
    const bool folded = isFolded();
    m_fullHeight = fullHeight;
    resize(width, folded ? stripHeight - 1 : fullHeight);
}

void WordCountPanel::showCounts(const WordCounts& counts)
{
    // This order must match the rows created in the constructor. Each figures[i] goes to
    // m_values[i].
    const qint64 figures[] = {
        counts.words,      counts.charactersNoSpaces, counts.charactersWithSpaces, counts.paragraphs, counts.lines,
        counts.latinWords, counts.doubleByte};
    for (int i = 0; i < m_values.size(); ++i)
        m_values.at(i)->setText(QString::number(figures[i]));
    setEnabled(true);
    show();
    // Shown, the captions have the font and style they are measured in.
    placeControls();
    raise();
    QWidget* focus = QApplication::focusWidget();
    // Only focus from outside the panel is remembered, so showing again while the panel has focus
    // keeps the earlier widget.
    if (focus != this && !isAncestorOf(focus))
        m_focusBefore = focus;
    m_close->setFocus(Qt::OtherFocusReason);
}

QStringList WordCountPanel::figures() const
{
    QStringList texts;
    for (const QLabel* value : m_values)
        texts << value->text();
    return texts;
}

bool WordCountPanel::isFolded() const
{
    // Before the first layout m_fullHeight is 0, so the panel never counts as folded. After that,
    // any height other than the full one counts as folded.
    return m_fullHeight > 0 && height() != m_fullHeight;
}

void WordCountPanel::fold()
{
    // Folded leaves the caption strip less one pixel (10 twips).
    resize(width(), isFolded() ? m_fullHeight : m_strip->height() - 1);
}

void WordCountPanel::closePanel()
{
    // Checked before hide(), because hiding moves focus out of the panel. Focus is handed back
    // only if the panel held it.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    setEnabled(false);
    hide();
    if (hadFocus && m_focusBefore)
        m_focusBefore->setFocus(Qt::OtherFocusReason);
}

void WordCountPanel::keyPressEvent(QKeyEvent* event)
{
    // Only Escape without modifiers closes the panel; every other key goes on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        closePanel();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool WordCountPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_close) {
        // The close mark acts on release. Its other events, such as key presses, pass on, so
        // Escape still reaches the panel.
        if (event->type() == QEvent::MouseButtonRelease) {
            closePanel();
            return true;
        }
        return false;
    }
    switch (event->type()) {
    // A double-click on the strip or caption toggles the fold.
    case QEvent::MouseButtonDblClick: fold(); return true;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_dragging = true;
            // The offset between the pointer and the panel's position is kept during the drag, so
            // the panel moves without jumping under the pointer.
            m_dragOffset = mouse->globalPosition().toPoint() - pos();
        }
        // Presses of any mouse button are consumed, but only the left button starts a drag.
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging)
            move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_dragOffset);
        // Moves are consumed only while a drag is under way.
        return m_dragging;
    case QEvent::MouseButtonRelease: m_dragging = false; return true;
    default: return false;
    }
}

} // namespace documents
