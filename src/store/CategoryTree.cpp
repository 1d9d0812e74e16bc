#include "store/CategoryTree.h"

#include "store/Connection.h"
#include "store/Sql.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>

namespace store {

QString CategoryTree::missingIconText() const
{
    QString text;
    for (const QString& name : missingIcons)
        text += QLatin1Char(' ') + name;
    return text;
}

namespace {

QString chooseIcon(const QString& iconName, const CategoryTreeOptions& options, CategoryTree* tree)
{
    // A Null or empty name, or one that is not a bare file name, counts as missing.
    const bool bare = !iconName.isEmpty() && !iconName.contains(QLatin1Char('/')) &&
                      !iconName.contains(QLatin1Char('\\')) && iconName != QLatin1String(".") &&
                      iconName != QLatin1String("..");
    if (bare && QFileInfo(QDir(options.iconFolder).filePath(iconName)).isFile())
        return iconName;
    tree->missingIcons.append(iconName);
    return options.rootIcon;
}

} // namespace

CategoryTree GetClassInfo(const CategoryTreeOptions& options)
{
    CategoryTree tree;
    QSqlDatabase db;
    if (!mainDatabase(&db, &tree.error))
        return tree;

    CategoryNode root;
    root.key = rootNodeKey();
    root.text = options.userName.isEmpty() ? options.fallbackCaption : options.userName;
    root.icon = options.rootIcon;
    root.kind = NodeKind::Root;
    root.name = root.text;

    QSqlQuery q(db);
    if (!runQuery(q, QStringLiteral("SELECT Class_ID, Class_Name, Icon_Name FROM Class_Info ORDER BY Class_Name"), {},
                  &tree.error))
        return tree;
    tree.nodes.append(root);
    QSet<qint64> classIds;
    while (q.next()) {
        CategoryNode node;
        node.kind = NodeKind::BigClass;
        node.id = q.value(0).toLongLong();
        node.name = textOf(q.value(1));
        node.key = classNodeKey(node.id);
        node.parentKey = root.key;
        node.text = node.name;
        node.icon = chooseIcon(textOf(q.value(2)), options, &tree);
        tree.nodes.append(node);
        tree.classNames.append(node.name);
        classIds.insert(node.id);
    }
    if (!rowsEnded(q, &tree.error))
        return tree;
    if (!classIds.isEmpty()) {
        if (!runQuery(q,
                      QStringLiteral("SELECT Class_ID, SmallClass_ID, SmallClass_Name, Code_Num, Icon_Name "
                                     "FROM SmallClass_Info ORDER BY SmallClass_Name"),
                      {}, &tree.error))
            return tree;
        while (q.next()) {
            const qint64 classId = q.value(0).toLongLong();
            if (!classIds.contains(classId)) {
                tree.error = StoreError::make(
                    StoreErrorKind::NotFound,
                    QStringLiteral("Small class %1 belongs to no big class").arg(q.value(1).toLongLong()));
                return tree;
            }
            CategoryNode node;
            node.kind = NodeKind::SmallClass;
            node.id = q.value(1).toLongLong();
            node.name = textOf(q.value(2));
            node.codeNum = q.value(3).toLongLong();
            node.key = smallClassNodeKey(node.id);
            node.parentKey = classNodeKey(classId);
            node.text = smallClassCaption(node.name, node.codeNum);
            node.icon = chooseIcon(textOf(q.value(4)), options, &tree);
            tree.nodes.append(node);
        }
        if (!rowsEnded(q, &tree.error))
            return tree;
    }
    tree.complete = true;
    return tree;
}

} // namespace store
