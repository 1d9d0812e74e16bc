#pragma once

#include "platform/base/Progress.h"
#include "store/Documents.h"
#include "store/Records.h"
#include "store/StoreError.h"

#include <QStringList>

namespace store {

// `AddClass`: the new big class as stored (its node is "Class_<id>" under the root). Duplicate when the
// name exists (names compare without regard to case), TooLong past 50 characters (icon: 20).
StoreResult<ClassInfo> AddClass(const QString& name, const QString& icon);
// `AddSmallClass` under a big class; its node text is smallClassCaption(name, 0). NotFound when that big
// class does not exist.
StoreResult<SmallClassInfo> AddSmallClass(ClassId parent, const QString& name, const QString& icon);

// `ReNameRoot`: writes the owner name and root icon; NotFound (and nothing changed) without an owner row.
StoreStatus ReNameRoot(const QString& newName, const QString& icon);
// `ReNameClass`; NotFound when there is no such big class.
StoreResult<ClassInfo> ReNameClass(ClassId id, const QString& newName, const QString& icon);
// `ReNameSmallClass`: the result carries `Code_Num` for the node text.
StoreResult<SmallClassInfo> ReNameSmallClass(SmallClassId id, const QString& newName, const QString& icon);

// `DelClass`: deletes a big class, its small classes, every document filed under it (by either id) and
// their attachments. Small classes of other big classes that held such documents get their counts
// corrected; their new node texts are the value.
StoreResult<QList<SmallClassCaption>> DelClass(ClassId id, base::Progress& progress = base::NoProgress::instance());
// `DelSmallClass`: deletes a small class with its documents and their attachments.
StoreStatus DelSmallClass(SmallClassId id, base::Progress& progress = base::NoProgress::instance());

// Where a moved small class ended up.
struct MovedSmallClass
{
    SmallClassId smallClassId; // the moved row, or the target's same-named one it was merged into
    bool merged = false;
    QList<SmallClassCaption> captions; // the node text of that small class
};

// Names for the main window's combos: big classes in tree order; all small classes (after a rename).
StoreResult<QStringList> ClassNames();
StoreResult<QStringList> SmallClassNames();

} // namespace store
