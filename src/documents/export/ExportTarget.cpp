/*
 * Turns a chosen path and format into the target's folder, file name, base name and full path,
 * adding the format's extension when the name lacks it.
 */
#include "documents/export/ExportTarget.h"

#include "platform/base/FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace docexport {

QString ExportTarget::extension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Htm: return QStringLiteral("htm");
    case ExportFormat::Mht: return QStringLiteral("mht");
    case ExportFormat::Doc: return QStringLiteral("doc");
    case ExportFormat::Chm: return QStringLiteral("chm");
    }
    return {};
}

ExportTarget ExportTarget::of(const QString& typed, ExportFormat format)
{
    ExportTarget target;
    // An empty path, or one ending in a slash, names no file: the target stays empty and isValid
    // is false.
    if (typed.isEmpty() || typed.endsWith(u'/'))
        return target;
    const QFileInfo info(typed);
    QString name = info.fileName();
    if (!base::isBareFileName(name))
        return target;
    const QString suffix = QLatin1Char('.') + extension(format);
    // "Notes.HTM" for a web page keeps its name and gives base name "Notes"; "notes" becomes
    // "notes.htm".
    if (!name.endsWith(suffix, Qt::CaseInsensitive))
        name += suffix;
    target.m_folder = info.absolutePath();
    target.m_fileName = name;
    target.m_baseName = name.left(name.size() - suffix.size());
    target.m_path = QDir(target.m_folder).filePath(name);
    return target;
}

} // namespace docexport
