#pragma once

#include "store/Ids.h"
#include "store/NodeKey.h"
#include "store/StoreError.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace store {

// One node of the category tree, in the order the window adds them (parents before children).
struct CategoryNode
{
    QString key;       // NodeKey
    QString parentKey; // "" for the root
    QString text;
    QString icon; // key of the icon in the window's image list (a file name in data/ico/)
    NodeKind kind = NodeKind::Root;
    ClassId classId;           // the big class itself, or a small class's big class
    SmallClassId smallClassId; // small classes only
    QString name;
    qint64 codeNum = 0;
};

struct CategoryTreeOptions
{
    QString userName;                                   // the owner name read at start
    QString rootIcon;                                   // the owner's icon read at start
    QString fallbackCaption = QStringLiteral("Ravelo"); // root text when userName is empty
    QString iconFolder;                                 // data/ico/ under the program folder
};

struct CategoryTree
{
    QList<CategoryNode> nodes; // the nodes built before a failure stay
    QStringList classNames;    // for the big-class combo, in node order
    QStringList missingIcons;  // icon names whose file is missing (those nodes show the root icon)
    // Why the load stopped before the end (MissingTable when the file is not usable as a library); the
    // nodes loaded until then stay, as the window shows them.
    std::optional<StoreError> error;
    bool complete() const { return !error; }
    // " a.ico b.ico": each name preceded by one blank, to follow `Msg_MissingIcons`.
    QString missingIconText() const
    {
        QString text;
        for (const QString& name : missingIcons)
            text += QLatin1Char(' ') + name;
        return text;
    }
};

// `GetClassInfo`: the root, the big classes by name and under each its small classes by name.
// A small class whose big class is gone ends the load (error NotFound).
CategoryTree GetClassInfo(const CategoryTreeOptions& options);

} // namespace store
