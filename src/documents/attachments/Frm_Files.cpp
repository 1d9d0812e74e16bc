/*
 * Shows the attachments of one document, given by codeId, as checkable file names in a fixed-size
 * dialog, and adds, deletes and opens them. S_list_File fills the list from the service's rows.
 * Each item carries the file id and its size text in item data roles. Add_New_File appends an item
 * for the row it stores, Del_File removes checked items after deleting their rows, and
 * ViewAttachment opens one checked item. The three tool buttons are bound by index to add, delete
 * and view; the check-all box sets every item at once.
 */
#include "documents/attachments/Frm_Files.h"

#include "documents/attachments/AttachmentMessages.h"
#include "documents/attachments/EditedCopies.h"
#include "documents/attachments/core/AttachmentRepository.h"
#include "documents/attachments/core/FileOpener.h"

#include "app/core/LanguageStrings.h"
#include "controls/OskaButton.h"
#include "controls/Pickers.h"
#include "platform/base/Twips.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>

namespace documents {

namespace {

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(base::twipsToPixels(left), base::twipsToPixels(top), base::twipsToPixels(width),
                 base::twipsToPixels(height));
}

// Prefix of every status text; also kept on the status label as its "Tag" property.
const QString StatusTag = QStringLiteral("Status:");
// The leading spaces separate size from name in the tooltip; e.g. name "a.txt" and size "12" give
// "a.txt       File Size:12".
const QString SizePrefix = QStringLiteral("       File Size:");

constexpr int FileIdRole = Qt::UserRole;
// FileIdRole holds the row's file id for delete and view; SizeRole holds the size text with its
// prefix.
constexpr int SizeRole = Qt::UserRole + 1;

} // namespace

Frm_Files::Frm_Files(const QString& codeId, const QString& documentTitle, QWidget* parent)
    : Frm_Files(codeId, documentTitle, defaultAttachmentEnvironment(), parent)
{
}

