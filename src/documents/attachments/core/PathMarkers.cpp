#include "documents/attachments/core/PathMarkers.h"

namespace documents {

namespace {

const QString MarkerProgram = QStringLiteral("<P>");
const QString MarkerDrive = QStringLiteral("<D>");
const QString MarkerFolder = QStringLiteral("<F>");
const QString MarkerWeb = QStringLiteral("<W>");

QString slashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

LinkKind linkKindOf(const QString& path)
{
    if (path.startsWith(MarkerWeb))
        return LinkKind::Web;
    if (path.startsWith(MarkerFolder))
        return LinkKind::Folder;
    return LinkKind::File;
}

QString ResolveLinkTarget(const QString& path, const QString& name, const QString& appPath)
{
    if (path.startsWith(MarkerDrive)) {
        // Written on a system with drive letters, the rest begins ":\"; here it is a path from the root.
        QString rest = slashes(path.mid(MarkerDrive.size()));
        if (rest.startsWith(QLatin1Char(':')))
            rest.remove(0, 1);
        if (!rest.startsWith(QLatin1Char('/')))
            rest.prepend(QLatin1Char('/'));
        return rest;
    }
    if (path.startsWith(MarkerProgram)) {
        QString rest = slashes(path.mid(MarkerProgram.size()));
        while (rest.startsWith(QLatin1Char('/')))
            rest.remove(0, 1);
        return appPath + rest;
    }
    if (path.startsWith(MarkerFolder) || path.startsWith(MarkerWeb))
        return name;
    return path;
}

QString MarkLinkPath(const QString& path, const QString& appPath)
{
    QString folder = appPath;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // Only a leading match at a separator: "/data/app2/x" is not under "/data/app/", and file names are
    // told apart by letter case here.
    if (folder.size() > 1 && path.size() > folder.size() && path.startsWith(folder))
        return MarkerProgram + path.mid(folder.size());
    return path;
}

} // namespace documents
