#pragma once

#include "documents/export/AttachmentTable.h"
#include "documents/export/ExportAttachment.h"
#include "documents/export/ExportError.h"
#include "documents/export/StagedFiles.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace docexport {

// Why an attachment is listed without being written beside the exported file.
enum class SkipReason {
    UnsafeName, // its stored name leaves no safe bare name: a control character, "..", nothing after a separator
    Reserved,   // the export writes a file of that name itself
    Refused,    // the folder refused the name: too long for the file system, a character it does not take
};

struct SkippedAttachment
{
    QString name; // as stored
    SkipReason reason = SkipReason::UnsafeName;
    bool operator==(const SkippedAttachment&) const = default;
};

// The attachments written beside an exported file, and the table rows that link to them. Until keep()
// the folder can be put back as it was: on destruction it is. Nothing that is in the folder is written over.
class AttachmentFiles
{
public:
    // `reserved`: names in the target's folder that the export writes itself. An attachment whose bare
    // name is one of them, or which has no safe bare name, is listed without a link and not written.
    AttachmentFiles(QList<ExportAttachment> attachments, const QStringList& reserved);

    // The table rows in the attachments' order; a link is `hrefPrefix` + the percent-encoded name of the
    // file written. A name shows its control characters as their code points, which a page can hold.
    QList<AttachmentRow> rows(const QString& hrefPrefix = {}) const;
    // The attachments that are not written, in their order, and why.
    QList<SkippedAttachment> skipped() const;
    int count() const { return m_attachments.size(); }

    // Writes each attachment into `folder` under its bare name where that is free, else under the next name free
    // in the folder (a digit before the extension): a file, folder or link there keeps its name and its contents,
    // and so does the name of a later attachment. One whose name the file system refuses (too long, a character
    // it does not take) is left out and listed as skipped. A failure or a cancel puts the folder back as it was.
    // keepGoing is asked between files and blocks.
    ExportResult<void> write(const QString& folder, const std::function<bool()>& keepGoing = {});
    // The export got through: the files written stay.
    void keep() { m_files.keep(); }

    static QString href(const QString& fileName);

private:
    ExportResult<void> writeOne(const QString& folder, int index, const std::function<bool()>& keepGoing);
    void claimNames();

    QList<ExportAttachment> m_attachments;
    QStringList m_fileNames;       // "" where not written
    QList<SkipReason> m_unwritten; // why, where not written
    QStringList m_reserved;
    QHash<QString, int> m_claimed; // a name the export keeps for an attachment (by its index) or itself (-1)
    StagedFiles m_files;
};

} // namespace docexport
