#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The bytes of a file; empty when it cannot be read.
QByteArray fileBytes(const QString& path);

// The files of a folder (not of its subfolders) by name, with their bytes: equal snapshots mean that nothing there
// was written, made or removed.
QMap<QString, QByteArray> folderSnapshot(const QString& folder);
