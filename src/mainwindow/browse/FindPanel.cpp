/*
 * Builds the floating find frame: a coloured caption strip with a close mark, the keyword combo
 * and Find button, three field boxes plus the like box, and the big- and small-class filters. The
 * panel starts hidden and disabled; open shows it, refills the big-class filter and puts the focus
 * in the keyword combo, and input later reads every control into one FindPanelInput. Searches,
 * dismissals and big-class choices leave the panel only as signals. One event filter serves the
 * strip, its label and the close mark, with m_dragging and m_dragOffset carrying a drag from press
 * to release, and the panel's height alone tells folded from full.
 */
#include "mainwindow/browse/FindPanel.h"

#include "app/core/LanguageStrings.h"
#include "controls/LabelButton.h"
#include "controls/U_ComboBox.h"
#include "mainwindow/browse/CategoryCombos.h"
#include "mainwindow/browse/core/SearchHistory.h"
#include "platform/base/AccessKeys.h"
#include "platform/base/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace mainwindow {

namespace {

// The object name matters: Load_Lang finds the caption labels again by these names through
// findChild.
QLabel* namedLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

FindPanel::FindPanel(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Pic_Find"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    // The size comes from the twips constants, so isCollapsed and toggleCollapsed measure against
    // this same full height.
    resize(base::twipsToPixels(WidthTwips), base::twipsToPixels(HeightTwips));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);

    m_caption = new QWidget(this);
    m_caption->setObjectName(QStringLiteral("Pic_FindCaption"));
    m_caption->setFixedHeight(base::twipsToPixels(CaptionTwips));
    m_caption->setAutoFillBackground(true);
    QPalette strip = m_caption->palette();
    strip.setColor(QPalette::Window, QColor(0x81, 0xC6, 0x79));
    m_caption->setPalette(strip);
    auto* captionRow = new QHBoxLayout(m_caption);
    captionRow->setContentsMargins(6, 0, 6, 0);
    m_captionLabel = namedLabel(QStringLiteral("Lbl_FindCaption"), m_caption);
    m_close = namedLabel(QStringLiteral("lbl_CloseFindPic"), m_caption);
    m_close->setText(QString::fromUtf8("×"));
    m_close->setCursor(Qt::PointingHandCursor);
    // closeByMark is handed over here as the mark's action; the event filter also calls it on a
    // mouse release over the mark.
    controls::markAsButton(m_close, [this] { closeByMark(); });
    captionRow->addWidget(m_captionLabel, 1);
    captionRow->addWidget(m_close);
    outer->addWidget(m_caption);
    // Filtering all three lets a press or double click anywhere on the strip, its text included,
    // drag or fold the panel; eventFilter splits the close mark off first.
    for (QWidget* w : {m_caption, static_cast<QWidget*>(m_captionLabel), static_cast<QWidget*>(m_close)})
        w->installEventFilter(this);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Fra_Find"));
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(6, 3, 6, 3);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    outer->addWidget(frame, 1);

    // Made in the order they read, which is the order Tab goes through them.
    m_keys = new controls::U_ComboBox(frame);
    m_keys->setObjectName(QStringLiteral("Cob_FindKeys"));
    m_keys->setEcho(false);
    m_find = new QPushButton(frame);
    m_find->setObjectName(QStringLiteral("Cmd_Find"));
    auto* modes = new QHBoxLayout;
    modes->setSpacing(8);
    for (int i = 0; i < 3; ++i) {
        // Index 0 is the title box, 1 the keys box and 2 the content box, the order input reads
        // them in; a click on any of them hands the focus back to the keyword combo.
        m_mode[i] = new QCheckBox(frame);
        m_mode[i]->setObjectName(QStringLiteral("Chk_Mode_%1").arg(i));
        modes->addWidget(m_mode[i]);
        connect(m_mode[i], &QCheckBox::clicked, this, &FindPanel::focusKeys);
    }
    m_like = new QCheckBox(frame);
    m_like->setObjectName(QStringLiteral("Chk_Like"));
    // Ticked from the start, matching FindPanelInput's own default for like.
    m_like->setChecked(true);
    modes->addWidget(m_like);
    modes->addStretch(1);
    m_class = new QComboBox(frame);
    m_class->setObjectName(QStringLiteral("Cob_FindClass"));
    m_smallClass = new QComboBox(frame);
    m_smallClass->setObjectName(QStringLiteral("Cob_FindSmallClass"));

