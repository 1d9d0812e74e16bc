#include "mainwindow/categories/core/IconFolder.h"

#include "platform/base/FileNames.h"
#include "platform/pictures/PictureCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace mainwindow {

IconFolder::IconFolder(QString folder)
    : m_folder(std::move(folder))
{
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
    return dir.entryList({QStringLiteral("*.ico")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString IconFolder::filePath(const QString& name) const
{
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
        // Icons come back from a library's rows: each is checked before it is decoded.
        const QString path = m_folder + name;
        QImage image = pictures::PictureCheck::checkFile(path) ? QImageReader(path).read() : QImage();
        if (image.isNull()) {
            if (unreadable)
                unreadable->append(name);
            continue;
        }
        pictures.append({name, std::move(image)});
    }
    return pictures;
}

bool IconFolder::isPicture(const QString& path)
{
    if (!pictures::PictureCheck::checkFile(path))
        return false;
    QImageReader reader(path);
    return reader.canRead() && !reader.read().isNull();
}

IconFolder::AddOutcome IconFolder::add(const QString& source, QString* name) const
{
    const QString fileName = base::bareFileName(source);
    if (name)
        *name = fileName;
    if (fileName.isEmpty())
        return AddOutcome::BadName;
    if (!isPicture(source))
        return AddOutcome::NotAPicture;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return AddOutcome::CopyFailed;
    const QByteArray bytes = in.readAll();
    if (!QDir().mkpath(m_folder))
        return AddOutcome::CopyFailed;
    // Written whole or not at all: a half-copied icon would be one the lists cannot show.
    QSaveFile out(m_folder + fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return AddOutcome::CopyFailed;
    return AddOutcome::Added;
}

bool IconFolder::remove(const QString& name) const
{
    const QString path = filePath(name);
    return !path.isEmpty() && QFile::remove(path);
}

} // namespace mainwindow
