/*
 * Lays out the listing's paging row: caption and count labels, the four page links around the page
 * box, the page-size label and the editor's position labels. Labels are found again by object name
 * through label, so the names given in the constructor bind every setter and Load_Lang. Link
 * clicks leave as linkClicked with their PageLink, Enter in the page box as pageEntered, and every
 * change to the box, typed or written, passes through correctedPageBox against the page count
 * shown in Lbl_Page.
 */
#include "mainwindow/browse/PagingBar.h"

#include "app/core/ConfigForm.h"
#include "app/core/LanguageStrings.h"
#include "controls/LabelButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace mainwindow {

LinkLabel::LinkLabel(const QString& name, const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Only a left release inside the label while enabled counts, so pressing and then leaving the
    // label drops the click, as a button would.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

PagingBar::PagingBar(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Fra_PageInfo"));
    setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(3);
    // Never narrower than the texts need: in a narrow window the bar runs off the right edge, where the caret's
    // place is, rather than cutting every count short.
    row->setSizeConstraint(QLayout::SetMinimumSize);

    row->addWidget(addLabel(QStringLiteral("Lab_button_1")));
    // The four counts start at "0"; the caption labels between them stay empty until Load_Lang
    // fills them.
    row->addWidget(addLabel(QStringLiteral("Lbl_CodeTotal"), QStringLiteral("0")));
    row->addWidget(addLabel(QStringLiteral("Lab_button_2")));
    row->addWidget(addLabel(QStringLiteral("Lbl_RecordNum"), QStringLiteral("0")));
    row->addWidget(addLabel(QStringLiteral("Lab_button_3")));
    row->addWidget(addLabel(QStringLiteral("Lbl_Page"), QStringLiteral("0")));
    row->addWidget(addLabel(QStringLiteral("Lab_button_4")));
    row->addWidget(addLabel(QStringLiteral("Lbl_NowPage"), QStringLiteral("0")));
    row->addSpacing(8);
    row->addWidget(addLabel(QStringLiteral("Lbl_EveryPage")));
    row->addSpacing(8);

    // Each row gives a link's object name, its arrow text and the PageLink it reports; the order
    // First, Previous, Next, Last is also the order setLinks maps its flags onto m_links.
    const struct
    {
        const char* name;
        const char* text;
        PageLink link;
    } links[] = {
        {"Lbl_FirstPage", "<<", PageLink::First},
        {"Lbl_PreviousPage", "<", PageLink::Previous},
        {"Lbl_NextPage", ">", PageLink::Next},
        {"Lbl_LastPage", ">>", PageLink::Last},
    };
    for (int i = 0; i < 4; ++i) {
        m_links[i] = new LinkLabel(QString::fromLatin1(links[i].name), QString::fromLatin1(links[i].text), this);
        // Links start disabled; only setLinks enables them.
        m_links[i]->setEnabled(false);
        controls::markAsButton(m_links[i]);
        // Copied on each pass so every lambda reports its own link.
        const PageLink link = links[i].link;
        connect(m_links[i], &LinkLabel::clicked, this, [this, link] { Q_EMIT linkClicked(link); });
    }
    // The box starts at "1", takes at most eight characters and stays disabled until
    // setPageBoxEnabled; the filter installed on it catches Enter.
    m_page = new QLineEdit(QStringLiteral("1"), this);
    m_page->setObjectName(QStringLiteral("Txt_Page"));
    m_page->setAlignment(Qt::AlignCenter);
    m_page->setMaxLength(8);
    m_page->setFixedWidth(48);
    m_page->setEnabled(false);
    m_page->installEventFilter(this);
    // Every text change, typed or written through setText, goes through the correction.
    connect(m_page, &QLineEdit::textChanged, this, &PagingBar::correctPageBox);

    row->addWidget(m_links[0]);
    row->addWidget(m_links[1]);
    row->addWidget(addLabel(QStringLiteral("LabToPageNum")));
    row->addWidget(m_page);
    row->addWidget(addLabel(QStringLiteral("LabPage")));
    row->addWidget(m_links[2]);
    row->addWidget(m_links[3]);
    // The keyboard goes through the links and the page box in the order they show.
    QWidget::setTabOrder(m_links[1], m_page);
    QWidget::setTabOrder(m_page, m_links[2]);
    row->addStretch(1);
    row->addWidget(addLabel(QStringLiteral("Lab_button_5")));
    row->addWidget(addLabel(QStringLiteral("Lbl_row")));
    row->addWidget(addLabel(QStringLiteral("Lbl_col0")));
    row->addWidget(addLabel(QStringLiteral("Lbl_col")));
    row->addWidget(addLabel(QStringLiteral("Lbl_col_sum")));
    row->addWidget(addLabel(QStringLiteral("Lbl_sum")));
    Load_Lang();
}

// The text defaults to empty, for captions that Load_Lang or other code fills later.
QLabel* PagingBar::addLabel(const QString& name, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    return label;
}

QLabel* PagingBar::label(const QString& objectName) const
{
    // findChild gives null for an unknown name, and the callers in this file use the result at
    // once, so every name passed must be one addLabel created.
    return findChild<QLabel*>(objectName);
}

QString PagingBar::pageBox() const
{
    return m_page->text();
}

void PagingBar::setPageBox(const QString& text)
{
    m_page->setText(text);
    // Writing the text the box holds already changes nothing, yet the count beside it may have changed.
    correctPageBox();
}

void PagingBar::setPageBoxEnabled(bool enabled)
{
    m_page->setEnabled(enabled);
}

QString PagingBar::pageCountCaption() const
{
    // This text is empty after setCountsPending, so the correction then sees no page count.
    return label(QStringLiteral("Lbl_Page"))->text();
}

void PagingBar::setCounts(qint64 recordNum, qint64 pageCount, qint64 nowPage)
{
    label(QStringLiteral("Lbl_RecordNum"))->setText(QString::number(recordNum));
    label(QStringLiteral("Lbl_Page"))->setText(QString::number(pageCount));
    label(QStringLiteral("Lbl_NowPage"))->setText(QString::number(nowPage));
}

void PagingBar::setCountsPending(qint64 nowPage)
{
    // Only the current page is known yet, so the totals are blanked rather than left from the last
    // listing.
    label(QStringLiteral("Lbl_RecordNum"))->clear();
    label(QStringLiteral("Lbl_Page"))->clear();
    label(QStringLiteral("Lbl_NowPage"))->setText(QString::number(nowPage));
}

void PagingBar::setCodeTotal(qint64 total)
{
    label(QStringLiteral("Lbl_CodeTotal"))->setText(QString::number(total));
}

void PagingBar::setLinks(const PageLinks& links)
{
    m_links[0]->setEnabled(links.first);
    m_links[1]->setEnabled(links.previous);
    m_links[2]->setEnabled(links.next);
    m_links[3]->setEnabled(links.last);
}

void PagingBar::disableLinks()
{
    setLinks(PageLinks{});
}

void PagingBar::setPageSize(int maxRecord)
{
    // Kept so Load_Lang can rebuild the caption in a new language; 0 means no size set yet, and
    // Load_Lang then leaves the label alone.
    m_pageSize = maxRecord;
    label(QStringLiteral("Lbl_EveryPage"))->setText(app::pageSizeCaption(maxRecord));
}

void PagingBar::Load_Lang()
{
    // Keys are built like "Cap_Frm_Main_Lab_button_1"; Lbl_row, Lbl_col and Lbl_sum are not
    // listed, as other code writes their texts.
    for (const char* name : {"Lab_button_1", "Lab_button_2", "Lab_button_3", "Lab_button_4", "Lab_button_5",
                             "LabToPageNum", "LabPage", "Lbl_col_sum", "Lbl_col0"}) {
        const QString objectName = QString::fromLatin1(name);
        label(objectName)->setText(app::LSByName(QString(QStringLiteral("Cap_Frm_Main_") + objectName)));
    }
    // The links show arrows: their tooltips and names say where they go.
    const Str::Id names[] = {Str::Str_FirstPage, Str::Str_PreviousPage, Str::Str_NextPage, Str::Str_LastPage};
    for (int i = 0; i < 4; ++i) {
        m_links[i]->setToolTip(app::LS(names[i]));
        m_links[i]->setAccessibleName(app::LS(names[i]));
    }
    if (m_pageSize > 0)
        setPageSize(m_pageSize);
}

void PagingBar::correctPageBox()
{
    // Writing the corrected text fires textChanged, which calls back in here; the flag makes that
    // nested call return at once.
    if (m_correcting)
        return;
    const QString corrected = correctedPageBox(m_page->text(), pageCountCaption());
    // Nothing is written when the box is already right, so a correct box fires no second
    // textChanged.
    if (corrected == m_page->text())
        return;
    m_correcting = true;
    m_page->setText(corrected);
    m_correcting = false;
}

bool PagingBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Catches both the main Return key and keypad Enter and consumes the event, so the line
        // edit never handles it; every other event goes on to QFrame's filter.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Q_EMIT pageEntered();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace mainwindow
