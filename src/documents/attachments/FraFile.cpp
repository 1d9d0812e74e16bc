/*
 * A group box that lists the open document's attachments and runs the commands on them.
 * ShowFileInfo() reloads the rows for the host's current Code_ID into m_rows. Each list item
 * carries its index into m_rows, which selectedRow() uses to map the selection back to a row. The
 * add, link, delete and export commands call the attachment service, report failures through the
 * shared message helpers, and reload the list when they succeed. Opening a stored file first
 * settles any edited copy, then writes a copy and waits for the edit, and offers to store changes
 * back. Load_Lang() reapplies every caption and header and lays the controls out again whenever
 * the language changes.
 */
#include "documents/attachments/FraFile.h"

#include "documents/attachments/AttachmentHost.h"
#include "documents/attachments/AttachmentMessages.h"
#include "documents/attachments/EditedCopies.h"
#include "documents/attachments/KindColumn.h"
#include "documents/attachments/core/AttachmentTexts.h"
#include "documents/attachments/core/ChangeCheck.h"
#include "documents/attachments/core/ExtractedCopies.h"
#include "documents/attachments/core/FileOpener.h"

#include "app/core/LanguageStrings.h"
#include "controls/DialogProvider.h"
#include "controls/FileFilter.h"
#include "controls/LabelButton.h"
#include "controls/OskaButton.h"
#include "controls/Pickers.h"
#include "controls/Prompter.h"
#include "platform/base/Twips.h"

#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTreeWidget>

