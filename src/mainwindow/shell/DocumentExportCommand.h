#pragma once

#include "documents/export/DocumentExporter.h"

#include <QStringList>

class QTextDocument;
class QWidget;

namespace documents {
class AttachmentRepository;
}

namespace mainwindow {

// The window's side of the four exports of the open document: the target from the save dialog, the stored
// attachments from the database, the export with a progress dialog that can cancel, then what came of it.
class DocumentExportCommand
{
public:
    DocumentExportCommand(QWidget* owner, documents::AttachmentRepository& attachments);

    // Where soffice and chmcmd are looked for; empty: PATH.
    void setProgramSearchPaths(QStringList paths) { m_programSearchPaths = std::move(paths); }

    // Asks for the target and exports `body` (with its unsaved edits) and the stored attachments of `codeId`.
    void run(docexport::ExportFormat format, const QTextDocument& body, const QString& codeId);
    bool isRunning() const { return m_running; }

private:
    void exportTo(docexport::ExportFormat format, const QTextDocument& body, const QString& codeId,
                  const QString& target);

    QWidget* m_owner;
    documents::AttachmentRepository& m_attachments;
    QStringList m_programSearchPaths;
    bool m_running = false;
};

} // namespace mainwindow
