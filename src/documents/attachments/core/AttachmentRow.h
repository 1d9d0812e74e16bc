#pragma once

#include <QString>

#include <optional>

namespace documents {

// `file_type` values the attachment commands tell apart; a row with no type counts as a link.
inline constexpr int FileTypeInternal = 0;
inline constexpr int FileTypeExternal = 1;

// One `tab_file` row as the lists show it; the contents stay in the database.
struct AttachmentRow
{
    qint64 file_id = 0;
    QString code_id;
    QString file_name;
    QString file_size;
    QString file_date; // as stored, ISO text
    QString file_path;
    std::optional<int> file_type;

    // Only type 0 is a stored file; every other row, an untyped one included, is handled as a link.
    bool isStoredFile() const { return file_type == FileTypeInternal; }
    bool isLink() const { return file_type == FileTypeExternal; }
};

// A row of the attachment search: the attachment and the title of the document that owns it.
struct AttachmentHit
{
    AttachmentRow row;
    QString Code_Title;
};

// The values of a new row; the id comes from the database.
struct NewAttachment
{
    QString code_id;
    QString file_name;
    QString file_size;
    QString file_date;
    QString file_path;
    int file_type = FileTypeInternal;
};

} // namespace documents
