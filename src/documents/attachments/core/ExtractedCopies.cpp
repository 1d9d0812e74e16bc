/*
 * Tracks the copies of stored attachments written to disk for opening, so that unchanged ones can
 * be deleted when the application quits. `instance()` gives the one shared list, and `remember`
 * adds a copy along with the checksum of what it held when written. The person's decisions then
 * update that entry: `stored` and `declined` record new checksums, and `keep` drops the entry so
 * the file survives. `isEdited` compares a copy's current checksum with the stored and declined
 * ones. `removeAll`, hooked to quit, deletes only copies that hold nothing undecided.
 */
#include "documents/attachments/core/ExtractedCopies.h"

#include "documents/attachments/core/clsCRC.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace documents {

ExtractedCopies& ExtractedCopies::instance()
{
    static ExtractedCopies copies;
    return copies;
}

bool ExtractedCopies::preparePrivateFolder(const QString& folder)
{
    // A path that exists as a plain file is not a directory, so `mkpath` fails on it and the
    // result is false.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return false;
    // An existing folder may have been made with looser rights by an older run or by hand.
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

std::optional<qint32> ExtractedCopies::checksumOf(const QString& path)
{
    clsCRC crc;
    const auto sum = crc.CalculateFile(path);
    if (!sum)
        return std::nullopt;
    // A missing or unreadable file fails and gives nothing; an empty file gives an empty value,
    // which becomes 0.
    return sum->value_or(0);
}

void ExtractedCopies::remember(const QString& path, const AttachmentRow& row)
{
    ExtractedCopy copy{path, row, checksumOf(path).value_or(0), std::nullopt};
    // A path written again replaces its entry, so each path appears at most once and an earlier
    // decline is forgotten.
    if (ExtractedCopy* known = entry(path))
        *known = copy;
    else
        m_copies << copy;
    // Connects only once, and only after an application object exists; before then, each call
    // tries again.
    if (!m_hooked && QCoreApplication::instance()) {
        m_hooked = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [] { ExtractedCopies::instance().removeAll(); });
    }
}

QStringList ExtractedCopies::paths() const
{
    QStringList paths;
    for (const ExtractedCopy& copy : m_copies)
        paths << copy.path;
    return paths;
}

ExtractedCopy* ExtractedCopies::entry(const QString& path)
{
    for (ExtractedCopy& copy : m_copies) {
        if (copy.path == path)
            return &copy;
    }
    return nullptr;
}

std::optional<ExtractedCopy> ExtractedCopies::find(const QString& path) const
{
    for (const ExtractedCopy& copy : m_copies) {
        if (copy.path == path)
            return copy;
    }
    return std::nullopt;
}

bool ExtractedCopies::isEdited(const ExtractedCopy& copy) const
{
    // A copy that was deleted or replaced by a folder holds nothing to lose.
    if (!QFileInfo(copy.path).isFile())
        return false;
    const std::optional<qint32> now = checksumOf(copy.path);
    // Unreadable: nobody can tell what it holds, so it counts as edited and is never removed unasked.
    if (!now)
        return true;
    // Example: stored 5, declined 7. The copy is edited when it now sums to 9, and not when it
    // sums to 7 or 5.
    return *now != copy.storedCrc && now != copy.declinedCrc;
}

QList<ExtractedCopy> ExtractedCopies::edited() const
{
    QList<ExtractedCopy> edited;
    for (const ExtractedCopy& copy : m_copies) {
        if (isEdited(copy))
            edited << copy;
    }
    return edited;
}

void ExtractedCopies::stored(const QString& path, const AttachmentRow& row)
{
    if (ExtractedCopy* copy = entry(path)) {
        copy->row = row;
        // The copy now matches the new row, so its current checksum becomes the stored one.
        copy->storedCrc = checksumOf(path).value_or(0);
        copy->declinedCrc.reset();
    }
}

void ExtractedCopies::declined(const QString& path)
{
    if (ExtractedCopy* copy = entry(path))
        copy->declinedCrc = checksumOf(path);
}

void ExtractedCopies::keep(const QString& path)
{
    // Only the entry goes; the file stays on disk and `removeAll` no longer sees it.
    m_copies.removeIf([&](const ExtractedCopy& copy) { return copy.path == path; });
}

void ExtractedCopies::removeAll()
{
    for (const ExtractedCopy& copy : std::as_const(m_copies)) {
        const QFileInfo info(copy.path);
        // A link at the path is removed without reading its target; a regular file goes only when
        // it is unedited.
        if (info.isSymLink() || (info.isFile() && !isEdited(copy)))
            QFile::remove(copy.path);
    }
    // Copies left on disk are forgotten as well.
    m_copies.clear();
}

} // namespace documents
