/*
 * Searches the attachments of all saved documents by file name and lists the hits in a fixed-size
 * dialog. CMD_FIND_Click runs from the find button or from Enter in the search box. It keeps the
 * repository's hits in m_hits and builds one list item per hit, storing that hit's index on the
 * item. A header click reorders the items by that column's text through m_sort. A double click
 * follows the stored index back to m_hits and opens either an extracted copy of a stored file or a
 * link's target.
 */
#include "documents/attachments/Frm_File_Admin.h"

#include "documents/attachments/AttachmentMessages.h"
#include "documents/attachments/EditedCopies.h"
#include "documents/attachments/KindColumn.h"
#include "documents/attachments/core/AttachmentRepository.h"
#include "documents/attachments/core/AttachmentTexts.h"
#include "documents/attachments/core/FileOpener.h"

#include "app/core/LanguageStrings.h"
#include "controls/OskaButton.h"
#include "platform/base/Twips.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

namespace documents {

namespace {

// Each of the four twips values is converted on its own, so the right and bottom edges are pixel
// left plus pixel width rather than one converted sum.
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(base::twipsToPixels(left), base::twipsToPixels(top), base::twipsToPixels(width),
                 base::twipsToPixels(height));
}

// Column order of the list; ColumnCount is the count of columns (eight) and sizes the two tables
// below, whose entries must keep this order.
enum Column { ColNo, ColSign, ColName, ColPath, ColSize, ColTitle, ColDate, ColId, ColumnCount };

const Str::Id HeaderIds[ColumnCount] = {Str::Hdr_Frm_Main_LVF_No,       Str::Hdr_Frm_Main_LVF_Sign,
                                        Str::Hdr_Frm_Main_LVF_filename, Str::Hdr_Frm_Main_LVF_filepath,
                                        Str::Hdr_Frm_Main_LVF_size,     Str::Hdr_Frm_File_Admin_LV_DocTitle,
                                        Str::Hdr_Frm_Main_LVF_date,     Str::Hdr_Frm_Main_LVF_AddID};
// Column widths in twips, set in the constructor and passed again to fitColumns as each column's
// base width.
const int ColumnTwips[ColumnCount] = {600, 800, 2440, 1440, 1240, 2000, 1840, 800};

// The hit's index in m_hits, kept on the number cell, so an item still finds its hit after a
// header sort has moved it.
constexpr int HitIndexRole = Qt::UserRole;

// Only the header uses this; the cells of these two columns are aligned in CMD_FIND_Click.
bool rightAligned(int column)
{
    return column == ColSize || column == ColId;
}

} // namespace

Frm_File_Admin::Frm_File_Admin(QWidget* parent)
    : Frm_File_Admin(defaultAttachmentEnvironment(), parent)
{
}

// environment.repository is dereferenced for the service, so it must be set.
Frm_File_Admin::Frm_File_Admin(const AttachmentEnvironment& environment, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_environment(environment)
    , m_service(*environment.repository, environment.places)
    , m_frame(new QFrame(this))
    , m_nameLabel(new QLabel(m_frame))
    , m_key(new QLineEdit(m_frame))
    , m_find(new controls::OskaButton(m_frame))
    , m_info(new QLabel(this))
    , m_list(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("Frm_File_Admin"));
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_nameLabel->setObjectName(QStringLiteral("Lab_file_name"));
    m_key->setObjectName(QStringLiteral("Txt_key"));
    m_find->setObjectName(QStringLiteral("CMD_FIND"));
    m_info->setObjectName(QStringLiteral("Lab_Info"));
    m_list->setObjectName(QStringLiteral("LV"));

    // The dialog has a fixed size and every child gets absolute twips geometry; only fitColumns
    // changes the width later.
    setFixedSize(twipsRect(0, 0, 6735, 5355).size());
    m_frame->setGeometry(twipsRect(120, 120, 6495, 855));
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_frame->setAutoFillBackground(true);
    QPalette framePalette = m_frame->palette();
    // Frame background a shade darker than the inactive window colour: darker(106) divides the
    // brightness by 1.06.
    framePalette.setColor(QPalette::Window, palette().color(QPalette::Inactive, QPalette::Window).darker(106));
    m_frame->setPalette(framePalette);

    m_nameLabel->setGeometry(twipsRect(630, 360, 900, 375));
    m_nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_key->setGeometry(twipsRect(1680, 360, 2175, 375));
    QFont keyFont = m_key->font();
    keyFont.setPointSizeF(10.5);
    m_key->setFont(keyFont);
    m_find->setGeometry(twipsRect(4320, 360, 1455, 375));
    connect(m_find, &controls::OskaButton::Click, this, &Frm_File_Admin::CMD_FIND_Click);
    // Enter in the search box runs the same search as the button.
    connect(m_key, &QLineEdit::returnPressed, this, &Frm_File_Admin::CMD_FIND_Click);

    m_info->setGeometry(twipsRect(120, 1080, 6495, 240));
    m_list->setGeometry(twipsRect(120, 1320, 6495, 3855));
    m_list->setColumnCount(ColumnCount);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionsClickable(true);
    for (int column = 0; column < ColumnCount; ++column)
        m_list->setColumnWidth(column, base::twipsToPixels(ColumnTwips[column]));
    // Qt reports the logical section from 0, while LV_ColumnClick counts from 1, hence the +1.
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int logical) { LV_ColumnClick(logical + 1); });
    // LV_DblClick opens the selected item, not the item passed by the signal.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { LV_DblClick(); });
    m_key->setFocus(Qt::OtherFocusReason);

    Load_Lang();
    // fitColumns runs only here, so a later language switch renews the texts but does not refit
    // the columns.
    fitColumns();
}

