#pragma once

#include "documents/export/AttachmentFiles.h"
#include "documents/export/AttachmentTable.h"
#include "documents/export/ExportAttachment.h"
#include "documents/export/ExportError.h"
#include "documents/export/ExportTarget.h"
#include "platform/base/Progress.h"

#include <QList>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace docexport {

struct ExportRequest
{
    ExportFormat format = ExportFormat::Htm; // from the command, not from the name
    QString target;                          // the path as chosen; the extension is added when missing
    // The editor's content with its unsaved edits. Only read; nothing else may change it meanwhile, so a
    // job on another thread gets a clone.
    const QTextDocument* document = nullptr;
    QList<ExportAttachment> attachments; // the stored attachments, in the order the store returns them
    AttachmentTableHeaders headers;
    QString workFolder; // where temporary folders go; "" means the system's temporary folder
};

struct ExportOutcome
{
    QString target;                   // the file written
    QList<SkippedAttachment> skipped; // attachments listed but not written beside it, and why
};

// Writes the open document to a web page, web archive, Word document or compiled help file, with the
// table of its stored attachments, and the attachments beside the target. Of what the target's folder
// holds, only the target itself is replaced: each attachment, and a web page's pictures' folder, takes
// the first name free there, and the links say which. An attachment the folder takes under no name is
// listed without a link and among the skipped. The target is written whole or not at all; a failed
// export takes back the files it wrote beside it.
class DocumentExporter
{
public:
    // programSearchPaths: the folders soffice and chmcmd are looked for in; empty means PATH.
    explicit DocumentExporter(QStringList programSearchPaths = {});

    ExportResult<ExportOutcome> run(const ExportRequest& request,
                                    base::Progress& progress = base::NoProgress::instance()) const;

private:
    QStringList m_programSearchPaths;
};

} // namespace docexport
