/*
 * Fills the editor's small-class combo and selects a loaded document's big and small class in the
 * editor's combos, matching entries by exact, case-sensitive name.
 */
#include "mainwindow/browse/CategoryCombos.h"

#include "app/core/LanguageStrings.h"

#include <QComboBox>

namespace mainwindow {

void fillSmallClassCombo(QComboBox& combo, const QList<store::SmallClassInfo>& smallClasses)
{
    combo.clear();
    combo.addItem(app::LS(Str::Str_NoSubclass));
    for (const store::SmallClassInfo& info : smallClasses)
        combo.addItem(info.SmallClass_Name, info.SmallClass_ID.value());
    combo.setCurrentIndex(0);
}

bool selectLoadedCategories(QComboBox& classes, QComboBox& smallClasses, const store::LoadedCode& code,
                            const std::function<void()>& classChosen)
{
    // A valid small-class id with an empty name means the document still points at a small class
    // that no longer exists.
    const bool smallClassGone = code.SmallClass_ID.isValid() && code.SmallClass_Name.isEmpty();
    if (code.Class_Name.isEmpty() || smallClassGone)
        return false;
    const int classIndex = classes.findText(code.Class_Name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (classIndex < 0)
        return false;
    classes.setCurrentIndex(classIndex);
    // The callback runs before the small class is looked up, because the small-class combo's
    // entries depend on the big class just chosen.
    if (classChosen)
        classChosen();
    if (!code.SmallClass_ID.isValid()) {
        if (smallClasses.count() > 0)
            smallClasses.setCurrentIndex(0);
        return true;
    }
    const int smallIndex = smallClasses.findText(code.SmallClass_Name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A small class not found among those entries leaves the index the callback left, and still
    // counts as success.
    if (smallIndex >= 0)
        smallClasses.setCurrentIndex(smallIndex);
    return true;
}

} // namespace mainwindow