Frm_Files::Frm_Files(const QString& codeId, const QString& documentTitle, const AttachmentEnvironment& environment,
                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_codeId(codeId)
    , m_environment(environment)
    , m_service(*environment.repository, environment.places)
    , m_status(new QLabel(StatusTag, this))
    , m_frame(new QFrame(this))
    , m_all(new QCheckBox(m_frame))
    , m_tools{new controls::OskaButton(m_frame), new controls::OskaButton(m_frame), new controls::OskaButton(m_frame)}
    , m_files(new QListWidget(m_frame))
{
    setObjectName(QStringLiteral("Frm_Files"));
    m_status->setObjectName(QStringLiteral("Lab_sta"));
    m_status->setProperty("Tag", StatusTag);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_all->setObjectName(QStringLiteral("Chk_all"));
    m_files->setObjectName(QStringLiteral("Lt_File"));

    setFixedSize(twipsRect(0, 0, 6060, 5070).size());
    m_status->setGeometry(twipsRect(0, 120, 6060, 240));
    m_frame->setGeometry(twipsRect(120, 360, 5775, 4200));
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_frame->setAutoFillBackground(true);
    QPalette framePalette = m_frame->palette();
    // Frame background takes the palette's highlighted-text colour.
    framePalette.setColor(QPalette::Window, palette().color(QPalette::HighlightedText));
    m_frame->setPalette(framePalette);

    m_all->setGeometry(twipsRect(480, 240, 1935, 255));
    connect(m_all, &QCheckBox::clicked, this, &Frm_Files::Chk_all_Click);
    // Left edges in twips of the add, delete and view buttons, in that order, matching
    // m_tools[0..2] and the connections below.
    const int toolLefts[3] = {2640, 3600, 4560};
    for (int i = 0; i < 3; ++i) {
        m_tools[i]->setObjectName(QStringLiteral("Cmd_Tool_%1").arg(i));
        m_tools[i]->setGeometry(twipsRect(toolLefts[i], 180, 975, 375));
    }
    connect(m_tools[0], &controls::OskaButton::Click, this, &Frm_Files::Add_New_File);
    connect(m_tools[1], &controls::OskaButton::Click, this, &Frm_Files::Del_File);
    connect(m_tools[2], &controls::OskaButton::Click, this, &Frm_Files::ViewAttachment);
    m_files->setGeometry(twipsRect(0, 600, 5535, 3420));

    // The title, the document title after " -- ", is set only here, so Load_Lang does not renew
    // it.
    S_list_File(m_codeId);
    Load_Lang();
    setWindowTitle(app::LS(Str::Cap_Frm_Files) + QStringLiteral(" -- ") + documentTitle);
}

void Frm_Files::Load_Lang()
{
    m_all->setText(app::LS(Str::Cap_Frm_Files_Chk_all));
    m_files->setAccessibleName(app::LS(Str::Cap_Frm_Files));
    for (int i = 0; i < 3; ++i)
        m_tools[i]->setCaption(app::LSByName(QStringLiteral("Cap_Frm_Files_Cmd_Tool_%1").arg(i)));
    update();
}

void Frm_Files::appendEntry(qint64 fileId, const QString& name, const QString& size)
{
    auto* item = new QListWidgetItem(name, m_files);
    // Each entry starts unchecked; checks choose the entries for delete and view.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(FileIdRole, fileId);
    item->setData(SizeRole, QString(SizePrefix + size));
    item->setToolTip(name + SizePrefix + size);
}

void Frm_Files::S_list_File(const QString& codeId)
{
    // Cleared first, so a failed read leaves an empty list; that failure is only logged, not
    // shown.
    m_files->clear();
    const auto rows = m_service.rowsOf(codeId);
    if (!rows) {
        logAttachmentFailure(QStringLiteral("Frm_Files\\S_list_File"), rows.error());
        return;
    }
    for (const AttachmentRow& row : *rows)
        appendEntry(row.file_id, row.file_name, row.file_size);
}

void Frm_Files::Add_New_File()
{
    const QString path =
        controls::OpenFileRemember(this, app::LS(Str::Dlg_SelectAttachment), QStringLiteral("*.*")).trimmed();
    if (path.isEmpty())
        return;
    const auto added = m_service.S_SaveFile(m_codeId, path);
    // A failed save passes its error into the same result type, so one check reports either
    // failure under one context.
    const auto row = added ? m_service.repository().row(*added) : AttachmentResult<AttachmentRow>(added.error());
    if (!row) {
        reportAttachmentFailure(this, QStringLiteral("Frm_Files\\Add_New_File"), row.error());
        return;
    }
    // The new entry is appended at the end without rereading the list.
    appendEntry(row->file_id, row->file_name, row->file_size);
}

void Frm_Files::Del_File()
{
    // Walks backward so taking out item i does not shift items not yet visited; e.g. with items 0
    // and 2 checked, 2 goes first, then 0.
    for (int i = m_files->count() - 1; i >= 0; --i) {
        QListWidgetItem* item = m_files->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const auto removed = m_service.S_Del_File(item->data(FileIdRole).toLongLong());
        // The first failure stops the loop: entries already deleted stay gone, and this entry and
        // those above it stay checked.
        if (!removed) {
            reportAttachmentFailure(this, QStringLiteral("Frm_Files\\Del_File"), removed.error());
            return;
        }
        delete m_files->takeItem(i);
    }
}

void Frm_Files::ViewAttachment()
{
    QListWidgetItem* chosen = nullptr;
    // Scans from the bottom, so the last checked entry is opened; other checked entries stay
    // checked.
    for (int i = m_files->count() - 1; i >= 0 && !chosen; --i)
        if (m_files->item(i)->checkState() == Qt::Checked)
            chosen = m_files->item(i);
    if (!chosen)
        return;
    // Unchecked before opening, so the next View takes the next checked entry.
    chosen->setCheckState(Qt::Unchecked);

    const qint64 fileId = chosen->data(FileIdRole).toLongLong();
    m_status->setText(StatusTag + app::LS(Str::Msg_OpeningFile));
    const auto row = m_service.repository().row(fileId);
    // On this and each later failure the status line keeps the opening text.
    if (!row) {
        showAttachmentInfo(this, app::LS(Str::Msg_OpenFileFailed));
        return;
    }
    // An edited copy in the way is offered for storing first.
    const std::optional<AttachmentRow> current = settleCopyBeforeOpening(this, m_service, *row);
    if (!current)
        return;
    // If settling yields a row with another id, the list is reread so it shows that row.
    if (current->file_id != row->file_id)
        S_list_File(m_codeId);
    const auto copy = m_service.extractForOpening(*current);
    if (!copy) {
        showAttachmentInfo(this, app::LS(Str::Msg_OpenFileFailed));
        return;
    }
    m_status->setText(StatusTag + app::LS(Str::Msg_OpenFileDone));
    if (!m_environment.opener->open(QUrl::fromLocalFile(*copy)))
        showNoProgram(this, current->file_name);
}

void Frm_Files::Chk_all_Click()
{
    // A partial check counts as checked: only Unchecked clears all entries.
    const Qt::CheckState state = m_all->checkState() == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
    for (int i = 0; i < m_files->count(); ++i)
        m_files->item(i)->setCheckState(state);
}

} // namespace documents
