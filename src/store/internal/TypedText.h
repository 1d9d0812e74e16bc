#pragma once

#include "store/StoreError.h"

#include <QString>

namespace store {

// The texts a person types into the store: each with the width of its column.
enum class TypedText {
    Title,          // Code_Title
    Keys,           // Code_Keys
    ClassName,      // Class_Name
    SmallClassName, // SmallClass_Name
    IconName,       // Icon_Name of a big or small class
    RootIconName,   // temp_txt, the root's icon
};

// Refuses control characters (line breaks included), halves of surrogate pairs, an empty or blank name, and a text
// longer than its column, counted in characters as SQLite counts them. Run before SQL sees the value: SQLite's own
// length checks stop at a NUL.
StoreStatus checkTypedText(TypedText kind, const QString& text);

} // namespace store
