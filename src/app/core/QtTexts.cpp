#include "app/core/QtTexts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>

namespace app {

QString QtTexts::folder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool QtTexts::follow(Language language)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return false;
    const bool chinese = language == Language::Chinese;
    if (chinese && isInstalled())
        return true;
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
    }
    if (!chinese)
        return true;
    auto* translator = new QTranslator(application);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder())) {
        qWarning().noquote() << "Qt's Chinese texts (qtbase_zh_CN.qm) were not found in" << folder();
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    m_translator = translator;
    return true;
}

} // namespace app
