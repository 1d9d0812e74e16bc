/*
 * Keeps one process-wide set of interface texts. ensureTables loads the string tables from the
 * resource the first time they are needed. load then selects the language's table, switches Qt's
 * own texts and the formatting locale, and only after that emits languageChanged. Texts are found
 * by 1-based Str::Id or by name regardless of case. A lookup made before any load first loads
 * Chinese.
 */
#include "app/core/LanguageStrings.h"

#include "app/core/FormatLocale.h"

#include <QDebug>

namespace app {

namespace {

const QHash<QString, Str::Id>& idsByFoldedName()
{
    // Built once, on first use. Ids are the index plus one, so Names[0] maps to id 1.
    static const QHash<QString, Str::Id> ids = [] {
        QHash<QString, Str::Id> map;
        map.reserve(Str::Count);
        for (int i = 0; i < Str::Count; ++i)
            map.insert(QString::fromLatin1(Str::Names[i]).toLower(), static_cast<Str::Id>(i + 1));
        return map;
    }();
    return ids;
}

} // namespace

LanguageStrings& LanguageStrings::instance()
{
    static LanguageStrings strings;
    return strings;
}

bool LanguageStrings::ensureTables()
{
    // A failed load is not remembered, so the next call tries the resource again.
    if (m_tables)
        return true;
    LanguageTableResult result = LanguageTableFile::loadResource();
    if (!result) {
        qWarning().noquote() << "string table:" << result.errorText();
        return false;
    }
    m_tables = std::move(result).value();
    return true;
}

bool LanguageStrings::load(Language language)
{
    if (!ensureTables())
        return false;
    m_current = language == Language::English ? m_tables->english : m_tables->chinese;
    m_language = language;
    m_loaded = true;
    // Before the signal, so that windows rebuilt on it get Qt's texts and the language's formats too.
    m_qtTexts.follow(language);
    followFormatLocale(language);
    Q_EMIT languageChanged(language);
    return true;
}

const QString& LanguageStrings::text(Str::Id id)
{
    // A text asked for before any load first loads Chinese.
    if (!m_loaded)
        load(Language::Chinese);
    static const QString none;
    // An id outside 1..Count gets a static empty string, so the returned reference stays valid.
    if (id < 1 || id > Str::Count)
        return none;
    return m_current[id - 1];
}

std::optional<QString> LanguageStrings::text(QStringView name)
{
    const std::optional<Str::Id> id = idFromName(name);
    if (!id)
        return std::nullopt;
    return text(*id);
}

std::optional<Str::Id> LanguageStrings::idFromName(QStringView name)
{
    const auto& ids = idsByFoldedName();
    // Both the stored names and the one asked for are lower-cased, so "OK" and "ok" find the same
    // id.
    const auto it = ids.constFind(name.toString().toLower());
    if (it == ids.cend())
        return std::nullopt;
    return *it;
}

bool LoadLanguage(const QString& curLanguage)
{
    return LanguageStrings::instance().load(languageFromSetting(curLanguage));
}

bool SetChineseStrings()
{
    return LanguageStrings::instance().load(Language::Chinese);
}

bool SetEnglishStrings()
{
    return LanguageStrings::instance().load(Language::English);
}

} // namespace app
