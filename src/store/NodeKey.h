#pragma once

#include <QString>

namespace store {

enum class NodeKind { Root, BigClass, SmallClass };

// Keys of the category tree: "vezidoro_", "Class_<id>", "SmallClass_<id>".
QString rootNodeKey();
QString classNodeKey(qint64 classId);
QString smallClassNodeKey(qint64 smallClassId);
NodeKind nodeKind(const QString& key);
// The id after the first "_"; 0 for the root or a key that holds no number.
qint64 nodeId(const QString& key);
// A small class's node text: name, "[", count, "]".
QString smallClassCaption(const QString& name, qint64 codeNum);

} // namespace store
