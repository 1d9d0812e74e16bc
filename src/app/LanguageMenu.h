#pragma once

#include <QList>
#include <QString>

class QAction;
class QMenu;

namespace app {

// Items 1 and 2 of the main window's language menu mnLanguage. The window builds the menu with its separator
// (item 0); these add the two language items after it: objectName "mnLanguage_1" (tag "GB2312") and
// "mnLanguage_2" (tag "ENGLISH"), the tag kept as the action's data.

// Adds (or reuses) the two items, captions from the current string table; an item is checked when its tag occurs
// in the trimmed, upper-cased curLanguage, so the first-run value "Chinese" checks neither. Returns items 1 and 2.
QList<QAction*> SetLangMenu(QMenu* mnLanguage, const QString& curLanguage);
inline QList<QAction*> BuildLanguageMenu(QMenu* mnLanguage, const QString& curLanguage)
{
    return SetLangMenu(mnLanguage, curLanguage);
}

// After a switch through the menu: every tagged item is checked exactly when its tag equals curLanguage
// (both upper-cased), and items 1 and 2 take their captions from the table again.
void CheckLanguageMenu(QMenu* mnLanguage, const QString& curLanguage);

// The tag of a language item ("GB2312", "ENGLISH"); empty for any other action.
QString languageMenuTag(const QAction* item);

} // namespace app
