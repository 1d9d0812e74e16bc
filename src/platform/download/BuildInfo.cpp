/*
 * Supplies the built-in version and site, and lets an environment variable replace the site. It
 * then forms the update file and download page addresses under whichever site is chosen.
 */
#include "platform/download/BuildInfo.h"

#include <QtGlobal>

namespace download {

namespace {

QUrl underSite(const QUrl& site, const QString& path)
{
    QUrl url = site;
    QString base = url.path();
    // Trailing slashes are dropped, so a site path of "/base/" yields "/base/ravelo/update.txt"
    // with no doubled slash.
    while (base.endsWith(u'/'))
        base.chop(1);
    url.setPath(base + path);
    return url;
}

} // namespace

Version runningVersion()
{
    return Version{RAVELO_VERSION_MAJOR, RAVELO_VERSION_MINOR, RAVELO_VERSION_REVISION};
}

QUrl productSite()
{
    return QUrl(QStringLiteral(RAVELO_UPDATE_SITE));
}

QUrl updateSite()
{
    const QString overridden = qEnvironmentVariable("RAVELO_UPDATE_URL").trimmed();
    return overridden.isEmpty() ? productSite() : QUrl(overridden);
}

QUrl updateFileUrl(const QUrl& site)
{
    return underSite(site, QStringLiteral("/ravelo/update.txt"));
}

QUrl downloadPageUrl(const QUrl& site)
{
    return underSite(site, QStringLiteral("/ravelo/"));
}

} // namespace download