namespace documents {

namespace {

using base::twipsToPixels;

const QString AppTitle = QStringLiteral("Ravelo");

// The enum's order is the index into ColumnKeys and ColumnTwips, so the three must stay in step.
enum Column { ColNo, ColSign, ColName, ColPath, ColSize, ColDate, ColId, ColumnCount };

const char* const ColumnKeys[ColumnCount] = {"LVF_No",   "LVF_Sign", "LVF_filename", "LVF_filepath",
                                             "LVF_size", "LVF_date", "LVF_AddID"};
// Default column widths in twips, turned into pixels each time they are used.
const int ColumnTwips[ColumnCount] = {600, 600, 3440, 3440, 2440, 2440, 1440};

// Stored on the ColNo cell of each item: the item's index into m_rows.
constexpr int RowIndexRole = Qt::UserRole;

// Places in twips: the list starts 50 in and 240 down and leaves at least 800 on the right for the buttons.
constexpr int ListLeft = 50;
constexpr int ListTop = 240;
constexpr int ButtonRoom = 800;
constexpr int ButtonGap = 50;
constexpr int ButtonHeight = 255;
constexpr int CloseOffset = 500;
constexpr int CloseSize = 255;

QString location(const char* procedure)
{
    // location("ShowFileInfo") gives "Frm_Main\ShowFileInfo", the name the failure is logged
    // under.
    return QStringLiteral("Frm_Main\\") + QLatin1String(procedure);
}

// The export's filter names the last three characters of the name, whatever they are.
QString exportFilter(const QString& name)
{
    // With "report.docx" the filter names "ocx"; with "a.txt" it names "txt".
    const QString x = name.right(3);
    // The pipe-separated pairs are converted to Qt's form, giving two entries: the three-character
    // extension first, then all files.
    return controls::toQtFileFilter(app::LS(Str::Dlg_FilterFile) + QStringLiteral("(*.") + x + QStringLiteral(")|*.") +
                                    x + QLatin1Char('|') + app::LS(Str::Dlg_FilterAllFiles) +
                                    QStringLiteral("(*.*)|*.*"));
}

// The texts of a row that the language gives: its kind word and its date.
void showLanguageTexts(QTreeWidgetItem* item, const AttachmentRow& row)
{
    // The kind word follows isStoredFile(): stored files are shown as internal, everything else as
    // external.
    item->setText(ColSign, app::LS(row.isStoredFile() ? Str::Str_Internal : Str::Str_External));
    item->setText(ColDate, fileDateText(row.file_date));
}

} // namespace

FraFile::FraFile(AttachmentHost& host, QWidget* parent)
    : FraFile(host, defaultAttachmentEnvironment(), parent)
{
}

// The service is built from the environment's repository, so that pointer must not be null; the
// opener is used later, by the open commands.
FraFile::FraFile(AttachmentHost& host, const AttachmentEnvironment& environment, QWidget* parent)
    : QGroupBox(parent)
    , m_host(host)
    , m_environment(environment)
    , m_service(*environment.repository, environment.places)
    , m_list(new QTreeWidget(this))
    , m_open(new controls::OskaButton(this))
    , m_add(new controls::OskaButton(this))
    , m_delete(new controls::OskaButton(this))
    , m_export(new controls::OskaButton(this))
    , m_close(new QLabel(QStringLiteral("×"), this))
    , m_addMenu(new QMenu(m_add)) // the button's own: assistive technology finds the menu under it
{
    setObjectName(QStringLiteral("FraFile"));
    m_list->setObjectName(QStringLiteral("LVF"));
    m_open->setObjectName(QStringLiteral("CMD_File_Open"));
    m_add->setObjectName(QStringLiteral("CMD_File_Add"));
    m_delete->setObjectName(QStringLiteral("CMD_File_Del"));
    m_export->setObjectName(QStringLiteral("CMD_File_Export"));
    m_close->setObjectName(QStringLiteral("Lab_Close_File"));
    m_addMenu->setObjectName(QStringLiteral("mnu_FileAdd"));

    m_list->setColumnCount(ColumnCount);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setStretchLastSection(false);
    for (int column = 0; column < ColumnCount; ++column)
        m_list->setColumnWidth(column, twipsToPixels(ColumnTwips[column]));
    // A double click runs the same path as the Open button.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { CMD_File_Open_Click(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &FraFile::updateDeleteButton);
    // Nothing is selected yet, so Delete starts disabled.
    updateDeleteButton();

    connect(m_open, &controls::OskaButton::Click, this, &FraFile::CMD_File_Open_Click);
    connect(m_add, &controls::OskaButton::Click, this, &FraFile::CMD_File_Add_Click);
    connect(m_delete, &controls::OskaButton::Click, this, &FraFile::CMD_File_Del_Click);
    connect(m_export, &controls::OskaButton::Click, this, &FraFile::CMD_File_Export_Click);

    QPalette red = m_close->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_close->setPalette(red);
    m_close->setAlignment(Qt::AlignCenter);
    m_close->setCursor(Qt::PointingHandCursor);
    // The mouse click on the close label is handled in eventFilter; markAsButton gets the same
    // close signal as its callback.
    m_close->installEventFilter(this);
    controls::markAsButton(m_close, [this] { Q_EMIT closeRequested(); });

    // The menu actions start with empty text; Load_Lang at the end of the constructor fills it in,
    // so those actions must exist before it runs.
    m_storeFiles = m_addMenu->addAction(QString(), this, &FraFile::mnuFileAdd_Click);
    m_storeFiles->setObjectName(QStringLiteral("mnuFileAdd"));
    m_addMenu->addSeparator()->setObjectName(QStringLiteral("mnu_100"));
    m_linkFiles = m_addMenu->addAction(QString(), this, &FraFile::Mnu_Out_Files_Click);
    m_linkFiles->setObjectName(QStringLiteral("Mnu_Out_Files"));
    m_linkFolder = m_addMenu->addAction(QString(), this, &FraFile::Mnu_Out_Direct_Click);
    m_linkFolder->setObjectName(QStringLiteral("Mnu_Out_Direct"));
    m_linkWeb = m_addMenu->addAction(QString(), this, &FraFile::Mnu_Out_Web_Click);
    m_linkWeb->setObjectName(QStringLiteral("Mnu_Out_Web"));

    // A language change reruns Load_Lang, which also refreshes the rows already shown.
    connect(&app::LanguageStrings::instance(), &app::LanguageStrings::languageChanged, this, &FraFile::Load_Lang);
    resize(twipsToPixels(9000), twipsToPixels(1335));
    Load_Lang();
}

void FraFile::Load_Lang()
{
    setTitle(app::LS(Str::Cap_Frm_Main_FraFile));
    // Inside the editor's frame Qt would name the pane after that frame's caption.
    setAccessibleName(title());
    m_open->setCaption(app::LS(Str::Cap_Frm_Main_CMD_File_Open));
    m_add->setCaption(app::LS(Str::Cap_Frm_Main_CMD_File_Add));
    m_delete->setCaption(app::LS(Str::Cap_Frm_Main_CMD_File_Del));
    m_export->setCaption(app::LS(Str::Cap_Frm_Main_CMD_File_Export));
    m_open->setToolTip(app::LS(Str::Tip_Frm_Main_CMD_File_Open));
    m_add->setToolTip(app::LS(Str::Tip_Frm_Main_CMD_File_Add));
    m_delete->setToolTip(app::LS(Str::Tip_Frm_Main_CMD_File_Del));
    m_export->setToolTip(app::LS(Str::Tip_Frm_Main_CMD_File_Export));
    m_list->setToolTip(app::LS(Str::Tip_Frm_Main_LVF));
    m_close->setToolTip(app::LS(Str::Tip_Frm_Main_Lab_Close_File));
    QStringList headers;
    // Header texts are looked up by name: "LVF_No" becomes "Hdr_Frm_Main_LVF_No".
    for (const char* key : ColumnKeys)
        headers << app::LSByName(QString(QStringLiteral("Hdr_Frm_Main_") + QLatin1String(key)));
    m_list->setHeaderLabels(headers);
    for (int column = 0; column < ColumnCount; ++column)
        m_list->setColumnWidth(column,
                               columnWidthFor(*m_list, {headers.at(column)}, twipsToPixels(ColumnTwips[column])));
    m_list->setColumnWidth(ColSign, kindColumnWidth(*m_list, ColSign, twipsToPixels(ColumnTwips[ColSign])));
    m_storeFiles->setText(app::LS(Str::Cap_Frm_Main_mnuFileAdd));
    m_linkFiles->setText(app::LS(Str::Cap_Frm_Main_Mnu_Out_Files));
    m_linkFolder->setText(app::LS(Str::Cap_Frm_Main_Mnu_Out_Direct));
    m_linkWeb->setText(app::LS(Str::Cap_Frm_Main_Mnu_Out_Web));
    // The rows shown take the new language's words and dates.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        const int index = item->data(ColNo, RowIndexRole).toInt();
        if (index >= 0 && index < m_rows.size())
            showLanguageTexts(item, m_rows.at(index));
    }
    // The layout is redone last, because the button room depends on the new captions' widths.
    placeControls();
}

