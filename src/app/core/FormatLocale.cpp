#include "app/core/FormatLocale.h"

#include <QCoreApplication>
#include <QEvent>

namespace app {

QLocale formatLocaleFor(Language language, const QLocale& system)
{
    if (language == Language::Chinese) {
        // The interface is written in simplified characters; a traditional-script region would mix the two.
        if (system.language() == QLocale::Chinese && system.script() == QLocale::SimplifiedHanScript)
            return system;
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    }
    if (system.language() == QLocale::English)
        return system;
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

void followFormatLocale(Language language)
{
    QLocale::setDefault(formatLocaleFor(language, QLocale::system()));
    // Widgets copy the default when they are made; the application object passes the event on to every window.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QEvent changed(QEvent::LocaleChange);
        QCoreApplication::sendEvent(application, &changed);
    }
}

} // namespace app
