#pragma once

#include "store/Lookups.h"
#include "store/Records.h"

#include <QList>

#include <functional>

class QComboBox;

namespace mainwindow {

// `FillSmallClassCombo`: `Str_NoSubclass` first, then the small classes in the order given, each with its
// id in the item's data; item 0 selected.
void fillSmallClassCombo(QComboBox& combo, const QList<store::SmallClassInfo>& smallClasses);

// `LoadCodeInfo`'s part in the editor's combos: the document's big class is selected (the first entry of
// that name), `classChosen` refills the small-class combo for it, then the small class is selected (the
// placeholder for a document without one). A document whose big or small class is gone leaves both combos
// as they were; false then.
bool selectLoadedCategories(QComboBox& classes, QComboBox& smallClasses, const store::LoadedCode& code,
                            const std::function<void()>& classChosen);

} // namespace mainwindow
