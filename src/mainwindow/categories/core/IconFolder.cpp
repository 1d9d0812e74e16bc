/*
 * Wraps one folder of .ico files. It lists, loads, checks, copies in and removes icons. contains
 * and remove reach the disk only through filePath, which refuses anything but a bare file name. A
 * picture is tested by decoding it under the icon byte limit, both when loading and before a copy.
 */
#include "mainwindow/categories/core/IconFolder.h"

#include "platform/base/FileNames.h"
#include "platform/pictures/PictureFile.h"
#include "platform/pictures/PictureLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace mainwindow {

IconFolder::IconFolder(QString folder)
    : m_folder(std::move(folder))
{
    // The trailing slash lets every method join folder and name by plain concatenation.
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
}

bool IconFolder::exists() const
{
    return QFileInfo(m_folder).isDir();
}

QStringList IconFolder::fileNames() const
{
    QDir dir(m_folder);
    // Only regular files match, and sorting ignores letter case, so "b.ico" comes after "A.ico".
    return dir.entryList({QStringLiteral("*.ico")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString IconFolder::filePath(const QString& name) const
{
    // A name with a folder part gives "", and both contains and remove read "" as no icon.
    if (!base::isBareFileName(name))
        return {};
    return m_folder + name;
}

bool IconFolder::contains(const QString& name) const
{
    const QString path = filePath(name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QList<IconPicture> IconFolder::loadPictures(QStringList* unreadable) const
{
    QList<IconPicture> pictures;
    const QStringList names = fileNames();
    for (const QString& name : names) {
        // Icons come back from a library's rows: each is read within the limits of an icon.
        pictures::Decoded image = pictures::PictureFile::decode(m_folder + name, pictures::limits::MaxIconBytes);
        // A failed read or decode and a decoded but null image both count as unreadable; the file
        // stays on disk.
        if (!image || image->isNull()) {
            if (unreadable)
                unreadable->append(name);
            continue;
        }
        pictures.append({name, std::move(image).value()});
    }
    return pictures;
}

bool IconFolder::isPicture(const QString& path)
{
    const pictures::Decoded image = pictures::PictureFile::decode(path, pictures::limits::MaxIconBytes);
    return image && !image->isNull();
}

IconFolder::AddOutcome IconFolder::add(const QString& source, QString* name) const
{
    // name is set before any check, so the caller can name the file even when the add is refused.
    const QString fileName = base::bareFileName(source);
    if (name)
        *name = fileName;
    if (fileName.isEmpty())
        return AddOutcome::BadName;
    // Read once: the bytes checked are the bytes copied.
    const std::optional<QByteArray> bytes = pictures::PictureFile::read(source);
    if (!bytes || !pictures::PictureDecoder::decode(*bytes, nullptr, pictures::limits::MaxIconBytes))
        return AddOutcome::NotAPicture;
    // mkpath also succeeds when the folder already exists, so the first icon creates the folder.
    if (!QDir().mkpath(m_folder))
        return AddOutcome::CopyFailed;
    // Written whole or not at all: a half-copied icon would be one the lists cannot show.
    QSaveFile out(m_folder + fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(*bytes) != bytes->size() || !out.commit())
        return AddOutcome::CopyFailed;
    return AddOutcome::Added;
}

bool IconFolder::remove(const QString& name) const
{
    const QString path = filePath(name);
    return !path.isEmpty() && QFile::remove(path);
}

} // namespace mainwindow
