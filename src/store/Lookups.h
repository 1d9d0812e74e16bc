#pragma once

#include "store/Records.h"
#include "store/StoreError.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>
#include <optional>

namespace store {

// One document as the editor shows it, with the names of its categories.
struct LoadedCode
{
    DocumentId Code_ID;
    QString Code_Title;
    QString Code_Content; // "</P>" already turned into line breaks
    QString Code_Keys;
    ClassId Class_ID;
    SmallClassId SmallClass_ID;
    QString Class_Name;      // "" when the big class is gone
    QString SmallClass_Name; // "" for no small class (the combo then selects its placeholder)
};

// `LoadCodeInfo`: NotFound when no document has the id. Null fields read as "".
StoreResult<LoadedCode> LoadCodeInfo(const DocumentId& codeId);

// `FillSmallClassCombo`: the small classes of a big class in the order they were added; the window puts
// `Str_NoSubclass` before them and selects it.
StoreResult<QList<SmallClassInfo>> FillSmallClassCombo(ClassId classId);

// `LookupClass`: the id of the big class of that name, or its name by id; empty when no row matches.
StoreResult<std::optional<ClassId>> LookupClass(const QString& name);
StoreResult<std::optional<QString>> LookupClass(ClassId id);
// `LookupSmallClass`: as LookupClass; by name, `within` keeps the search to one big class, else the
// first small class of that name is taken.
StoreResult<std::optional<SmallClassId>> LookupSmallClass(const QString& name,
                                                          std::optional<ClassId> within = std::nullopt);
StoreResult<std::optional<QString>> LookupSmallClass(SmallClassId id);

// `GetContentPreview`: the first 20 characters of the stored body and "...", or all of a shorter one.
StoreResult<QString> GetContentPreview(const DocumentId& codeId);

// `NewCodeId`: yyyyMMddhhmmss of `when`.
QString NewCodeId(const QDateTime& when);

// `BuildClassNameLists`: every category's name by id, for showing names in the document lists.
struct ClassNameLists
{
    QHash<ClassId, QString> classes;
    QHash<SmallClassId, QString> smallClasses; // only small classes whose big class exists
    QStringList classNames;                    // the big-class names in tree order, for a combo
};
StoreResult<ClassNameLists> BuildClassNameLists();
// `NameFromList`: "" when the id is not listed.
template <typename Id> QString NameFromList(const QHash<Id, QString>& list, Id id)
{
    return list.value(id);
}

// `FileNameOfPath`: the part after the last "/" or "\", blanks at both ends removed.
QString FileNameOfPath(const QString& path);

// The owner row of the current database (first row of `test`); NotFound when there is none.
StoreResult<UserInfo> ReadUserInfo();

} // namespace store
