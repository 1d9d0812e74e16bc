/*
 * Offers the same kinds of reads with errors reported through a StoreError pointer. Each function
 * gets the main database through mainDatabase, runs its query, and on failure returns an empty
 * optional, an empty list, false or a fallback string. Ids travel as qint64 and document ids as
 * QString. The single-value lookups share firstValueOr0, which returns the text "0" whenever no
 * value can be read, whatever the cause.
 */
#include "store/Lookups.h"

#include "platform/base/FileNames.h"

#include "store/Connection.h"
#include "store/Sql.h"

#include <QSqlQuery>

namespace store {

// The body is read in the same query through the Qt driver. A missing document is reported as
// NotFound through fail.
std::optional<LoadedCode> LoadCodeInfo(const QString& codeId, StoreError* error)
{
    QSqlDatabase db;
    if (!mainDatabase(&db, error))
        return std::nullopt;
    QSqlQuery q(db);
    if (!runQuery(q,
                  QStringLiteral("SELECT d.SmallClass_ID, d.Class_ID, d.Code_Title, d.Code_ID, d.Code_Keys, "
                                 "d.Code_Content, c.Class_Name, s.SmallClass_Name FROM Code_Info d "
                                 "LEFT JOIN Class_Info c ON c.Class_ID = d.Class_ID "
                                 "LEFT JOIN SmallClass_Info s ON s.SmallClass_ID = d.SmallClass_ID "
                                 "WHERE d.Code_ID = ?"),
                  {codeId}, error))
        return std::nullopt;
    if (!q.next()) {
        fail(error, StoreError::make(StoreErrorKind::NotFound, QStringLiteral("No document %1").arg(codeId)));
        return std::nullopt;
    }
    LoadedCode code;
    // 0 stands for "no small class" further down. A NULL SmallClass_ID, read with toLongLong,
    // therefore also gives an empty name.
    code.SmallClass_ID = q.value(0).toLongLong();
    code.Class_ID = q.value(1).toLongLong();
    code.Code_Title = textOf(q.value(2));
    code.Code_ID = textOf(q.value(3));
    code.Code_Keys = textOf(q.value(4));
    code.Code_Content = textOf(q.value(5)).replace(QLatin1String("</P>"), QLatin1String("\r\n"));
    code.Class_Name = textOf(q.value(6));
    code.SmallClass_Name = code.SmallClass_ID == 0 ? QString() : textOf(q.value(7));
    return code;
}

// The big class is matched by name, so an unknown name gives an empty list.
QStringList FillSmallClassCombo(const QString& className, StoreError* error)
{
    QStringList names;
    QSqlDatabase db;
    if (!mainDatabase(&db, error))
        return names;
    QSqlQuery q(db);
    if (!runQuery(q,
                  QStringLiteral("SELECT S.SmallClass_Name FROM SmallClass_Info S, Class_Info C "
                                 "WHERE C.Class_Name = ? AND S.Class_ID = C.Class_ID ORDER BY S.SmallClass_ID"),
                  {className}, error))
        return names;
    while (q.next())
        names.append(textOf(q.value(0)));
    // If stepping fails part way, the names read so far are dropped and an empty list is returned.
    if (!rowsEnded(q, error))
        return QStringList();
    return names;
}

namespace {

QString firstValueOr0(const QString& sql, std::initializer_list<QVariant> values, StoreError* error)
{
    QSqlDatabase db;
    if (!mainDatabase(&db, error))
        return QStringLiteral("0");
    QSqlQuery q(db);
    // A query that runs but finds no row also gives "0", for example for an unknown class name.
    if (!runQuery(q, sql, values, error) || !q.next())
        return QStringLiteral("0");
    return textOf(q.value(0));
}

} // namespace

// With byId, text is converted with toLongLong, so text that is not a number looks up id 0. The
// result is then a name; otherwise it is an id as text.
QString LookupClass(const QString& text, bool byId, StoreError* error)
{
    if (byId)
        return firstValueOr0(QStringLiteral("SELECT Class_Name FROM Class_Info WHERE Class_ID = ?"),
                             {text.toLongLong()}, error);
    return firstValueOr0(QStringLiteral("SELECT Class_ID FROM Class_Info WHERE Class_Name = ?"), {text}, error);
}

QString LookupSmallClass(const QString& text, bool byId, qint64 classId, StoreError* error)
{
    if (byId)
        return firstValueOr0(QStringLiteral("SELECT SmallClass_Name FROM SmallClass_Info WHERE SmallClass_ID = ?"),
                             {text.toLongLong()}, error);
    // A classId above 0 limits the search to that big class. 0 or below takes the lowest
    // SmallClass_ID with that name.
    if (classId > 0)
        return firstValueOr0(QStringLiteral("SELECT SmallClass_ID FROM SmallClass_Info "
                                            "WHERE SmallClass_Name = ? AND Class_ID = ?"),
                             {text, classId}, error);
    return firstValueOr0(QStringLiteral("SELECT SmallClass_ID FROM SmallClass_Info WHERE SmallClass_Name = ? "
                                        "ORDER BY SmallClass_ID LIMIT 1"),
                         {text}, error);
}

// A failure, a missing document and an empty body all give an empty string. "</P>" is not replaced
// here.
QString GetContentPreview(const QString& codeId, StoreError* error)
{
    QSqlDatabase db;
    if (!mainDatabase(&db, error))
        return QString();
    QSqlQuery q(db);
    if (!runQuery(q, QStringLiteral("SELECT Code_Content FROM Code_Info WHERE Code_ID = ?"), {codeId}, error) ||
        !q.next())
        return QString();
    const QString body = textOf(q.value(0));
    return body.size() > 20 ? body.left(20) + QStringLiteral("...") : body;
}

QString NewCodeId(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyyMMddHHmmss"));
}

// Entries are added to *lists without clearing it first, so entries from an earlier fill stay
// unless a new row overwrites them by id. Only small classes whose big class exists are added.
bool BuildClassNameLists(ClassNameLists* lists, StoreError* error)
{
    QSqlDatabase db;
    if (!mainDatabase(&db, error))
        return false;
    QSqlQuery q(db);
    if (!runQuery(q, QStringLiteral("SELECT Class_Name, Class_ID FROM Class_Info ORDER BY Class_Name"), {}, error))
        return false;
    while (q.next()) {
        const QString name = textOf(q.value(0));
        lists->classes.insert(q.value(1).toLongLong(), name);
        lists->classNames.append(name);
    }
    if (!rowsEnded(q, error))
        return false;
    if (!runQuery(q,
                  QStringLiteral("SELECT S.SmallClass_Name, S.SmallClass_ID FROM SmallClass_Info S, Class_Info C "
                                 "WHERE S.Class_ID = C.Class_ID"),
                  {}, error))
        return false;
    while (q.next())
        lists->smallClasses.insert(q.value(1).toLongLong(), textOf(q.value(0)));
    return rowsEnded(q, error);
}

// Gives an empty string when id is not in the hash.
QString NameFromList(const QHash<qint64, QString>& list, qint64 id)
{
    return list.value(id);
}

QString FileNameOfPath(const QString& path)
{
    return base::fileNameOfPath(path);
}

// Only the row that LIMIT 1 returns is read. An empty test table sets NotFound through fail.
std::optional<UserInfo> ReadUserInfo(StoreError* error)
{
    QSqlDatabase db;
    if (!mainDatabase(&db, error))
        return std::nullopt;
    QSqlQuery q(db);
    if (!runQuery(q, QStringLiteral("SELECT temp_name, temp_txt, temp_show, temp_add FROM test LIMIT 1"), {}, error))
        return std::nullopt;
    if (!q.next()) {
        fail(error, StoreError::make(StoreErrorKind::NotFound, QStringLiteral("The owner row is missing")));
        return std::nullopt;
    }
    return UserInfo{textOf(q.value(0)), textOf(q.value(1)), textOf(q.value(2)), textOf(q.value(3))};
}

} // namespace store
