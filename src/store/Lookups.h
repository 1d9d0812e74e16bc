#pragma once

#include "store/Records.h"
#include "store/StoreError.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <optional>

namespace store {

// One document as the editor shows it, with the names of its categories.
struct LoadedCode
{
    QString Code_ID;
    QString Code_Title;
    QString Code_Content; // "</P>" already turned into line breaks
    QString Code_Keys;
    qint64 Class_ID = 0;
    qint64 SmallClass_ID = 0;
    QString Class_Name;      // "" when the big class is gone
    QString SmallClass_Name; // "" for no small class (the combo then selects its placeholder)
};

// `LoadCodeInfo`: std::nullopt with NotFound when no document has the id. Null fields read as "".
std::optional<LoadedCode> LoadCodeInfo(const QString& codeId, StoreError* error = nullptr);

// `FillSmallClassCombo`: the small-class names of the big class of that name, in the order they were
// added; the window puts `Str_NoSubclass` before them and selects it.
QStringList FillSmallClassCombo(const QString& className, StoreError* error = nullptr);

// `LookupClass`: by name (byId false) the id as text, by id the name; "0" when no row matches.
QString LookupClass(const QString& text, bool byId, StoreError* error = nullptr);
// `LookupSmallClass`: as LookupClass; by name, `classId` > 0 keeps the search within that big class.
QString LookupSmallClass(const QString& text, bool byId, qint64 classId = 0, StoreError* error = nullptr);

// `GetContentPreview`: the first 20 characters of the stored body and "...", or all of a shorter one.
QString GetContentPreview(const QString& codeId, StoreError* error = nullptr);

// `NewCodeId`: yyyyMMddhhmmss of `when`.
QString NewCodeId(const QDateTime& when = QDateTime::currentDateTime());

// `BuildClassNameLists`: every category's name by id, for showing names in the document lists.
struct ClassNameLists
{
    QHash<qint64, QString> classes;
    QHash<qint64, QString> smallClasses; // only small classes whose big class exists
    QStringList classNames;              // the big-class names in tree order, for a combo
};
bool BuildClassNameLists(ClassNameLists* lists, StoreError* error = nullptr);
// `NameFromList`: "" when the id is not listed.
QString NameFromList(const QHash<qint64, QString>& list, qint64 id);

// `FileNameOfPath`: the part after the last "/" or "\", blanks at both ends removed.
QString FileNameOfPath(const QString& path);

// The owner row of the current database (first row of `test`); NotFound when there is none.
std::optional<UserInfo> ReadUserInfo(StoreError* error = nullptr);

} // namespace store
