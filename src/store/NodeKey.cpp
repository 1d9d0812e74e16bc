#include "store/NodeKey.h"

namespace store {

QString rootNodeKey()
{
    return QStringLiteral("vezidoro_");
}

QString classNodeKey(qint64 classId)
{
    return QStringLiteral("Class_") + QString::number(classId);
}

QString smallClassNodeKey(qint64 smallClassId)
{
    return QStringLiteral("SmallClass_") + QString::number(smallClassId);
}

NodeKind nodeKind(const QString& key)
{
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
    const qint64 id = key.mid(underscore + 1).toLongLong(&ok);
    return ok ? id : 0;
}

QString smallClassCaption(const QString& name, qint64 codeNum)
{
    return name + QLatin1Char('[') + QString::number(codeNum) + QLatin1Char(']');
}

} // namespace store