    grid->addWidget(namedLabel(QStringLiteral("Lab_find_1"), frame), 0, 0);
    // Row 0: the combo spans columns 1 to 3 with Find in column 4; row 1 holds the boxes across
    // columns 1 to 4; row 2 pairs each filter with its caption.
    grid->addWidget(m_keys, 0, 1, 1, 3);
    grid->addWidget(m_find, 0, 4);
    grid->addWidget(namedLabel(QStringLiteral("Lab_find_2"), frame), 1, 0);
    grid->addLayout(modes, 1, 1, 1, 4);
    // On Linux a combo box is named by the label whose buddy it is, and by nothing else.
    QLabel* classCaption = namedLabel(QStringLiteral("Lab_find_3"), frame);
    QLabel* smallClassCaption = namedLabel(QStringLiteral("Lab_find_4"), frame);
    classCaption->setBuddy(m_class);
    smallClassCaption->setBuddy(m_smallClass);
    grid->addWidget(classCaption, 2, 0);
    grid->addWidget(m_class, 2, 1);
    grid->addWidget(smallClassCaption, 2, 2);
    grid->addWidget(m_smallClass, 2, 3, 1, 2);
    // Columns 1 and 3 hold the two filters, so the spare width is shared between them while the
    // caption columns keep their natural size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    connect(m_find, &QPushButton::clicked, this, &FindPanel::searchRequested);
    // Return arrives as key code 13; after asking for the search the handler writes 0 back through
    // the reference, so the combo is handed no carriage return.
    connect(m_keys, &controls::U_ComboBox::KeyPress, this, [this](int& keyAscii) {
        if (keyAscii == 13) {
            Q_EMIT searchRequested();
            keyAscii = 0;
        }
    });
    // activated fires only on a user's choice, never on setCurrentIndex, which is why open emits
    // classChosen itself. Item 0, or an item carrying no id, reports none.
    connect(m_class, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_class->itemData(index);
        Q_EMIT classChosen(index > 0 && id.isValid() ? std::optional(store::ClassId(id.toLongLong())) : std::nullopt);
    });

    Load_Lang();
    // Hidden and disabled until open; close returns the panel to this same state.
    hide();
    setEnabled(false);
}

void FindPanel::open(const QList<QPair<store::ClassId, QString>>& classes)
{
    // Centres in the parent's contents rect: with an 800 by 600 inner area and a 480 by 100 panel
    // it moves to (160, 250). Without a parent the position is left as it is.
    if (QWidget* host = parentWidget()) {
        const QRect inner = host->contentsRect();
        move(inner.width() / 2 - width() / 2, inner.height() / 2 - height() / 2);
    }
    setEnabled(true);
    show();
    raise();
    // Choosing item 0 first makes setClasses see no chosen class, so the refilled filter always
    // lands on "All"; the explicit classChosen tells listeners, since no activated follows a
    // programmatic choice.
    m_class->setCurrentIndex(0);
    setClasses(classes);
    Q_EMIT classChosen(std::nullopt);
    focusKeys();
}

void FindPanel::setClasses(const QList<QPair<store::ClassId, QString>>& classes)
{
    // Only a real class (index above 0) is remembered, as its id data.
    const QVariant chosen = m_class->currentIndex() > 0 ? m_class->currentData() : QVariant();
    m_class->clear();
    m_class->addItem(app::LS(Str::Str_All));
    for (const auto& [id, name] : classes)
        m_class->addItem(name, id.value());
    // findData gives -1 when the remembered class is no longer listed, and max turns that into 0,
    // "All".
    m_class->setCurrentIndex(chosen.isValid() ? std::max(0, m_class->findData(chosen)) : 0);
}

void FindPanel::close()
{
    // No signal here: unlike closeByMark and Escape, a plain close sends the keyboard nowhere.
    hide();
    setEnabled(false);
}

void FindPanel::setSmallClasses(const QList<store::SmallClassInfo>& smallClasses)
{
    const QVariant chosen = m_smallClass->currentIndex() > 0 ? m_smallClass->currentData() : QVariant();
    fillSmallClassCombo(*m_smallClass, smallClasses);
    // Without an earlier real choice the index is left wherever fillSmallClassCombo put it; a
    // vanished choice falls back to item 0.
    if (chosen.isValid())
        m_smallClass->setCurrentIndex(std::max(0, m_smallClass->findData(chosen)));
}

FindPanelInput FindPanel::input() const
{
    FindPanelInput input;
    input.text = m_keys->Text();
    input.like = m_like->isChecked();
    input.title = m_mode[0]->isChecked();
    input.keys = m_mode[1]->isChecked();
    input.content = m_mode[2]->isChecked();
    // Item 0 of either filter leaves its id empty, which means no filter on that level.
    if (m_class->currentIndex() > 0)
        input.classId = store::ClassId(m_class->currentData().toLongLong());
    if (m_smallClass->currentIndex() > 0)
        input.smallClassId = store::SmallClassId(m_smallClass->currentData().toLongLong());
    return input;
}

void FindPanel::setText(const QString& text)
{
    m_keys->setText(text);
}

void FindPanel::tickTitle()
{
    m_mode[0]->setChecked(true);
}

void FindPanel::focusKeys()
{
    m_keys->setFocus();
}

void FindPanel::addToHistory(const QString& text, int keysNum)
{
    // historyStep decides from the list's size, keysNum and the current index; ReplaceOldest drops
    // item 0 and falls through into the append, so the new text still goes to the end.
    switch (historyStep(m_keys->ListCount(), keysNum, m_keys->ListIndex())) {
    case HistoryStep::Keep: return;
    case HistoryStep::ReplaceOldest: m_keys->RemoveItem(0); [[fallthrough]];
    case HistoryStep::Append: m_keys->AddItem(text); return;
    }
}

