#pragma once

#include "app/core/Language.h"

#include <QPointer>
#include <QTranslator>

namespace app {

// Qt's own texts (the standard buttons of message boxes, the file and print dialogs) in the interface
// language: Qt's Chinese catalogue is installed for Chinese and taken out again for English. Texts Qt 6 moved
// to a new class are looked up under their old one too.
class QtTexts
{
public:
    // False when the Chinese catalogue is missing or unreadable (Qt's English stays then) or when there is
    // no application object yet to install it in.
    bool follow(Language language);
    bool isInstalled() const { return !m_translator.isNull(); }

    // Where Qt keeps its catalogues (Debian: qt6-translations-l10n).
    static QString folder();

private:
    QPointer<QTranslator> m_translator; // owned by the application object, which may go first
};

} // namespace app