void FraFile::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    placeControls();
}

void FraFile::placeControls()
{
    const int left = twipsToPixels(ListLeft);
    const int top = twipsToPixels(ListTop);
    // The buttons' room grows where a caption of the current language needs more, clear of the button's rim.
    int caption = 0;
    for (const controls::OskaButton* button : {m_open, m_add, m_delete, m_export})
        caption = qMax(caption, QFontMetrics(button->font()).horizontalAdvance(button->Caption()));
    // The button strip is the larger of 800 twips and the widest caption plus 8 pixels, one gap
    // and both side margins, so a long caption in one language widens the strip and narrows the
    // list.
    const int buttonRoom = qMax(twipsToPixels(ButtonRoom), caption + 8 + twipsToPixels(ButtonGap) + 2 * left);
    const int listWidth = qMax(0, width() - buttonRoom);
    // 300 twips below the list stay free inside the frame.
    const int listHeight = qMax(0, height() - twipsToPixels(300));
    m_list->setGeometry(left, top, listWidth, listHeight);
    // The name and path columns give up width, down to a third of theirs, for every column to show in the list.
    int others = 0;
    for (int column = 0; column < ColumnCount; ++column) {
        if (column != ColName && column != ColPath)
            others += m_list->columnWidth(column);
    }
    // What is left for the two wide columns is the list's width minus its frame on both sides, a
    // vertical scroll bar and every other column.
    const int room = listWidth - 2 * m_list->frameWidth() -
                     m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list) - others;
    for (int column : {ColName, ColPath}) {
        const int full = twipsToPixels(ColumnTwips[column]);
        // Each gets half of that room, but never less than a third or more than all of its
        // default. Below a third they stop shrinking and the columns overrun the list's width.
        m_list->setColumnWidth(column, qBound(full / 3, room / 2, full));
    }
    // The close mark sits on the frame's top edge, 500 twips to the right of where the list ends.
    m_close->setGeometry(listWidth + twipsToPixels(CloseOffset), 0, twipsToPixels(CloseSize), twipsToPixels(CloseSize));
    // The buttons start one gap after the list and stretch to the right margin. They are stacked
    // 255 twips apart with no space between them.
    const int buttonLeft = left + listWidth + twipsToPixels(ButtonGap);
    const int buttonWidth = qMax(0, width() - buttonLeft - left);
    int y = top;
    for (controls::OskaButton* button : {m_open, m_add, m_delete, m_export}) {
        button->setGeometry(buttonLeft, y, buttonWidth, twipsToPixels(ButtonHeight));
        y += twipsToPixels(ButtonHeight);
    }
}

