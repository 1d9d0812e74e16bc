/*
 * Builds the category tree as one flat list of nodes linked by parent keys: a root captioned with
 * the user's name, the big classes sorted by name, then the small classes sorted by name.
 * Small-class captions join the name with the stored count. Icon names that are not bare file
 * names of an existing file in the icon folder fall back to the root icon and are collected in
 * missingIcons. Any failure is stored in tree.error, and the tree is returned with the nodes built
 * so far.
 */
#include "store/CategoryTree.h"

#include "platform/base/FileNames.h"

#include "store/Connection.h"
#include "store/Library.h"
#include "store/sqlite/Sql.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace store {

namespace {

// Returns iconName only when it names an existing file in options.iconFolder; otherwise records it
// in missingIcons and uses the root icon.
QString chooseIcon(const QString& iconName, const CategoryTreeOptions& options, CategoryTree* tree)
{
    // A Null or empty name, or one that is not a bare file name, counts as missing.
    if (base::isBareFileName(iconName) && QFileInfo(QDir(options.iconFolder).filePath(iconName)).isFile())
        return iconName;
    tree->missingIcons.append(iconName);
    return options.rootIcon;
}

} // namespace

CategoryTree Library::getClassInfo(const CategoryTreeOptions& options)
{
    CategoryTree tree;
    if (auto open = checkOpen(); !open) {
        tree.error = open.error();
        return tree;
    }
    QSqlDatabase db = database();

    CategoryNode root;
    root.key = rootNodeKey();
    // An empty user name gives the fallback caption.
    root.text = options.userName.isEmpty() ? options.fallbackCaption : options.userName;
    root.icon = options.rootIcon;
    root.kind = NodeKind::Root;
    root.name = root.text;

    QSqlQuery q(db);
    if (auto read = runQuery(q, QStringLiteral("SELECT Class_ID, Class_Name, Icon_Name FROM Class_Info ORDER BY "
                                               "Class_Name"));
        !read) {
        tree.error = read.error();
        return tree;
    }
    // The root is added only after the class query succeeds, so that failure returns a tree with
    // no nodes.
    tree.nodes.append(root);
    QSet<ClassId> classIds;
    while (q.next()) {
        CategoryNode node;
        node.kind = NodeKind::BigClass;
        node.classId = ClassId(q.value(0).toLongLong());
        node.name = textOf(q.value(1));
        node.key = classNodeKey(node.classId);
        node.parentKey = root.key;
        node.text = node.name;
        node.icon = chooseIcon(textOf(q.value(2)), options, &tree);
        tree.nodes.append(node);
        tree.classNames.append(node.name);
        classIds.insert(node.classId);
    }
    if (auto ended = rowsEnded(q); !ended) {
        tree.error = ended.error();
        return tree;
    }
    // With no big classes, SmallClass_Info is not read at all.
    if (!classIds.isEmpty()) {
        if (auto read = runQuery(q, QStringLiteral("SELECT Class_ID, SmallClass_ID, SmallClass_Name, Code_Num, "
                                                   "Icon_Name FROM SmallClass_Info ORDER BY SmallClass_Name"));
            !read) {
            tree.error = read.error();
            return tree;
        }
        while (q.next()) {
            const ClassId classId(q.value(0).toLongLong());
            // A small class whose Class_ID names no big class read above ends the build with
            // NotFound, keeping the nodes already added.
            if (!classIds.contains(classId)) {
                tree.error =
                    storeError(StoreErrorKind::NotFound,
                               QStringLiteral("Small class %1 belongs to no big class").arg(q.value(1).toLongLong()));
                return tree;
            }
            CategoryNode node;
            node.kind = NodeKind::SmallClass;
            node.classId = classId;
            node.smallClassId = SmallClassId(q.value(1).toLongLong());
            node.name = textOf(q.value(2));
            node.codeNum = q.value(3).toLongLong();
            node.key = smallClassNodeKey(node.smallClassId);
            node.parentKey = classNodeKey(classId);
            node.text = smallClassCaption(node.name, node.codeNum);
            node.icon = chooseIcon(textOf(q.value(4)), options, &tree);
            tree.nodes.append(node);
        }
        if (auto ended = rowsEnded(q); !ended) {
            tree.error = ended.error();
            return tree;
        }
    }
    return tree;
}

CategoryTree GetClassInfo(const CategoryTreeOptions& options)
{
    return MainConnection::library().getClassInfo(options);
}

} // namespace store
