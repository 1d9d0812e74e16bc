#pragma once

#include "documents/export/AttachmentTable.h"
#include "documents/export/ExportAttachment.h"
#include "documents/export/ExportError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace docexport {

// The attachments written beside an exported file, and the table rows that link to them.
class AttachmentFiles
{
public:
    // `reserved`: names in the target's folder that the export writes itself. An attachment whose bare
    // name is one of them, or which has no safe bare name, is listed without a link and not written.
    AttachmentFiles(QList<ExportAttachment> attachments, const QStringList& reserved);

    // The table rows in the attachments' order; a link is `hrefPrefix` + the percent-encoded name.
    QList<AttachmentRow> rows(const QString& hrefPrefix = {}) const;
    // The stored names of the attachments that are not written.
    QStringList skipped() const;
    int count() const { return m_attachments.size(); }

    // Writes each attachment into `folder` under its bare name, replacing a file of that name; of two
    // attachments of one name the later stays. keepGoing is asked between files and blocks.
    ExportResult<void> write(const QString& folder, const std::function<bool()>& keepGoing = {}) const;

    static QString href(const QString& fileName);

private:
    QList<ExportAttachment> m_attachments;
    QStringList m_fileNames; // "" where not written
};

} // namespace docexport
