#include "documents/export/FreeNames.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace docexport {

QString FreeNames::numbered(const QString& name, int number)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return name + QString::number(number);
    return name.left(dot) + QString::number(number) + name.mid(dot);
}

bool FreeNames::taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

FreeNames::Moved FreeNames::moveToFreeName(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // The file system itself refuses a name that is there, so that nothing that comes meanwhile is written over.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return Moved::Done;
    if (errno == EEXIST)
        return Moved::Taken;
    if (errno != EINVAL && errno != ENOSYS)
        return Moved::Refused;
    // Network and user-space file systems may not take that request: look, then rename.
    if (taken(to))
        return Moved::Taken;
    return std::rename(source.constData(), target.constData()) == 0 ? Moved::Done : Moved::Refused;
}

FreeNames::Moved FreeNames::makeFolder(const QString& path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return Moved::Done;
    return errno == EEXIST ? Moved::Taken : Moved::Refused;
}

} // namespace docexport
