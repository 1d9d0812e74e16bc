#include "store/internal/FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace store {

bool mayWrite(const QString& path)
{
    // The effective user decides, as it does for the writes themselves; plain access() asks for the real one.
    const int mode = QFileInfo(path).isDir() ? W_OK | X_OK : W_OK;
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

QString resolvedFile(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

void removeCompactionScratch(const QString& path)
{
    const QString copy = resolvedFile(path) + QStringLiteral(".compact");
    for (const QString& file : {copy, QString(copy + QStringLiteral(".2"))}) {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(file + QLatin1String(suffix));
    }
}

} // namespace store