bool FraFile::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release still inside the label counts, so pressing and then dragging off
    // the label does nothing.
    if (watched == m_close && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        m_close->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        Q_EMIT closeRequested();
        // The release is consumed once it has acted as a click.
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

void FraFile::clear()
{
    // The list and m_rows are always cleared together, so the indices kept on the items stay
    // valid.
    m_list->clear();
    m_rows.clear();
    updateDeleteButton();
}

void FraFile::updateDeleteButton()
{
    m_delete->setEnabled(selectedRow() != nullptr);
}

void FraFile::ShowFileInfo()
{
    clear();
    // A failed load is only logged and leaves the list empty.
    const auto rows = m_service.rowsOf(m_host.attachmentCodeId());
    if (!rows) {
        logAttachmentFailure(location("ShowFileInfo"), rows.error());
        return;
    }
    m_rows = *rows;
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < m_rows.size(); ++i) {
        const AttachmentRow& row = m_rows.at(i);
        auto* item = new QTreeWidgetItem;
        // The shown number is 1-based, while the stored index is 0-based.
        item->setText(ColNo, QString::number(i + 1));
        item->setText(ColName, row.file_name);
        // Links show their path; stored files show a single space.
        item->setText(ColPath, row.isLink() ? row.file_path : QStringLiteral(" "));
        item->setText(ColSize, row.file_size);
        showLanguageTexts(item, row);
        item->setText(ColId, QString::number(row.file_id));
        // The kind travels as data: the shown word follows the language, the row does not.
        item->setData(ColNo, RowIndexRole, i);
        items << item;
    }
    m_list->addTopLevelItems(items);
    updateDeleteButton();
}

// The pointer points into m_rows and is valid only until the next clear() or ShowFileInfo(), so
// the commands copy the row before anything that may reload.
const AttachmentRow* FraFile::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int index = selected.first()->data(ColNo, RowIndexRole).toInt();
    return index >= 0 && index < m_rows.size() ? &m_rows.at(index) : nullptr;
}

void FraFile::CMD_File_Add_Click()
{
    // While attachments are not allowed, the menu does not open and only a message is shown.
    if (!m_host.attachmentsAllowed()) {
        showAttachmentInfo(this, app::LS(Str::Msg_SaveBeforeAttach));
        return;
    }
    // Opened from the keyboard or by assistive technology, it drops from the button rather than from wherever
    // the pointer rests.
    const QPoint at = m_add->underMouse() ? QCursor::pos() : m_add->mapToGlobal(QPoint(0, m_add->height()));
    m_addMenu->popup(at);
}

// outcome.failure must be set. A missing file is named by its path; anything else is logged and
// shown as the general open-failed message.
void FraFile::showBatchFailure(const BatchOutcome& outcome, const QString& where)
{
    if (outcome.failure->kind == AttachmentError::MissingFile)
        showAttachmentInfo(this, outcome.failedPath + app::LS(Str::Msg_PathNotExist));
    else
        reportAttachmentFailure(this, where, *outcome.failure);
}

// Only a link whose target is missing is reported with the target's path; stored files and other
// errors get the general message.
void FraFile::reportLinkFailure(const AttachmentRow& row, const QString& where,
                                const base::Failure<AttachmentError>& failure)
{
    if (row.isLink() && failure.kind == AttachmentError::MissingFile)
        reportMissingTarget(this, where, failure, m_service.linkTarget(row));
    else
        reportAttachmentFailure(this, where, failure);
}

