#pragma once

#include "store/Documents.h"
#include "store/Records.h"
#include "store/StoreError.h"

#include <QStringList>
#include <optional>

namespace store {

// `AddClass`: the new big class as stored (its node is "Class_<id>" under the root). Duplicate when the
// name exists (names compare without regard to case), TooLong past 50 characters (icon: 20).
std::optional<ClassInfo> AddClass(const QString& name, const QString& icon, StoreError* error = nullptr);
// `AddSmallClass` under the big class of `parentKey` ("Class_<id>"); its node text is
// smallClassCaption(name, 0). NotFound when that big class does not exist.
std::optional<SmallClassInfo> AddSmallClass(const QString& parentKey, const QString& name, const QString& icon,
                                            StoreError* error = nullptr);

// `ReNameRoot`: writes the owner name and root icon; NotFound (and nothing changed) without an owner row.
bool ReNameRoot(const QString& newName, const QString& icon, StoreError* error = nullptr);
// `ReNameClass`: renames the big class called `oldName`; NotFound when there is none.
std::optional<ClassInfo> ReNameClass(const QString& oldName, const QString& newName, const QString& icon,
                                     StoreError* error = nullptr);
// `ReNameSmallClass`: renames `oldName` within the big class `className`; the result carries `Code_Num`
// for the node text.
std::optional<SmallClassInfo> ReNameSmallClass(const QString& className, const QString& oldName, const QString& newName,
                                               const QString& icon, StoreError* error = nullptr);

// `DelClass`: deletes a big class, its small classes, every document filed under it (by either id) and
// their attachments, in one transaction. Small classes of other big classes that held such documents
// get their counts corrected and are listed in `changed`.
bool DelClass(qint64 classId, QList<SmallClassCaption>* changed = nullptr, StoreError* error = nullptr);
// `DelSmallClass`: deletes a small class with its documents and their attachments.
bool DelSmallClass(qint64 smallClassId, StoreError* error = nullptr);

// Names for the main window's combos: big classes in tree order; all small classes (after a rename).
QStringList ClassNames(StoreError* error = nullptr);
QStringList SmallClassNames(StoreError* error = nullptr);

} // namespace store