void Frm_File_Admin::Load_Lang()
{
    setWindowTitle(app::LS(Str::Cap_Frm_File_Admin));
    m_nameLabel->setText(app::LS(Str::Cap_Frm_File_Admin_Lab_file_name));
    m_nameLabel->setBuddy(m_key);
    m_key->setToolTip(app::LS(Str::Tip_Frm_File_Admin_Txt_key));
    m_list->setAccessibleName(app::LS(Str::Str_AttachmentSearchResults));
    m_find->setCaption(app::LS(Str::Cap_Frm_File_Admin_CMD_FIND));
    QStringList headers;
    for (int column = 0; column < ColumnCount; ++column)
        headers << m_sort.headerText(column + 1, app::LS(HeaderIds[column]));
    m_list->setHeaderLabels(headers);
    // Right-aligned to the search box, so that a longer caption grows to the left instead of under the box.
    const int labelWidth = m_nameLabel->sizeHint().width();
    const QRect key = m_key->geometry();
    // The label's right edge sits 90 twips left of the search box; e.g. a box at x 112, a label 60
    // wide and a 6 pixel gap give x 46, and qMax keeps x at 0 in the frame when a long caption
    // would start further left.
    m_nameLabel->setGeometry(qMax(0, key.left() - labelWidth - base::twipsToPixels(90)), key.top(), labelWidth,
                             key.height());
    for (int column = 0; column < ColumnCount; ++column)
        m_list->headerItem()->setTextAlignment(column, rightAligned(column) ? Qt::AlignRight | Qt::AlignVCenter
                                                                            : Qt::AlignLeft | Qt::AlignVCenter);
    update();
}

void Frm_File_Admin::fitColumns()
{
    // Each column as wide as its twips, its header with a sort mark, and the values that have one length (the
    // kind words, a date with two-digit day and month); names, paths and titles may be cut.
    const QString internal = app::LS(Str::Str_Internal);
    const QString external = app::LS(Str::Str_External);
    int total = 0;
    for (int column = 0; column < ColumnCount; ++column) {
        // A fresh SearchSort clicked on this column gives the header text with its sort mark, so
        // the width leaves room for the mark whichever column is sorted later.
        SearchSort marked;
        marked.click(column + 1);
        QStringList texts{marked.headerText(column + 1, app::LS(HeaderIds[column]))};
        if (column == ColSign)
            texts << internal << external;
        else if (column == ColDate)
            texts << fileDateText(QStringLiteral("2000-12-28 23:58:58"));
        const int width = columnWidthFor(*m_list, texts, base::twipsToPixels(ColumnTwips[column]));
        // This replaces the width set in the constructor; names, paths and titles are not
        // measured, only their header and the twips base.
        m_list->setColumnWidth(column, width);
        total += width;
    }
    // All of them side by side, with room kept for the vertical scroll bar: the dialog widens for them.
    const int needed =
        total + 2 * m_list->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    const int wider = qMax(0, needed - m_list->width());
    // If everything already fits, nothing is resized.
    if (wider == 0)
        return;
    setFixedSize(width() + wider, height());
    // Frame, info line and list grow by the same amount as the dialog, with their left edges
    // unchanged, so their right margins stay as laid out.
    for (QWidget* widget :
         {static_cast<QWidget*>(m_frame), static_cast<QWidget*>(m_info), static_cast<QWidget*>(m_list)})
        widget->resize(widget->width() + wider, widget->height());
}