void FraFile::mnuFileAdd_Click()
{
    const QStringList files = controls::OpenFilesMulti(this, app::LS(Str::Dlg_SelectFileCopy), QStringLiteral("*.*"));
    // An empty list means the dialog was cancelled.
    if (files.isEmpty())
        return;
    const BatchOutcome outcome = m_service.storeFiles(m_host.attachmentCodeId(), files);
    if (outcome.failure) {
        showBatchFailure(outcome, location("mnuFileAdd_Click"));
        // A missing file ends the command as it stands; a refused one still shows what was stored.
        if (outcome.failure->kind == AttachmentError::MissingFile)
            return;
    }
    ShowFileInfo();
}

void FraFile::Mnu_Out_Files_Click()
{
    controls::FileDialogRequest request;
    request.mode = controls::FileDialogMode::OpenExistingMany;
    request.title = app::LS(Str::Dlg_SelectFiles);
    const std::optional<QStringList> files = controls::dialogProvider().chooseFiles(this, request);
    if (!files || files->isEmpty())
        return;
    const BatchOutcome outcome = m_service.linkFiles(m_host.attachmentCodeId(), *files);
    if (outcome.failure) {
        // Unlike storing, any failure here ends the command without reloading: a missing file is
        // shown, and anything else is only logged.
        if (outcome.failure->kind == AttachmentError::MissingFile)
            showAttachmentInfo(this, outcome.failedPath + app::LS(Str::Msg_PathNotExist));
        else
            logAttachmentFailure(location("Mnu_Out_Files_Click"), *outcome.failure);
        return;
    }
    ShowFileInfo();
}

void FraFile::Mnu_Out_Direct_Click()
{
    const QString folder = controls::BrowseForFolder(this, app::LS(Str::Dlg_SelectExportFolder));
    // An empty folder name means the dialog was cancelled.
    if (folder.isEmpty())
        return;
    const auto added = m_service.linkFolder(m_host.attachmentCodeId(), folder);
    if (!added) {
        logAttachmentFailure(location("Mnu_Out_Direct_Click"), added.error());
        return;
    }
    ShowFileInfo();
}

void FraFile::Mnu_Out_Web_Click()
{
    const std::optional<QString> address =
        controls::inputBox(this, app::LS(Str::Msg_InputUrlExample), app::LS(Str::Msg_InputUrlTitle));
    // A cancelled box and an empty address both end the command.
    if (!address || address->isEmpty())
        return;
    const auto added = m_service.linkWeb(m_host.attachmentCodeId(), *address);
    if (!added) {
        logAttachmentFailure(location("Mnu_Out_Web_Click"), added.error());
        return;
    }
    ShowFileInfo();
}

void FraFile::CMD_File_Del_Click()
{
    // The button is off while nothing is selected; a call without a selection asks nothing.
    const AttachmentRow* selected = selectedRow();
    if (!selected) {
        logAttachmentFailure(location("CMD_File_Del_Click"),
                             {AttachmentError::NotFound, QStringLiteral("No item selected")});
        return;
    }
    // The id is taken before the question, so the row it came from does not have to outlive the
    // dialog.
    const qint64 fileId = selected->file_id;
    // No is the default: Enter keeps the attachment.
    if (controls::msgBox(this, app::LS(Str::Msg_ConfirmDeleteAttachment), controls::MsgButtons::YesNo,
                         controls::MsgIcon::Question, QString(), controls::MsgAnswer::No) != controls::MsgAnswer::Yes)
        return;
    const auto removed = m_service.S_Del_File(fileId);
    if (!removed) {
        logAttachmentFailure(location("CMD_File_Del_Click"), removed.error());
        return;
    }
    ShowFileInfo();
}

