/*
 * Reads whole files, empty on failure, and maps each top-level file of a folder, hidden ones
 * included, to its bytes; subfolders are not entered.
 */
#include "support/FolderSnapshot.h"

#include <QDir>
#include <QFile>

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QByteArray> folderSnapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        files.insert(name, fileBytes(dir.filePath(name)));
    return files;
}
