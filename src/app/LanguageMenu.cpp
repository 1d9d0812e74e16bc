/*
 * Keeps the language menu's two language items, both driven by the Items table. SetLangMenu
 * creates each item once, finds it again by objectName on later calls, and refreshes its caption
 * and check. CheckLanguageMenu rechecks every tagged action. languageMenuTag reads the tag back
 * from an action's data.
 */
#include "app/LanguageMenu.h"

#include "app/core/Language.h"
#include "app/core/LanguageStrings.h"

#include <QAction>
#include <QMenu>

namespace app {

namespace {

struct LanguageItem
{
    const char* objectName;
    const char16_t* tag;
    Str::Id caption;
};

// The items are appended and returned in this order.
constexpr LanguageItem Items[] = {
    {"mnLanguage_1", LanguageTagChinese, Str::Cap_Frm_Main_mnLanguage_1},
    {"mnLanguage_2", LanguageTagEnglish, Str::Cap_Frm_Main_mnLanguage_2},
};

QAction* findItem(QMenu* menu, const QString& objectName)
{
    for (QAction* action : menu->actions()) {
        if (action->objectName() == objectName)
            return action;
    }
    return nullptr;
}

} // namespace

QList<QAction*> SetLangMenu(QMenu* mnLanguage, const QString& curLanguage)
{
    const QString setting = curLanguage.trimmed().toUpper();
    QList<QAction*> items;
    for (const LanguageItem& item : Items) {
        const QString objectName = QString::fromLatin1(item.objectName);
        QAction* action = findItem(mnLanguage, objectName);
        // An item already in the menu keeps its data and checkability, so calling this again after
        // a switch adds no duplicates; only the caption and check change.
        if (!action) {
            action = mnLanguage->addAction(QString());
            action->setObjectName(objectName);
            action->setCheckable(true);
            action->setData(QString::fromUtf16(item.tag));
        }
        action->setText(LS(item.caption));
        // This is a containment test, not equality: "ENGLISH" checks item 2, and a setting that
        // contains neither tag leaves both items unchecked.
        action->setChecked(setting.contains(QString::fromUtf16(item.tag).toUpper()));
        items << action;
    }
    return items;
}

void CheckLanguageMenu(QMenu* mnLanguage, const QString& curLanguage)
{
    const QString setting = curLanguage.toUpper();
    for (QAction* action : mnLanguage->actions()) {
        const QString tag = languageMenuTag(action);
        // Actions without the mnLanguage_ prefix have no tag and keep their check state.
        if (!tag.isEmpty())
            action->setChecked(tag.toUpper() == setting);
    }
    for (const LanguageItem& item : Items) {
        if (QAction* action = findItem(mnLanguage, QString::fromLatin1(item.objectName)))
            action->setText(LS(item.caption));
    }
}

QString languageMenuTag(const QAction* item)
{
    if (!item || !item->objectName().startsWith(QLatin1String("mnLanguage_")))
        return QString();
    return item->data().toString();
}

} // namespace app
