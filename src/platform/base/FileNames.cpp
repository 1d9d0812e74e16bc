/*
 * Splits stored paths at either separator, then checks the last part before it is used as a name
 * in a folder. bareFileName chains the two steps.
 */
#include "platform/base/FileNames.h"

#include <QRegularExpression>

namespace base {

QStringList splitPath(const QString& path)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return path.split(separators);
}

QString fileNameOfPath(const QString& path)
{
    // split returns at least one part, so constLast is defined even for an empty path, which
    // yields an empty name.
    return splitPath(path).constLast().trimmed();
}

bool isBareFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString bareFileName(const QString& path)
{
    const QString name = fileNameOfPath(path);
    return isBareFileName(name) ? name : QString();
}

} // namespace base
