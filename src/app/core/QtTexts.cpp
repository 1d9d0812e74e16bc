#include "app/core/QtTexts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>

namespace app {

namespace {

// Qt 6 moved a few texts into classes of their own that Qt's Chinese catalogue does not know yet (the file
// dialog's "Folder" comes from QAbstractFileIconProvider); the catalogue still holds them under the old class.
class QtCatalogue final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override
    {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (text.isNull() && qstrcmp(context, "QAbstractFileIconProvider") == 0)
            text = QTranslator::translate("QFileDialog", sourceText, disambiguation, n);
        return text;
    }
};

} // namespace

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
    auto* translator = new QtCatalogue(application);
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
