#pragma once

#include "app/core/Language.h"

#include <QLocale>

namespace app {

// The locale the program formats with (dates, sizes, numbers, Qt's own dialogs) follows the interface language:
// a Chinese interface writes Chinese dates even on an English system. The person's own region is kept where the
// system's locale already speaks the interface language (en_GB stays en_GB for English).
QLocale formatLocaleFor(Language language, const QLocale& system);

// Makes the language's locale the default and hands it to the windows that are already open.
void followFormatLocale(Language language);

} // namespace app
