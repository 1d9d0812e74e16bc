#pragma once

#include <QList>
#include <QString>

class QTextDocument;

namespace docexport {

// The four header texts, from the string table (Str_ExportAttachNo, _Name, _Size, _Added).
struct AttachmentTableHeaders
{
    QString number;
    QString name;
    QString size;
    QString added;
};

// One data row: `href` is "" when the attachment is listed without a link.
struct AttachmentRow
{
    QString name;
    QString href;
    QString sizeText;
    QString addedText;
};

// The table that lists a document's stored attachments at the end of an exported document.
class AttachmentTable
{
public:
    // Column widths in points.
    static constexpr int ColumnPoints[4] = {51, 170, 100, 111};

    // Appends the table (a bold header row, then one row per entry, numbered from 1); adds nothing for
    // no rows.
    static void append(QTextDocument& document, const QList<AttachmentRow>& rows,
                       const AttachmentTableHeaders& headers);
};

} // namespace docexport
