#pragma once

#include "documents/attachments/core/AttachmentRow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace documents {

// One copy written out for opening: where it is, the row it was written from and the checksum of what that
// row stores (rows never change, so the copy as written stands for them).
struct ExtractedCopy
{
    QString path;
    AttachmentRow row;
    qint32 storedCrc = 0; // an empty file counts as zero
    // The contents the person chose not to store back; asked again only when the copy changes further.
    std::optional<qint32> declinedCrc;
};

// The copies of stored attachments written for opening. They hold the user's data in a shared place, so the
// folder is the owner's alone and the copies go when the program ends, but never one holding edits that
// nobody decided on.
class ExtractedCopies
{
public:
    static ExtractedCopies& instance();

    // Creates `folder` when missing and makes it owner-only (0700). False when either fails.
    static bool preparePrivateFolder(const QString& folder);
    // The checksum of a file as the copies compare them; nothing when it cannot be read.
    static std::optional<qint32> checksumOf(const QString& path);

    // Remembers a copy just written from `row`; the first one also arranges the removal when the application
    // quits.
    void remember(const QString& path, const AttachmentRow& row);
    QStringList paths() const;
    std::optional<ExtractedCopy> find(const QString& path) const;
    // The remembered copies whose contents differ from what is stored and from what was declined.
    QList<ExtractedCopy> edited() const;
    bool isEdited(const ExtractedCopy& copy) const;

    // The copy was stored back as `row`: it holds what is stored again.
    void stored(const QString& path, const AttachmentRow& row);
    // The person chose not to store the copy as it is now.
    void declined(const QString& path);
    // The copy stays on disk for the person and is no longer the program's to remove.
    void keep(const QString& path);
    // Removes every remembered copy that holds nothing undecided; an edited or unreadable one stays.
    void removeAll();

private:
    ExtractedCopies() = default;
    ExtractedCopy* entry(const QString& path);

    QList<ExtractedCopy> m_copies;
    bool m_hooked = false;
};

} // namespace documents
