#pragma once

#include "app/core/Language.h"
#include "app/core/LanguageTableFile.h"
#include "app/core/QtTexts.h"
#include "app/core/StrNames.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <array>
#include <optional>

namespace app {

// The interface texts of the current language: one table for the whole program, filled at start and again at
// each language switch. Windows read it at the moment they show a text; the main window connects its Load_Lang
// to languageChanged so that a switch re-applies its captions.
class LanguageStrings final : public QObject
{
    Q_OBJECT

public:
    static LanguageStrings& instance();

    // Replaces all texts with those of `language`, Qt's own texts included, sets the locale the program formats
    // with (FormatLocale.h) and emits languageChanged. False (table unchanged) only when the compiled-in data is
    // damaged; the reason goes to the warning log.
    bool load(Language language);
    bool isLoaded() const { return m_loaded; }
    Language language() const { return m_language; }

    // Text of an entry; the Chinese table is filled on first use when nothing was loaded yet.
    const QString& text(Str::Id id);
    // Text of an entry by its name, ignoring letter case as the captions' names are matched
    // ("Cap_Frm_Main_Cmd_Find" finds Cap_Frm_Main_CMD_FIND); nullopt for an unknown name.
    std::optional<QString> text(QStringView name);

    static std::optional<Str::Id> idFromName(QStringView name);

Q_SIGNALS:
    void languageChanged(Language language);

private:
    LanguageStrings() = default;
    bool ensureTables();

    std::optional<LanguageTables> m_tables;
    QtTexts m_qtTexts;
    std::array<QString, Str::Count> m_current;
    Language m_language = Language::Chinese;
    bool m_loaded = false;
};

// Fills the table from the English texts when curLanguage, trimmed and upper-cased, contains "ENGLISH",
// else from the Chinese texts. LoadLanguageStrings is the same call under its other name.
bool LoadLanguage(const QString& curLanguage);
inline bool LoadLanguageStrings(const QString& curLanguage)
{
    return LoadLanguage(curLanguage);
}
bool SetChineseStrings();
bool SetEnglishStrings();

// The current text of an entry: LS(Str::Msg_InvalidPassword).
inline const QString& LS(Str::Id id)
{
    return LanguageStrings::instance().text(id);
}
// The current text of an entry by name ("Cap_Frm_Main_Mnu_New"); empty for an unknown name.
inline QString LSByName(QStringView name)
{
    return LanguageStrings::instance().text(name).value_or(QString());
}

} // namespace app
