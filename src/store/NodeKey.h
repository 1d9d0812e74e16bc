#pragma once

#include "store/Ids.h"

#include <QString>
#include <optional>

namespace store {

enum class NodeKind { Root, BigClass, SmallClass };

// Keys of the category tree: "vezidoro_", "Class_<id>", "SmallClass_<id>". The windows' adapters turn
// keys into ids; the store itself takes ids only.
QString rootNodeKey();
QString classNodeKey(ClassId classId);
QString smallClassNodeKey(SmallClassId smallClassId);
NodeKind nodeKind(const QString& key);
// The id after the first "_"; 0 for the root or a key that holds no number.
qint64 nodeId(const QString& key);
// The id of a big-class key, or of a small-class key; none for a key of another kind.
std::optional<ClassId> classIdOfKey(const QString& key);
std::optional<SmallClassId> smallClassIdOfKey(const QString& key);
// A small class's node text: name, "[", count, "]".
QString smallClassCaption(const QString& name, qint64 codeNum);

} // namespace store