void Frm_File_Admin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The keyboard comes to the search box even without a window manager to hand it over, so that Escape closes
    // the dialog. Asked once the window stands on the screen.
    QTimer::singleShot(0, this, [this] { activateWindow(); });
}

void Frm_File_Admin::CMD_FIND_Click()
{
    // List and hits are both emptied first, so nothing from an earlier search survives.
    m_list->clear();
    m_hits.clear();
    // The text goes in as a bound value; its own % and _ still act as wildcards.
    const auto hits = m_service.repository().search(likePatternFor(m_key->text()));
    // A failed search is not reported; m_hits stays empty and the info line shows 0.
    if (hits)
        m_hits = *hits;
    const QString internal = app::LS(Str::Str_Internal);
    const QString external = app::LS(Str::Str_External);
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < m_hits.size(); ++i) {
        const AttachmentRow& row = m_hits.at(i).row;
        auto* item = new QTreeWidgetItem;
        // Numbers count from 1 in the order the repository returned and stay with their items when
        // another column is sorted.
        item->setText(ColNo, QString::number(i + 1));
        item->setText(ColSign, row.isStoredFile() ? internal : external);
        item->setText(ColName, row.file_name);
        // A path is shown only for links; a stored file's path cell holds a single space.
        item->setText(ColPath, row.isLink() ? row.file_path : QStringLiteral(" "));
        item->setText(ColSize, row.file_size);
        item->setText(ColTitle, m_hits.at(i).Code_Title);
        item->setText(ColDate, fileDateText(row.file_date));
        item->setText(ColId, QString::number(row.file_id));
        item->setTextAlignment(ColSize, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(ColId, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(ColNo, HitIndexRole, i);
        items << item;
    }
    // All items are added in one batch once built.
    m_list->addTopLevelItems(items);
    // The message is followed directly by the count, e.g. three hits give the message then "3".
    m_info->setText(app::LS(Str::Msg_AttachmentSearchDone) + QString::number(m_hits.size()));
}

void Frm_File_Admin::LV_ColumnClick(int column)
{
    // Anything outside 1..ColumnCount is ignored, so a stray section index never reaches m_sort.
    if (column < 1 || column > ColumnCount)
        return;
    m_sort.click(column);
    // Load_Lang also renews the captions and the label position, not only the headers.
    Load_Lang(); // the headers, with the mark on the sorted one

    QList<QTreeWidgetItem*> shown;
    // takeTopLevelItem detaches items without deleting them, so the same items, with their
    // HitIndexRole data, go back in the new order.
    while (m_list->topLevelItemCount() > 0)
        shown << m_list->takeTopLevelItem(0);
    QStringList keys;
    for (const QTreeWidgetItem* item : std::as_const(shown))
        keys << item->text(column - 1);
    QList<QTreeWidgetItem*> sorted;
    // textSortOrder yields positions into keys, which hold the clicked column's texts at 0-based
    // index column - 1.
    for (int index : textSortOrder(keys, m_sort.descending()))
        sorted << shown.at(index);
    m_list->addTopLevelItems(sorted);
}

void Frm_File_Admin::LV_DblClick()
{
    // With single selection the first selected item is the only one.
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const int index = selected.first()->data(ColNo, HitIndexRole).toInt();
    // An index outside m_hits ends the open without a message.
    if (index < 0 || index >= m_hits.size())
        return;
    const AttachmentRow row = m_hits.at(index).row;

    QUrl url;
    if (row.isStoredFile()) {
        // An edited copy in the way is offered for storing first; then the row as it is stored now opens.
        const std::optional<AttachmentRow> current = settleCopyBeforeOpening(this, m_service, row);
        // An empty result ends the open here without a further message.
        if (!current)
            return;
        // The stored file is extracted to a local copy, and that copy's path is what gets opened.
        const auto copy = m_service.extractForOpening(*current);
        if (!copy) {
            showAttachmentInfo(this, app::LS(Str::Msg_OpenFileFailed));
            return;
        }
        url = QUrl::fromLocalFile(*copy);
    } else {
        const auto target = m_service.linkUrl(row);
        if (!target) {
            // A link whose target is gone is reported with the target named; any other failure
            // gets the generic open message.
            if (target.kind() == AttachmentError::MissingFile)
                reportMissingTarget(this, QStringLiteral("Frm_File_Admin\\LV_DblClick"), target.error(),
                                    m_service.linkTarget(row));
            else
                showAttachmentInfo(this, app::LS(Str::Msg_OpenFileFailed));
            return;
        }
        url = *target;
    }
    // If no program takes the URL, the message names the attachment's file name.
    if (!m_environment.opener->open(url))
        showNoProgram(this, row.file_name);
}

} // namespace documents
