#pragma once

#include "platform/download/Version.h"

#include <QUrl>

namespace download {

// The version this program was built as (the project version; its fourth number is the revision).
Version runningVersion();

// The product's web site as built in (a reserved example domain unless the build sets another).
QUrl productSite();

// Where the update check looks: RAVELO_UPDATE_URL when it is set and not empty, else productSite().
QUrl updateSite();

// The published description file and the page a newer version is fetched from, under a site.
QUrl updateFileUrl(const QUrl& site);
QUrl downloadPageUrl(const QUrl& site);

} // namespace download
