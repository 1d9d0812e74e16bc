#include "mainwindow/shell/DocumentExportCommand.h"

#include "app/core/ErrorLog.h"
#include "app/core/Helpers.h"
#include "app/core/LanguageStrings.h"
#include "controls/DialogProvider.h"
#include "controls/FileFilter.h"
#include "controls/LongJobDialog.h"
#include "controls/LongJobProgress.h"
#include "controls/Prompter.h"
#include "documents/attachments/core/AttachmentRepository.h"
#include "documents/attachments/core/AttachmentTexts.h"
#include "mainwindow/core/Captions.h"
#include "platform/base/ControlCharacters.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTemporaryFile>

namespace mainwindow {

namespace {

using docexport::ExportError;
using docexport::ExportFormat;

Str::Id filterOf(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Htm: return Str::Dlg_FilterHtm;
    case ExportFormat::Mht: return Str::Dlg_FilterMht;
    case ExportFormat::Doc: return Str::Dlg_FilterDoc;
    case ExportFormat::Chm: return Str::Dlg_FilterChm;
    }
    return Str::Dlg_FilterHtm;
}

int errorNumber(ExportError error)
{
    switch (error) {
    case ExportError::InvalidTarget: return app::Err_InvalidArgument;
    case ExportError::ProgramMissing: return app::Err_FileNotFound;
    default: return app::Err_FileAccess;
    }
}

// A name as the box shows it: a message box wraps only between words, so a name longer than the box is shortened
// in its middle, keeping its beginning and its extension in sight.
QString shownName(const QString& name)
{
    const QFontMetrics metrics(QApplication::font("QMessageBox"));
    return metrics.elidedText(base::visibleControls(name), Qt::ElideMiddle, 60 * metrics.averageCharWidth());
}

// Which attachments the export listed without writing them, and why, each on a line of its own however its
// name is made.
QString skippedText(const QList<docexport::SkippedAttachment>& skipped)
{
    QString text = app::LS(Str::Msg_ExportSkippedCount).arg(skipped.size());
    for (const docexport::SkippedAttachment& attachment : skipped) {
        const Str::Id reason = attachment.reason == docexport::SkipReason::UnsafeName ? Str::Str_ExportSkippedUnsafeName
                               : attachment.reason == docexport::SkipReason::Reserved ? Str::Str_ExportSkippedReserved
                                                                                      : Str::Str_ExportSkippedRefused;
        text += QLatin1Char('\n') + app::LS(reason).arg(shownName(attachment.name));
    }
    return text;
}

// A stored attachment's contents, copied out of the database into a temporary file only when the export
// writes it, so that a large one is never held in memory.
std::unique_ptr<QIODevice> contentsOf(documents::AttachmentRepository& repository, qint64 fileId)
{
    auto file = std::make_unique<QTemporaryFile>();
    if (!file->open() || !repository.readContents(fileId, *file) || !file->flush() || !file->seek(0))
        return nullptr;
    return file;
}

} // namespace

DocumentExportCommand::DocumentExportCommand(QWidget* owner, documents::AttachmentRepository& attachments)
    : m_owner(owner)
    , m_attachments(attachments)
{
}

void DocumentExportCommand::run(ExportFormat format, const QTextDocument& body, const QString& codeId)
{
    if (m_running)
        return;
    controls::FileDialogRequest request;
    request.mode = controls::FileDialogMode::Save;
    request.title = app::LS(Str::Dlg_SaveAs);
    request.folder = app::GetAppPath();
    request.filter = controls::toQtFileFilter(app::LS(filterOf(format)).trimmed());
    const std::optional<QStringList> chosen = controls::dialogProvider().chooseFiles(m_owner, request);
    if (!chosen || chosen->isEmpty() || chosen->first().isEmpty())
        return;
    // The save box asked about the name as typed; where the export adds the extension, a file of that name is
    // asked about here.
    const QString& typed = chosen->first();
    const docexport::ExportTarget target = docexport::ExportTarget::of(typed, format);
    const QFileInfo page(target.path());
    if (target.isValid() && page.absoluteFilePath() != QFileInfo(typed).absoluteFilePath() && page.isFile() &&
        controls::msgBox(m_owner, app::LS(Str::Msg_ExportReplaceTarget).arg(QDir::toNativeSeparators(target.path())),
                         controls::MsgButtons::YesNo, controls::MsgIcon::Question, appTitle(),
                         controls::MsgAnswer::No) != controls::MsgAnswer::Yes)
        return;
    exportTo(format, body, codeId, typed);
}

void DocumentExportCommand::exportTo(ExportFormat format, const QTextDocument& body, const QString& codeId,
                                     const QString& target)
{
    docexport::ExportRequest request;
    request.format = format;
    request.target = target;
    request.document = &body;
    request.headers = {app::LS(Str::Str_ExportAttachNo), app::LS(Str::Str_ExportAttachName),
                       app::LS(Str::Str_ExportAttachSize), app::LS(Str::Str_ExportAttachAdded)};
    if (const std::optional<QString> temp = app::GetTempFolder())
        request.workFolder = *temp;

    const auto fail = [this](const QString& description, int number) {
        app::WriteErrorLog(QStringLiteral("Frm_Main\\Db_to_file"), description, number);
        controls::msgBox(m_owner, description, controls::MsgButtons::Ok, controls::MsgIcon::None,
                         QString::number(number));
    };
    if (!codeId.isEmpty()) {
        const auto rows = m_attachments.rowsOf(codeId);
        if (!rows) {
            fail(rows.errorText(), app::Err_FileAccess);
            return;
        }
        for (const documents::AttachmentRow& row : *rows) {
            if (!row.isStoredFile())
                continue;
            docexport::ExportAttachment attachment;
            attachment.name = row.file_name;
            attachment.sizeText = row.file_size;
            attachment.addedText = documents::fileDateText(row.file_date);
            attachment.open = [this, id = row.file_id] { return contentsOf(m_attachments, id); };
            request.attachments << attachment;
        }
    }

    m_running = true;
    controls::LongJobDialog dialog(app::LS(Str::Msg_Processing), app::LSByName(u"Cap_Frm_AddClass_Cmd_Cancel"),
                                   m_owner);
    // The export reads the editor's document and the program's database, so it runs on the window's thread.
    controls::LongJobProgress progress(dialog);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const docexport::ExportResult<docexport::ExportOutcome> outcome =
        docexport::DocumentExporter(m_programSearchPaths).run(request, progress);
    QApplication::restoreOverrideCursor();
    dialog.finish();
    m_running = false;

    if (!outcome) {
        if (outcome.kind() != ExportError::Cancelled)
            fail(outcome.errorText(), errorNumber(outcome.kind()));
        return;
    }
    QString text = app::LS(Str::Msg_FileExported);
    // An attachment that could not be written beside the file is said, not passed over.
    if (!outcome->skipped.isEmpty())
        text += QStringLiteral("\n\n") + skippedText(outcome->skipped);
    controls::msgBox(m_owner, text, controls::MsgButtons::Ok, controls::MsgIcon::Information, appTitle());
}

} // namespace mainwindow
