#include "exchange/engine/CategoryIcons.h"

#include "platform/base/FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace exchange {

QString iconForAddedCategory(const QString& iconFolder, const QString& sourceIcon, const QString& fallback)
{
    // The name comes from another file: it must be a bare name before it is looked up on the disk.
    if (iconFolder.isEmpty() || !base::isBareFileName(sourceIcon))
        return fallback;
    return QFileInfo(QDir(iconFolder).filePath(sourceIcon)).isFile() ? sourceIcon : fallback;
}

} // namespace exchange