bool FindPanel::isCollapsed() const
{
    // Any height other than the full one counts as folded, including a height set by other code.
    return height() != base::twipsToPixels(HeightTwips);
}

void FindPanel::toggleCollapsed()
{
    const int full = base::twipsToPixels(HeightTwips);
    // Folding goes to ten twips under the caption height, so only the strip shows; from any height
    // but the full one the panel returns to full.
    resize(width(), height() == full ? base::twipsToPixels(CaptionTwips - 10) : full);
}

void FindPanel::Load_Lang()
{
    // Each label reads the string named "Cap_Frm_Main_" plus its object name, so Lab_find_1 reads
    // Cap_Frm_Main_Lab_find_1; every one of these labels must exist under exactly that name.
    for (const char* name : {"Lbl_FindCaption", "Lab_find_1", "Lab_find_2", "Lab_find_3", "Lab_find_4"}) {
        const QString objectName = QString::fromLatin1(name);
        findChild<QLabel*>(objectName)->setText(app::LSByName(QString(QStringLiteral("Cap_Frm_Main_") + objectName)));
    }
    for (int i = 0; i < 3; ++i)
        m_mode[i]->setText(app::LSByName(QStringLiteral("Cap_Frm_Main_Chk_Mode_%1").arg(i)));
    m_like->setText(app::LS(Str::Cap_Frm_Main_Chk_Like));
    m_find->setText(app::LS(Str::Cap_Frm_Main_CMD_FIND).trimmed());
    // Its access key is its shortcut; read out, it is the word alone.
    m_find->setAccessibleName(base::withoutAccessKey(m_find->text()).trimmed());
    m_caption->setToolTip(app::LS(Str::Tip_Frm_Main_Pic_FindCaption));
    m_captionLabel->setToolTip(app::LS(Str::Tip_Frm_Main_Lbl_FindCaption));
    m_close->setToolTip(app::LS(Str::Tip_Frm_Main_lbl_CloseFindPic));
    // The mark shows only "×", so it is given the cancel caption as its accessible name.
    m_close->setAccessibleName(app::LS(Str::Cap_Frm_Config_Cmd_Cancel));
    // The filters' first items are ours; the rest are class names.
    if (m_class->count() > 0)
        m_class->setItemText(0, app::LS(Str::Str_All));
    if (m_smallClass->count() > 0)
        m_smallClass->setItemText(0, app::LS(Str::Str_NoSubclass));
}

bool FindPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The close mark is handled first: its release closes the panel and is consumed, and its other
    // events pass on, so no drag or fold starts from it.
    if (watched == m_close) {
        if (event->type() == QEvent::MouseButtonRelease) {
            closeByMark();
            return true;
        }
        return false;
    }
    switch (event->type()) {
    // A double click on the strip or its label folds or unfolds the panel.
    case QEvent::MouseButtonDblClick: toggleCollapsed(); return true;
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons pass through and start no drag.
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_dragging = true;
        // The offset is the cursor's global position less the panel's position, and each move
        // keeps it: a panel at (100, 50) pressed at (130, 60) stores (30, 10), and a move to (200,
        // 90) puts the panel at (170, 80).
        m_dragOffset = mouse->globalPosition().toPoint() - pos();
        m_caption->setCursor(Qt::SizeAllCursor);
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            move(mouse->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            // The release ends the drag and restores the strip's cursor; a release with no drag
            // running passes on.
            m_dragging = false;
            m_caption->unsetCursor();
            return true;
        }
        return false;
    default: return false;
    }
}

void FindPanel::closeByMark()
{
    // Read before close, since hiding the panel takes the focus away from its controls; a null
    // focus widget counts as outside.
    const bool hadKeys = isAncestorOf(QApplication::focusWidget());
    close();
    if (hadKeys)
        Q_EMIT dismissed();
}

bool FindPanel::focusNextPrevChild(bool next)
{
    QList<QWidget*> stops;
    // Walks the focus chain once round from the panel back to itself, keeping only descendants
    // that accept Tab, are shown and enabled, and have no focus proxy.
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled() &&
            !w->focusProxy())
            stops.append(w);
    }
    // Hidden, or with no stops, Tab falls back to Qt's default handling.
    if (!isVisible() || stops.isEmpty())
        return QFrame::focusNextPrevChild(next);
    // A composite box hands the keys to its text box, which is the stop the chain finds.
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    // Wraps both ways: with 5 stops and the focus on stop 4, next goes to (4 + 1) % 5 = 0, and
    // previous from stop 0 goes to (0 + 4) % 5 = 4. Focus on no stop starts at the first or the
    // last.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void FindPanel::keyPressEvent(QKeyEvent* event)
{
    // Escape in any of the panel's boxes closes it, as its close mark does.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Only the keypad flag is ignored among the modifiers, so Shift+Escape goes to the base
        // handler; unlike closeByMark, dismissed follows here with no focus test.
        close();
        Q_EMIT dismissed();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace mainwindow
