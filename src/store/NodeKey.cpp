/*
 * Builds and parses the text keys of category tree nodes. The kind comes from the text before the
 * first underscore, and the id from the text after it. An unknown prefix counts as the root.
 */
#include "store/NodeKey.h"

namespace store {

QString rootNodeKey()
{
    return QStringLiteral("vezidoro_");
}

QString classNodeKey(ClassId classId)
{
    return QStringLiteral("Class_") + QString::number(classId.value());
}

QString smallClassNodeKey(SmallClassId smallClassId)
{
    return QStringLiteral("SmallClass_") + QString::number(smallClassId.value());
}

NodeKind nodeKind(const QString& key)
{
    // A key without an underscore yields itself, so "Class" alone counts as BigClass while nodeId
    // still gives 0.
    const QString kind = key.section(QLatin1Char('_'), 0, 0);
    if (kind == QLatin1String("Class"))
        return NodeKind::BigClass;
    if (kind == QLatin1String("SmallClass"))
        return NodeKind::SmallClass;
    return NodeKind::Root;
}

qint64 nodeId(const QString& key)
{
    const int underscore = key.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return 0;
    bool ok = false;
    // For "SmallClass_12" this reads 12. For "Class_x" the conversion fails and the result is 0.
    const qint64 id = key.mid(underscore + 1).toLongLong(&ok);
    return ok ? id : 0;
}

std::optional<ClassId> classIdOfKey(const QString& key)
{
    // An id of 0 means none, so "Class_0" and "Class_abc" both give nullopt. A signed number such
    // as "Class_-3" passes as -3.
    if (nodeKind(key) != NodeKind::BigClass || nodeId(key) == 0)
        return std::nullopt;
    return ClassId(nodeId(key));
}

std::optional<SmallClassId> smallClassIdOfKey(const QString& key)
{
    if (nodeKind(key) != NodeKind::SmallClass || nodeId(key) == 0)
        return std::nullopt;
    return SmallClassId(nodeId(key));
}

QString smallClassCaption(const QString& name, qint64 codeNum)
{
    // For example, ("Tools", 7) gives "Tools[7]".
    return name + QLatin1Char('[') + QString::number(codeNum) + QLatin1Char(']');
}

} // namespace store
