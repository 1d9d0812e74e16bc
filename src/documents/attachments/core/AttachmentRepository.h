#pragma once

#include "documents/attachments/core/AttachmentError.h"
#include "documents/attachments/core/AttachmentRow.h"

#include <QList>

class QIODevice;

namespace documents {

// What the attachment commands need of the database. Contents go in from a file and come out into a device,
// so that no caller has to hold a large attachment whole.
class AttachmentRepository
{
public:
    virtual ~AttachmentRepository() = default;

    // The rows of one document (`code_id` "" lists the rows waiting for a first save), by file_id.
    virtual AttachmentResult<QList<AttachmentRow>> rowsOf(const QString& codeId) = 0;
    virtual AttachmentResult<AttachmentRow> row(qint64 fileId) = 0;
    // Attachments of saved documents whose name is LIKE `pattern` (its % and _ are wildcards), by file name.
    virtual AttachmentResult<QList<AttachmentHit>> search(const QString& pattern) = 0;

    // A new row whose contents are those of the file at `contentsPath` ("" for a link: no contents; a file of
    // 0 bytes is stored as no contents too). Returns the new file_id.
    virtual AttachmentResult<qint64> add(const NewAttachment& row, const QString& contentsPath) = 0;
    // The new row is added and `oldId` removed in one transaction: either both happen or neither.
    virtual AttachmentResult<qint64> replace(qint64 oldId, const NewAttachment& row, const QString& contentsPath) = 0;
    virtual AttachmentResult<void> remove(qint64 fileId) = 0;

    // Writes the stored contents of `fileId` to `out` (nothing for a row without contents).
    virtual AttachmentResult<void> readContents(qint64 fileId, QIODevice& out) = 0;
};

} // namespace documents