void FraFile::CMD_File_Export_Click()
{
    const AttachmentRow* selected = selectedRow();
    if (!selected)
        return;
    const AttachmentRow row = *selected;
    // Exporting a link copies its target, so the person is asked first. Stored files go straight
    // to the save dialog.
    if (!row.isStoredFile() &&
        controls::msgBox(this, app::LS(Str::Msg_ConfirmExportExternal), controls::MsgButtons::YesNo,
                         controls::MsgIcon::None, AppTitle) != controls::MsgAnswer::Yes)
        return;

    controls::FileDialogRequest request;
    request.mode = controls::FileDialogMode::Save;
    request.title = app::LS(Str::Dlg_SaveAs);
    request.folder = m_environment.places.appPath;
    // The filter's extension comes from the stored name for a stored file and from the linked path
    // for a link.
    request.filter = exportFilter(row.isStoredFile() ? row.file_name : row.file_path);
    // The first entry, the one with the file's own extension, is preselected.
    request.selectedFilter = request.filter.section(QStringLiteral(";;"), 0, 0);
    const std::optional<QStringList> chosen = controls::dialogProvider().chooseFiles(this, request);
    // Only the first chosen path is used, and an empty one counts as cancelled.
    if (!chosen || chosen->isEmpty() || chosen->first().isEmpty())
        return;

    // A stored file is written out by its id; for a link, its target is copied to the chosen path.
    const AttachmentResult<void> written = row.isStoredFile() ? m_service.F_OutFile(row.file_id, chosen->first())
                                                              : m_service.copyLinkTarget(row, chosen->first());
    if (!written) {
        reportLinkFailure(row, location("CMD_File_Export_Click"), written.error());
        return;
    }
    showAttachmentInfo(this, app::LS(Str::Msg_AttachmentExported));
}

void FraFile::CMD_File_Open_Click()
{
    const AttachmentRow* selected = selectedRow();
    if (!selected)
        return;
    // The row is copied because openStoredFile may reload the list, which would leave the pointer
    // dangling.
    const AttachmentRow row = *selected;
    if (!row.isStoredFile()) {
        const auto url = m_service.linkUrl(row);
        if (!url) {
            reportLinkFailure(row, location("CMD_File_Open_Click"), url.error());
            return;
        }
        // A false result from the opener is shown as no program being able to open the file.
        if (!m_environment.opener->open(*url))
            showNoProgram(this, row.file_name);
        return;
    }
    openStoredFile(row);
}

void FraFile::openStoredFile(const AttachmentRow& chosen)
{
    const std::optional<AttachmentRow> row = settleCopyBeforeOpening(this, m_service, chosen);
    if (!row)
        return;
    // A different id means an edited copy was stored back and replaced the chosen row, so the list
    // is reloaded to show the new row.
    if (row->file_id != chosen.file_id)
        ShowFileInfo();
    const auto copy = m_service.extractForOpening(*row);
    if (!copy) {
        reportAttachmentFailure(this, location("CMD_File_Open_Click"), copy.error());
        return;
    }
    // The copy's path is handed to the opener, and the outcome says whether the copy was left
    // unchanged, deleted or changed.
    const auto outcome = editAndCompare(*copy, *m_environment.opener);
    if (!outcome) {
        if (outcome.kind() == AttachmentError::NoProgram) {
            // There is no open-with dialog to offer after it.
            showNoProgram(this, row->file_name);
            return;
        }
        reportAttachmentFailure(this, location("CMD_File_Open_Click"), outcome.error());
        return;
    }
    // An unchanged copy ends the command quietly.
    if (*outcome == EditOutcome::Unchanged)
        return;
    if (*outcome == EditOutcome::Deleted) {
        reportAttachmentFailure(this, location("CMD_File_Open_Click"),
                                {AttachmentError::MissingFile, QStringLiteral("The copy was removed: ") + *copy});
        return;
    }
    ExtractedCopies& copies = ExtractedCopies::instance();
    // Yes is the default: Enter keeps what the user changed in the copy.
    if (controls::msgBox(this, app::LS(Str::Msg_FileChangedUpdate), controls::MsgButtons::YesNo,
                         controls::MsgIcon::Question, AppTitle, controls::MsgAnswer::Yes) != controls::MsgAnswer::Yes) {
        // Declining tells ExtractedCopies that the person turned this copy's edits down.
        copies.declined(*copy);
        return;
    }
    const auto replaced =
        m_service.storeCopyBack(copies.find(*copy).value_or(ExtractedCopy{*copy, *row, 0, std::nullopt}));
    if (!replaced) {
        // The edits stay in the copy, which the program then leaves alone.
        copies.keep(*copy);
        reportAttachmentFailure(this, location("CMD_File_Open_Click"), replaced.error());
        return;
    }
    showAttachmentInfo(this, app::LS(Str::Msg_FileUpdated));
    // Storing back replaces the row, so the list is reloaded to show it.
    ShowFileInfo();
}

} // namespace documents
