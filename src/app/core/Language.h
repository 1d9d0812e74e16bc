#pragma once

#include <QString>

namespace app {

// The two interface languages and the rule that picks one from the LANGUAGE setting.
enum class Language { Chinese, English };

// Values the language commands store in CurLanguage and write to Config.ini.
inline constexpr char16_t LanguageTagChinese[] = u"GB2312";
inline constexpr char16_t LanguageTagEnglish[] = u"ENGLISH";

// "ENGLISH" anywhere in the trimmed, upper-cased setting selects English; every other
// value, the first-run "Chinese" and an empty one included, selects Chinese.
inline Language languageFromSetting(const QString& curLanguage)
{
    return curLanguage.trimmed().toUpper().contains(QStringView(LanguageTagEnglish)) ? Language::English
                                                                                     : Language::Chinese;
}

} // namespace app
